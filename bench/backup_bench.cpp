// SPDX-License-Identifier: GPL-3.0-or-later
// Backing the database up at 10,000, 100,000 and 1,000,000 bets:
//  - Backup/Program: what a backup does with the backup window showing
//    (TBackupForm::writeArchive, the manual backup once its file is
//    chosen; the automatic backups do the same archive work without a
//    window): commit, lock, the snapshot through SQLite's backup API into
//    a temporary file, the ZIP archive deflated at zlib's fastest level
//    under a temporary name, fsync and rename. Counters: the distinct positions the progress bar took,
//    the paint events it received meanwhile, and the longest gap between
//    two rounds of event processing (how long the window could not paint).
//  - Backup/Reference: zlib alone deflating the same database file at the
//    same level (1, raw deflate as ZIP stores it) into a file that is then
//    fsynced: the floor of any archive of that file.
#include "BenchSupport.h"
#include "TBackupForm.h"
#include "orvelDatabase.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QEvent>
#include <QProgressBar>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void Backup_Program(benchmark::State& state)
{
    benchApplication();
    BenchOpenDatabase open(betsOf(state));
    TBackupForm form(open.db, nullptr);
    form.show();
    auto* bar = form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    PaintCounter counter;
    bar->installEventFilter(&counter);
    std::set<int> positions;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last;
    double longestGapMs = 0;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int value) {
        positions.insert(value);
        const auto now = Clock::now();
        longestGapMs = std::max(longestGapMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });
    const fs::path archive = fs::current_path() / "Pelorin0.mbf";
    for (auto _ : state) {
        last = Clock::now();
        if (!form.writeArchive(archive).ok()) {
            state.SkipWithError("backup failed");
            break;
        }
    }
    state.counters["archive_MB"] = static_cast<double>(fs::file_size(archive)) / 1e6;
    state.counters["database_MB"] = static_cast<double>(fs::file_size(open.db.filePath())) / 1e6;
    state.counters["progress_positions"] = static_cast<double>(positions.size());
    state.counters["progress_paints"] =
        static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
    state.counters["longest_unpainted_ms"] = longestGapMs;
    fs::remove(archive);
}

void Backup_Reference(benchmark::State& state)
{
    const fs::path database = benchDatabase(betsOf(state), kBenchPastDraws) / "Pelorin.mem";
    const fs::path out = database.parent_path() / "reference.deflate";
    std::vector<unsigned char> in(1 << 20), buffer(1 << 20);
    for (auto _ : state) {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> source(std::fopen(database.c_str(), "rb"),
                                                               &std::fclose);
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> target(std::fopen(out.c_str(), "wb"), &std::fclose);
        z_stream z {};
        deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        int flush = Z_NO_FLUSH;
        do {
            z.avail_in = static_cast<uInt>(std::fread(in.data(), 1, in.size(), source.get()));
            z.next_in = in.data();
            flush = std::feof(source.get()) ? Z_FINISH : Z_NO_FLUSH;
            do {
                z.avail_out = static_cast<uInt>(buffer.size());
                z.next_out = buffer.data();
                deflate(&z, flush);
                std::fwrite(buffer.data(), 1, buffer.size() - z.avail_out, target.get());
            } while (z.avail_out == 0);
        } while (flush != Z_FINISH);
        deflateEnd(&z);
        std::fflush(target.get());
        ::fsync(fileno(target.get()));
    }
    state.counters["archive_MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
    state.counters["database_MB"] = static_cast<double>(fs::file_size(database)) / 1e6;
    fs::remove(out);
}

} // namespace

int main(int argc, char** argv)
{
    registerAtBetCounts("Backup/Program", &Backup_Program);
    registerAtBetCounts("Backup/Reference", &Backup_Reference);
    return runRegisteredBenchmarks(argc, argv);
}
