// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
    loadChineseQtTexts();
    installFontSubstitutes();
    if (QCoreApplication* app = QCoreApplication::instance())
        installWindowPlacement(*app);
}

bool loadChineseQtTexts()
{
    // The interface is Chinese by design, so Qt's own texts (file dialogs,
    // the edit boxes' menu, message box buttons) follow it whatever locale
    // the user runs. Loaded once per application object.
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (app->findChild<QTranslator*>(QStringLiteral("chineseQtTexts")))
        return true;
    auto* translator = new QTranslator(app);
    translator->setObjectName(QStringLiteral("chineseQtTexts"));
    if (!translator->load(QStringLiteral("qtbase_zh_TW"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

namespace {

// Enter on a focused button presses it, as Space does. The program's
// buttons are not auto-defaults (Enter typed into a box must not press
// one; the picker's 確定 is its one deliberate default), so without this
// Enter on a focused button would do nothing, or press 確定 instead.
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
