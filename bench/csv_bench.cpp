// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the check result as a comma-separated file: every bet listed (the
// threshold at 0), at 10,000, 100,000 and 1,000,000 bets.
//  - CsvSave/Program: saveCsvFile on the result model through
//    ModelGridTable, as "儲存" does (titles and caption encoded to Big5,
//    each data line written by the model from its compact row, temporary
//    file, fsync, rename);
//  - CsvSave/Reference: the same bytes written by a plain loop: each line
//    formatted straight into a buffer from the compact rows with the Big5
//    pieces encoded once, written with fwrite, then fflush, fsync, close.
// Before timing, each size checks once that both write identical files.
#include "BenchSupport.h"
#include "CsvWriter.h"
#include "DrawCheck.h"
#include "GridTable.h"
#include "ResultModel.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

// The caption both writers put above the column titles. The empty third entry makes the
// reference's join end in a blank line, so the titles start on line four.
const QStringList kTitle { QStringLiteral("日期: 2026/3/14"), QStringLiteral("期數: 123"), QString() };

// Every call starts from the same seed, so a size gets the same rows on each run and the rows of a
// smaller size are the first rows of a larger one.
std::vector<ResultModel::Row> randomRows(std::size_t count)
{
    const DrawChecker checker(Draw { { 3, 11, 19, 27, 35, 43 }, 49 });
    std::mt19937 random(42);
    std::vector<ResultModel::Row> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // A fresh pool of 1 to 50 for each bet, shuffled only as far as its first six slots.
        std::array<int, 50> pool {};
        for (int n = 0; n < 50; ++n)
            pool[static_cast<std::size_t>(n)] = n + 1;
        std::array<std::int8_t, 6> pick {};
        for (int k = 0; k < 6; ++k) {
            // The range starts at k, so a slot already picked is out of reach and no number
            // repeats. If k = 0 draws slot 10, 11 becomes the first pick and 1 moves to slot 10,
            // where it can still be drawn.
            std::uniform_int_distribution<int> d(k, 49);
            std::swap(pool[static_cast<std::size_t>(k)], pool[static_cast<std::size_t>(d(random))]);
            pick[static_cast<std::size_t>(k)] = static_cast<std::int8_t>(pool[static_cast<std::size_t>(k)]);
        }
        // Sorted before the check, so that marker j of the outcome belongs to the j-th number as
        // it is written.
        std::sort(pick.begin(), pick.end());
        const MarkRecord bet { pick[0], pick[1], pick[2], pick[3], pick[4], pick[5] };
        rows.push_back({ static_cast<std::uint32_t>(i + 1), bet, checker.check(bet) });
    }
    return rows;
}

// Built once per size and kept until exit: the library may call a benchmark function several
// times, and both cases must write the same rows. The map holds pointers, so a returned reference
// stays valid when another size is added.
ResultModel& modelOf(std::size_t bets)
{
    static std::map<std::size_t, std::unique_ptr<ResultModel>> models;
    auto& m = models[bets];
    if (!m) {
        m = std::make_unique<ResultModel>();
        m->setRows(randomRows(bets));
    }
    return *m;
}

QByteArray big5(const QString& s)
{
    QStringEncoder e("Big5");
    return e.encode(s);
}

void append(std::string& out, const QByteArray& bytes)
{
    out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Sixteen characters hold any 32-bit value (ten digits at most), so the conversion cannot run out
// of room and its error code is not read.
void appendNumber(std::string& out, unsigned n)
{
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, r.ptr);
}

// The plain loop: no model, no QString, no encoder per line.
void referenceWrite(const ResultModel& model, const std::string& path)
{
    // These statics are filled on the first call, which comes from checkSameBytes, so the encoding
    // stays out of the timed loops.
    static const QByteArray head =
        big5(kTitle.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")
             + QStringLiteral("注數,第 1 個,第 2 個,第 3 個,第 4 個,第 5 個,第 6 個,中獎數目\r\n"));
    static const QByteArray di = big5(QStringLiteral("第 "));
    static const QByteArray zhu = big5(QStringLiteral(" 注"));
    static const QByteArray ge = big5(QStringLiteral(" 個字"));
    static const QByteArray halfGe = big5(QStringLiteral(".5 個字"));

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot create " + path);
    std::string buffer;
    buffer.reserve(1 << 20);
    append(buffer, head);
    for (int r = 0; r < model.shownCount(); ++r) {
        const ResultModel::Row& row = model.rowAt(r);
        append(buffer, di);
        appendNumber(buffer, row.position);
        append(buffer, zhu);
        const SixNumbers numbers = row.bet.numbers();
        for (int j = 0; j < 6; ++j) {
            // A hit on 11 is written as ",* 11 *", a miss as ",11".
            const bool marked = row.outcome.marker(j) != HitMarker::None;
            buffer += marked ? ",* " : ",";
            appendNumber(buffer, static_cast<unsigned>(numbers[static_cast<std::size_t>(j)]));
            if (marked)
                buffer += " *";
        }
        // A winning bet with three hits and the special number ends in ",* 3.5 個字 *"; without the
        // special the ".5" is left out.
        buffer += row.outcome.winning() ? ",* " : ",";
        appendNumber(buffer, static_cast<unsigned>(row.outcome.hits));
        append(buffer, row.outcome.specialHit ? halfGe : ge);
        if (row.outcome.winning())
            buffer += " *";
        buffer += "\r\n";
        // Flushing 256 bytes short of the reserved size leaves room for one more whole line, which
        // is well below that length, so the buffer does not grow.
        if (buffer.size() >= (1u << 20) - 256) {
            std::fwrite(buffer.data(), 1, buffer.size(), f);
            buffer.clear();
        }
    }
    // Writes what is left below the flush mark; with no rows shown, that is the caption and titles
    // alone.
    std::fwrite(buffer.data(), 1, buffer.size(), f);
    // Must come before fsync, which reaches only what stdio has already handed to the kernel.
    std::fflush(f);
    ::fsync(fileno(f));
    std::fclose(f);
}

// Throws on a failed save, so that it cannot be timed as a quick one. The eight columns are the
// bet's position, its six numbers and the hit count.
void programWrite(const ResultModel& model, const QString& path)
{
    const ModelGridTable table(model, 8, ResultModel::kMarkerOffset);
    const CsvSaveResult r = saveCsvFile(path, { table, kTitle, true });
    if (!r.ok())
        throw std::runtime_error("save failed: " + r.detail.toStdString());
}

// One folder for every output, so both writers are measured on the same file system; it is removed
// at exit.
QTemporaryDir& outFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// A size is marked as checked only after the comparison succeeds. A file that cannot be opened
// counts as a difference.
void checkSameBytes(std::size_t bets)
{
    static std::map<std::size_t, bool> checked;
    if (checked[bets])
        return;
    const QString a = outFolder().filePath(QStringLiteral("program-check.csv"));
    const QString b = outFolder().filePath(QStringLiteral("reference-check.csv"));
    programWrite(modelOf(bets), a);
    referenceWrite(modelOf(bets), b.toStdString());
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.readAll() != fb.readAll())
        throw std::runtime_error("program and reference files differ");
    checked[bets] = true;
}

// Called after the loop, since the size is read from the file the last iteration left. Ten
// iterations at 10,000 bets count as 100,000 items.
void finish(benchmark::State& state, const QString& file)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    state.counters["file_MB"] = static_cast<double>(QFile(file).size()) / (1024.0 * 1024.0);
}

// The model and the byte check are ready before the loop, so only the save is timed; each
// iteration replaces the same file.
void CsvSaveProgram(benchmark::State& state)
{
    const ResultModel& model = modelOf(betsOf(state));
    checkSameBytes(betsOf(state));
    const QString path = outFolder().filePath(QStringLiteral("program.csv"));
    for (auto _ : state)
        programWrite(model, path);
    finish(state, path);
}

void CsvSaveReference(benchmark::State& state)
{
    const ResultModel& model = modelOf(betsOf(state));
    checkSameBytes(betsOf(state));
    const QString path = outFolder().filePath(QStringLiteral("reference.csv"));
    for (auto _ : state)
        referenceWrite(model, path.toStdString());
    finish(state, path);
}

} // namespace

int main(int argc, char** argv)
{
    // Each size's program figure right before its reference.
    for (std::int64_t bets : benchBetCounts()) {
        using Case = void (*)(benchmark::State&);
        // Registered in this order within each size, which keeps a pair next to each other in the
        // results.
        const std::pair<const char*, Case> cases[] = { { "CsvSave/Program", CsvSaveProgram },
                                                       { "CsvSave/Reference", CsvSaveReference } };
        for (const auto& [name, fn] : cases)
            benchmark::RegisterBenchmark(name, fn)
                ->ArgName("bets")
                ->Arg(bets)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    return runRegisteredBenchmarks(argc, argv);
}
