// SPDX-License-Identifier: GPL-3.0-or-later
#include "PelorinApplication.h"
#include "orvelDatabase.h"

// The application object outlives the database; runPelorin's result becomes the exit code.
int main(int argc, char** argv)
{
    PelorinApplication app(argc, argv);
    orvelDatabase db;
    return runPelorin(db);
}
