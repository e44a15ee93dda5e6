// SPDX-License-Identifier: GPL-3.0-or-later
// Restoring the database from a backup archive at 10,000, 100,000 and
// 1,000,000 bets:
//  - Restore/Program: the backup window's "執行修復" as the user runs it:
//    the archive is chosen in the file dialog, and the time runs from the
//    "yes" to the question until the closing notice appears: commit, close,
//    the whole archive read and checked (ZIP structure, CRC, sizes), the
//    database extracted under a temporary name and fsynced, SQLite's
//    integrity check and the open checks of the extracted file, rename;
//  - Restore/ExtractOnly (a diagnostic): the archive reader alone, the
//    extraction with its ZIP, CRC and size checks and the fsync, without
//    the checks of the extracted database: the gap to Restore/Program is
//    what checking the database costs;
//  - Restore/Reference: zlib alone inflating the archive's deflated data
//    into a file that is then fsynced: the floor of any restore.
// Each program iteration restores over a copy of the generated database in
// a folder of its own, opened (untimed) by the program's layer first.
#include "ArchiveReader.h"
#include "ArchiveWriter.h"
#include "BenchModal.h"
#include "BenchSupport.h"
#include "DatabaseBackup.h"
#include "TBackupForm.h"
#include "orvelDatabase.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A folder beside the generated database with a copy of it and an archive
// of that copy made by the program's own backup, once per size.
struct RestoreFixture {
    fs::path folder;
    fs::path archive;
    std::uintmax_t databaseBytes = 0;
};

const RestoreFixture& fixture(std::size_t bets)
{
    static std::map<std::size_t, RestoreFixture> made;
    if (auto it = made.find(bets); it != made.end())
        return it->second;
    const fs::path source = benchDatabase(bets, kBenchPastDraws);
    RestoreFixture f;
    f.folder = source / "restore";
    f.archive = f.folder / "Pelorin.mbf";
    fs::create_directories(f.folder);
    fs::copy_file(source / "Pelorin.mem", f.folder / "Pelorin.mem", fs::copy_options::overwrite_existing);
    {
        ScopedCurrentFolder here(f.folder);
        orvelDatabase db;
        if (!db.open("Pelorin"))
            throw std::runtime_error("cannot open the copied database");
        ArchiveWriter writer;
        if (!backupDatabase(db, f.archive, writer).ok())
            throw std::runtime_error("cannot write the archive to restore");
        db.commit();
    }
    f.databaseBytes = fs::file_size(f.folder / "Pelorin.mem");
    return made.emplace(bets, f).first->second;
}

QString messageOf(QWidget* box)
{
    auto* msg = box->findChild<QLabel*>(QStringLiteral("msg"));
    return msg ? msg->text() : QString();
}

void Restore_Program(benchmark::State& state)
{
    benchApplication();
    const RestoreFixture& f = fixture(betsOf(state));
    ScopedCurrentFolder here(f.folder);
    // The window ends the program after a restore; here the next iteration
    // opens the restored database instead.
    const auto previousExit = TBackupForm::setProgramExit([](int) {});
    for (auto _ : state) {
        state.PauseTiming(); // the time is taken by hand, this only keeps the set-up apart
        orvelDatabase db;
        if (!db.open("Pelorin")) {
            state.SkipWithError("cannot open the database before the restore");
            break;
        }
        TBackupForm form(db, nullptr);
        form.show();
        Clock::time_point yesAt, noticeAt;
        QString notice;
        whenModal("OpenDialog1", [&](QWidget* dialog) {
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QString::fromStdString(f.archive.string()));
            static_cast<QDialog*>(dialog)->accept();
        });
        whenModal(
            [](QWidget* w) {
                return w->objectName() == QLatin1String("TYesNoForm")
                    && messageOf(w).contains(QStringLiteral("確定嗎"));
            },
            [&](QWidget* question) {
                yesAt = Clock::now();
                clickChild(question, "YesButton");
            });
        const auto noticeCame = whenModal(
            [](QWidget* w) {
                const QString text = messageOf(w);
                return w->objectName() == QLatin1String("TYesNoForm")
                    && (text.startsWith(QStringLiteral("修復完成"))
                        || text.startsWith(QStringLiteral("修復失敗")));
            },
            [&](QWidget* box) {
                noticeAt = Clock::now();
                notice = messageOf(box);
                clickChild(box, "YesButton");
            });
        clickChild(&form, "restore");
        state.ResumeTiming();
        if (!noticeCame() || notice != QStringLiteral("修復完成. 請重新執行程式.")) {
            state.SkipWithError(("the restore did not report success: " + notice.toStdString()).c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(noticeAt - yesAt).count());
    }
    TBackupForm::setProgramExit(previousExit);
    state.counters["database_MB"] = static_cast<double>(f.databaseBytes) / 1e6;
    state.counters["archive_MB"] = static_cast<double>(fs::file_size(f.archive)) / 1e6;
}

void Restore_ExtractOnly(benchmark::State& state)
{
    const RestoreFixture& f = fixture(betsOf(state));
    const fs::path out = f.folder / "extracted.mem";
    ArchiveReader reader;
    for (auto _ : state) {
        if (!reader.extract(f.archive, "Pelorin.mem", out).ok()) {
            state.SkipWithError("the extraction failed");
            break;
        }
    }
    fs::remove(out);
}

// Where the entry's deflated data starts: after the first local header.
long dataOffset(std::FILE* zip)
{
    std::array<unsigned char, 30> header {};
    if (std::fread(header.data(), 1, header.size(), zip) != header.size() || header[0] != 'P'
        || header[1] != 'K' || header[2] != 3 || header[3] != 4)
        throw std::runtime_error("not a ZIP local header");
    const long nameLength = header[26] | (header[27] << 8);
    const long extraLength = header[28] | (header[29] << 8);
    return 30 + nameLength + extraLength;
}

void Restore_Reference(benchmark::State& state)
{
    const RestoreFixture& f = fixture(betsOf(state));
    const fs::path out = f.folder / "reference.mem";
    std::vector<unsigned char> in(1 << 20), buffer(1 << 20);
    for (auto _ : state) {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> source(std::fopen(f.archive.c_str(), "rb"),
                                                               &std::fclose);
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> target(std::fopen(out.c_str(), "wb"), &std::fclose);
        std::fseek(source.get(), dataOffset(source.get()), SEEK_SET);
        z_stream z {};
        inflateInit2(&z, -15);
        int rc = Z_OK;
        while (rc != Z_STREAM_END) {
            z.avail_in = static_cast<uInt>(std::fread(in.data(), 1, in.size(), source.get()));
            z.next_in = in.data();
            if (z.avail_in == 0)
                break;
            do {
                z.avail_out = static_cast<uInt>(buffer.size());
                z.next_out = buffer.data();
                rc = inflate(&z, Z_NO_FLUSH);
                std::fwrite(buffer.data(), 1, buffer.size() - z.avail_out, target.get());
            } while (rc == Z_OK && z.avail_out == 0);
            if (rc != Z_OK && rc != Z_STREAM_END)
                break;
        }
        inflateEnd(&z);
        std::fflush(target.get());
        ::fsync(fileno(target.get()));
        if (rc != Z_STREAM_END) {
            state.SkipWithError("the archive's data did not inflate");
            break;
        }
    }
    if (fs::exists(out) && fs::file_size(out) != f.databaseBytes)
        state.SkipWithError("the inflated file differs in size from the database");
    state.counters["database_MB"] = static_cast<double>(f.databaseBytes) / 1e6;
    fs::remove(out);
}

} // namespace

int main(int argc, char** argv)
{
    for (std::int64_t bets : benchBetCounts()) {
        benchmark::RegisterBenchmark("Restore/Program", Restore_Program)
            ->ArgName("bets")
            ->Arg(bets)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark("Restore/ExtractOnly", Restore_ExtractOnly)
            ->ArgName("bets")
            ->Arg(bets)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("Restore/Reference", Restore_Reference)
            ->ArgName("bets")
            ->Arg(bets)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return runRegisteredBenchmarks(argc, argv);
}
