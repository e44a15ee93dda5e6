// SPDX-License-Identifier: GPL-3.0-or-later
// Past draws in bulk, at 10,000 draws:
//  - Import/Program: what "匯入" does once the user said yes, without the
//    dialogs: read a 10,000-line results file (UTF-8, comma, with dates),
//    parse and check every line, load the register, plan, write every draw
//    in one transaction and commit, into an empty register;
//  - Import/Reference: the floor, a bare sqlite3_* insert of the same 10,000
//    rows (already in memory) with one prepared statement in one
//    transaction, into the same empty table, SQLite's defaults;
//  - Import/ParseOnly (a diagnostic): reading the fields (libcsv) and
//    checking every line of the same file, nothing else;
//  - StatisticsWindow/Program: load the register and open the statistics
//    window over it (table, chart, first paint), as "統計" does;
//  - StatisticsWindow/Reference: a bare sqlite3_* scan of the same 10,000
//    draws, the least any window over them costs;
//  - StatisticsWindow/LogicOnly (a diagnostic): the computation alone over
//    the loaded draws.
// Every iteration imports into a fresh database file, created outside the
// timed part.
#include "AwardTable.h"
#include "BenchData.h"
#include "BenchSupport.h"
#include "DrawFileParser.h"
#include "DrawImportPlan.h"
#include "DrawImportWriter.h"
#include "DrawStatistics.h"
#include "TStatisticsForm.h"
#include "orvelDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kDraws = 10'000;

// A draw every third day from 1990 on.
QDate drawDay(std::size_t i)
{
    return QDate(1990, 1, 2).addDays(static_cast<qint64>(3 * i));
}

// Numbered as results files number them: the year's last two digits, then
// the draw within the year (the years 2000 on, 00 ..., sort before the
// 1990s; nothing here depends on the order).
const std::vector<Award>& benchDraws()
{
    static const std::vector<Award> draws = [] {
        std::mt19937_64 rng(13);
        std::vector<Award> out;
        int inYear = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(kDraws); ++i) {
            const QDate day = drawDay(i);
            inYear = i > 0 && drawDay(i - 1).year() == day.year() ? inYear + 1 : 1;
            Award a = randomDraw(rng, 1);
            a.no = day.year() % 100 * 1000 + inYear;
            a.drawDate = drawDateStamp(day);
            out.push_back(a);
        }
        return out;
    }();
    return draws;
}

// The results file of those draws, as a web site publishes it.
const QString& resultsFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("results.csv"));
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the results file");
        f.write("DrawNo,Date,N1,N2,N3,N4,N5,N6,Special\r\n");
        for (std::size_t i = 0; i < benchDraws().size(); ++i) {
            const Award& a = benchDraws()[i];
            f.write(QStringLiteral("%1/%2,%3,%4,%5,%6,%7,%8,%9,%10\r\n")
                        .arg(a.no / 1000, 2, 10, QLatin1Char('0'))
                        .arg(a.no % 1000, 3, 10, QLatin1Char('0'))
                        .arg(drawDay(i).toString(Qt::ISODate))
                        .arg(a.m1)
                        .arg(a.m2)
                        .arg(a.m3)
                        .arg(a.m4)
                        .arg(a.m5)
                        .arg(a.m6)
                        .arg(a.special)
                        .toUtf8());
        }
        return p;
    }();
    return path;
}

// A fresh folder holding an empty Pelorin.mem (schema only), current for
// the life of the object.
struct FreshDatabase {
    FreshDatabase()
        : here(dir.path().toStdString())
    {
        if (!db.open("Pelorin"))
            throw std::runtime_error("cannot create the database");
    }
    QTemporaryDir dir;
    ScopedCurrentFolder here;
    orvelDatabase db;
};

void finish(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kDraws);
}

void Import_Program(benchmark::State& state)
{
    const QString path = resultsFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = std::make_unique<FreshDatabase>();
        state.ResumeTiming();

        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the results file");
        const DrawFile file = parseDrawFile(f.readAll());
        const std::vector<StoredAward> stored = AwardTable(fresh->db).loadByNo();
        const DrawImportPlan plan = planDrawImport(file, stored);
        const std::vector<Award> draws = plan.drawsToAdd();
        writeImportedDraws(fresh->db, draws, plan.toUpdate, [](std::size_t) { return true; });

        state.PauseTiming();
        if (draws.size() != benchDraws().size() || AwardTable(fresh->db).count() != benchDraws().size())
            state.SkipWithError("not every draw was imported");
        fresh.reset();
        state.ResumeTiming();
    }
    finish(state);
}

void Import_ParseOnly(benchmark::State& state)
{
    QFile f(resultsFile());
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the results file");
    const QByteArray bytes = f.readAll();
    for (auto _ : state) {
        const DrawFile file = parseDrawFile(bytes);
        if (file.draws.size() != benchDraws().size())
            state.SkipWithError("not every line was read");
        benchmark::DoNotOptimize(file.draws.data());
    }
    finish(state);
}

void Import_Reference(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = std::make_unique<FreshDatabase>();
        const std::string file = fresh->db.filePath().string();
        fresh->db.close();
        state.ResumeTiming();

        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
            throw std::runtime_error("cannot open");
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO Award (no, m1, m2, m3, m4, m5, m6, special, drawDate) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &st, nullptr);
        for (const Award& a : benchDraws()) {
            sqlite3_bind_int(st, 1, a.no);
            sqlite3_bind_int(st, 2, a.m1);
            sqlite3_bind_int(st, 3, a.m2);
            sqlite3_bind_int(st, 4, a.m3);
            sqlite3_bind_int(st, 5, a.m4);
            sqlite3_bind_int(st, 6, a.m5);
            sqlite3_bind_int(st, 7, a.m6);
            sqlite3_bind_int(st, 8, a.special);
            sqlite3_bind_int64(st, 9, a.drawDate);
            if (sqlite3_step(st) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_close(db);

        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
    finish(state);
}

// A database holding the 10,000 draws, opened by the program's layer.
struct FilledDatabase : FreshDatabase {
    FilledDatabase() { writeImportedDraws(db, benchDraws()); }
};

FilledDatabase& filled()
{
    static FilledDatabase f;
    return f;
}

void StatisticsWindow_Program(benchmark::State& state)
{
    FilledDatabase& f = filled();
    for (auto _ : state) {
        TStatisticsForm form(nullptr, AwardTable(f.db).loadAll());
        form.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(form.statistics().drawCount);
    }
    finish(state);
}

void StatisticsLogic_Program(benchmark::State& state)
{
    const std::vector<Award> draws = AwardTable(filled().db).loadAll();
    for (auto _ : state) {
        const DrawStatistics s = computeDrawStatistics(draws);
        benchmark::DoNotOptimize(s.numbers[0].mainCount);
    }
    finish(state);
}

void StatisticsWindow_Reference(benchmark::State& state)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(filled().db.filePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open");
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT no, m1, m2, m3, m4, m5, m6, special FROM Award ORDER BY no, id", -1,
                           &st, nullptr);
        std::int64_t sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 8; ++c)
                sum += sqlite3_column_int(st, c);
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close(db);
    finish(state);
}

} // namespace

int main(int argc, char** argv)
{
    benchApplication();
    const std::pair<const char*, void (*)(benchmark::State&)> cases[] = {
        { "Import/Program", Import_Program },
        { "Import/Reference", Import_Reference },
        { "Import/ParseOnly", Import_ParseOnly },
        { "StatisticsWindow/Program", StatisticsWindow_Program },
        { "StatisticsWindow/Reference", StatisticsWindow_Reference },
        { "StatisticsWindow/LogicOnly", StatisticsLogic_Program },
    };
    for (const auto& [name, fn] : cases)
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime();
    return runRegisteredBenchmarks(argc, argv);
}
