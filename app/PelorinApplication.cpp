#include "PelorinApplication.h"

#include "ErrorDisplay.h"
#include "Fonts.h"
#include "FormWidgets.h"
#include "PelorinVersion.h"
#include "TMarkSixForm.h"
#include "orvelDatabase.h"

#include <QAbstractButton>
#include <QIcon>
#include <QKeyEvent>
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
    if (QCoreApplication* app = QCoreApplication::instance())
        installWindowPlacement(*app);
}

namespace {

// Enter on a focused button presses it, as Space does. The program's
// buttons are never dialog defaults (Enter typed into a box must not press
// one), so without this Enter on a button would do nothing at all.
bool pressFocusedButton(QObject* receiver, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* button = qobject_cast<QAbstractButton*>(receiver);
    if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
        return false;
    if (!key->isAutoRepeat())
        button->click();
    return true;
}

} // namespace

bool PelorinApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        if (pressFocusedButton(receiver, event))
            return true;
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
