// Makes changes to the database in the current folder through the program's
// own bet-list code until it is killed, writing the index of each step to
// standard output only after that step's commit returned. After every
// fourth step it also runs the program's automatic backup (the rotation and
// the archive writer the backup window uses), announcing each archive before
// it is written ("W <archive>") and reporting it once it is complete
// ("B <step> <archive>"). The crash test kills it at random moments and
// checks what it reported against the files.
//   pelorin_crash_driver <seed> <first step index>
#include "ArchiveWriter.h"
#include "AutoBackup.h"
#include "BackupTime.h"
#include "BetListEditor.h"
#include "BetListModel.h"
#include "CrashScript.h"
#include "DatabaseBackup.h"
#include "orvelDatabase.h"

#include <QCoreApplication>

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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
