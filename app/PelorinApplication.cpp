#include "PelorinApplication.h"

#include "ErrorDisplay.h"
#include "Fonts.h"
#include "TMarkSixForm.h"
#include "orvelDatabase.h"

#include <QLocale>

PelorinApplication::PelorinApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    configure();
}

void PelorinApplication::configure()
{
    QCoreApplication::setApplicationName(QStringLiteral("Pelorin"));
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
