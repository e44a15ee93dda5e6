#include "PelorinApplication.h"

#include "ErrorDisplay.h"
#include "Fonts.h"
#include "PelorinVersion.h"
#include "TMarkSixForm.h"
#include "orvelDatabase.h"

#include <QIcon>
#include <QLocale>

PelorinApplication::PelorinApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    configure();
}

void PelorinApplication::configure()
{
    QCoreApplication::setApplicationName(QStringLiteral("Pelorin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELORIN_VERSION));
    // Lets the desktop match the running window to the menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.pelorin.Pelorin"));
    // The package installs the icon into the icon theme; elsewhere this is
    // empty and the desktop's default shows.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.pelorin.Pelorin")));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
    installFontSubstitutes();
}

bool PelorinApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showEscapedError(std::current_exception());
    }
    return false;
}

int runPelorin(orvelDatabase& db)
{
    try {
        TMarkSixForm form(db);
        form.show();
        if (form.openFailed())
            return 1;
        return QApplication::exec();
    } catch (...) {
        showEscapedError(std::current_exception());
        return 0;
    }
}
