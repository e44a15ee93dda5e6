// Makes changes to the database in the current folder through the program's
// own bet-list code until it is killed, writing the index of each step to
// standard output only after that step's commit returned. The crash test
// kills it at random moments and checks what it reported against the file.
//   pelorin_crash_driver <seed> <first step index>
#include "BetListEditor.h"
#include "BetListModel.h"
#include "CrashScript.h"
#include "orvelDatabase.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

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
    for (;; ++index) {
        const CrashStep step = crashStep(seed, index, model.betCount());
        if (step.kind == CrashStep::DeleteRange)
            editor.removeRows(step.top, step.count);
        else
            editor.append(step.bets);
        // Unbuffered, so a kill right after this line cannot lose it.
        const std::string line = std::to_string(index) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) < 0)
            return 4;
    }
}
