// SPDX-License-Identifier: GPL-3.0-or-later
// Makes changes to the database in the current folder through the program's
// own bet-list code until it is killed, writing the index of each step to
// standard output only after that step's commit returned. After every
// fourth step it also runs the program's automatic backup (the rotation and
// the archive writer the backup window uses), announcing each archive before
// it is written ("W <archive>") and reporting it once it is complete
// ("B <step> <archive>"). The crash test kills it at random moments and
// checks what it reported against the files.
//   pelorin_crash_driver <seed> <first step index>
// Two more modes put a database in place and wait to be killed, so the
// test can cut them at any moment:
//   pelorin_crash_driver restore <archive>  the backup window's restore: the
//       database is opened and closed, then replaced by the archive's
//   pelorin_crash_driver rescue <archive>   the rescue of a damaged database:
//       the open is refused, the archive's copy is extracted beside it and
//       takes its place
// Each reports "S" before it starts and "D" once it is done.
//   pelorin_crash_driver migrate run        opens a database of an older
//       schema version, which migrates it ("S" before, "D" after)
//   pelorin_crash_driver migrate in-commit  the same, killing itself at the
//       first commit of a write transaction: the migration's, cut off with
//       every step done and nothing committed
#include "ArchiveReader.h"
#include "ArchiveWriter.h"
#include "AutoBackup.h"
#include "BackupTime.h"
#include "BetListEditor.h"
#include "BetListModel.h"
#include "CrashScript.h"
#include "DatabaseBackup.h"
#include "orvelDatabase.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Unbuffered, so a kill right after this line cannot lose it.
bool report(const std::string& line)
{
    const std::string text = line + "\n";
    return ::write(STDOUT_FILENO, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

} // namespace

// Replaces the folder's database as the restore or the rescue does, then
// waits for the kill.
int replaceDatabase(const std::string& mode, const std::filesystem::path& archive)
{
    orvelDatabase db;
    const bool opened = db.open("Pelorin");
    if (mode == "restore" ? !opened : opened || db.openFailure().kind != OpenFailureKind::Damaged)
        return 3;
    db.close(); // the folder's lock stays, as in the program
    if (!report("S"))
        return 4;
    ArchiveReader reader;
    bool done = false;
    if (mode == "restore") {
        done = restoreDatabase(reader, archive, db.filePath()).ok();
    } else {
        const std::filesystem::path verified = rescueCopyPath(db.filePath());
        done = extractDatabase(reader, archive, "Pelorin.mem", verified).ok();
        if (done)
            replaceDamagedDatabase(db.filePath(), verified);
    }
    if (!done || !report("D"))
        return 5;
    for (;;)
        ::pause();
}

int dieAtCommit(void*)
{
    ::kill(::getpid(), SIGKILL);
    return 0;
}

int hookEveryConnection(sqlite3* db, char**, const void*)
{
    sqlite3_commit_hook(db, &dieAtCommit, nullptr);
    return SQLITE_OK;
}

int migrateDatabase(const std::string& how)
{
    if (how == "in-commit")
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&hookEveryConnection));
    if (!report("S"))
        return 4;
    orvelDatabase db;
    if (!db.open("Pelorin") || !db.migration())
        return 3;
    if (!report("D"))
        return 5;
    for (;;)
        ::pause();
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "migrate")
        return migrateDatabase(argv[2]);
    if (argc == 3 && (std::string(argv[1]) == "restore" || std::string(argv[1]) == "rescue"))
        return replaceDatabase(argv[1], argv[2]);
    if (argc != 3)
        return 2;
    const std::uint64_t seed = std::strtoull(argv[1], nullptr, 10);
    std::uint64_t index = std::strtoull(argv[2], nullptr, 10);

    orvelDatabase db;
    if (!db.open("Pelorin"))
        return 3;
    BetListModel model;
    BetListEditor editor(db, model);
    editor.load();
    AutoBackup backups(db, &currentDateTime);
    ArchiveWriter writer;
    for (;; ++index) {
        const CrashStep step = crashStep(seed, index, model.betCount());
        if (step.kind == CrashStep::DeleteRange)
            editor.removeRows(step.top, step.count);
        else
            editor.append(step.bets);
        if (!report(std::to_string(index)))
            return 4;
        if (index % 4 != 3)
            continue;
        bool failed = false;
        backups.runExit([&](const std::filesystem::path& archive) {
            failed = failed || !report("W " + archive.string());
            const ArchiveResult result = backupDatabase(db, archive, writer);
            db.commit();
            if (!result.ok() || !report("B " + std::to_string(index) + " " + archive.string()))
                failed = true;
        });
        if (failed)
            return 5;
    }
}
