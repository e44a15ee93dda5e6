// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QApplication>

class orvelDatabase;

// The application object: fonts and locale for a Traditional Chinese
// interface, and the display of exceptions that escape an event handler.
class PelorinApplication : public QApplication {
    Q_OBJECT
public:
    PelorinApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Sets up what every window relies on; also used by the tests, which
    // bring their own QApplication.
    static void configure();
};

// Installs Qt's Traditional Chinese texts (qtbase_zh_TW from Qt's
// translations folder) into the running application, whatever the locale;
// configure() calls it. False when the catalogue is not installed: Qt's
// texts then stay English and the program's own texts are unaffected.
bool loadChineseQtTexts();

// Creates and shows the main window on the given database, runs the
// message loop and returns the process's exit code: 1 when the database
// cannot be opened, otherwise 0.
int runPelorin(orvelDatabase& db);
