// SPDX-License-Identifier: GPL-3.0-or-later
#include "LatinText.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextDocument>

namespace {

// Finds Latin words in the texts that Qt widgets show, so tests can catch captions that were left
// untranslated. latinTextsOf picks the texts by kind of widget, cleans captions of markup and
// shortcut markers, and passes them to latinWordsIn, which lets key names, file names, quoted text
// and a few fixed names through. A test can ask for one widget or a whole tree, or call
// watchForLatinText once the application object exists; the watch then checks widgets as they are
// shown or painted. Its findings gather in one shared list until takeLatinTextSeen empties it.
bool isKeyName(const QString& word)
{
    static const QRegularExpression key(QStringLiteral("^(F[0-9]{1,2}|Ctrl|Alt|Shift|Meta|Esc|Enter|Return|"
                                                       "Tab|Del|Delete|Ins|Insert|Space|Home|End|PgUp|PgDown|"
                                                       "Backspace|Left|Right|Up|Down|[A-Z0-9])$"));
    // "Ctrl+S" becomes Ctrl and S, and each part must be a key. Empty parts are dropped, so
    // "Ctrl++" is judged by Ctrl alone.
    const QStringList parts = word.split(QLatin1Char('+'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    // A bare capital letter is a key only as part of a combination
    // ("Ctrl+S"); alone it would let any one-letter word through.
    if (parts.size() == 1 && parts.front().size() == 1)
        return false;
    for (const QString& p : parts) {
        if (!key.match(p).hasMatch())
            return false;
    }
    return true;
}

bool isFileName(const QString& word)
{
    // Paths, the old program's Windows ones too ("C:\\備份").
    if (word.contains(QLatin1Char('/')) || word.contains(QLatin1Char('\\'))
        || word.startsWith(QLatin1Char('~')))
        return true;
    // Needs an extension of one to eight letters or digits; the part before it may be a pattern,
    // as in "*.csv", or empty.
    static const QRegularExpression named(QStringLiteral("^[*\\w~-]*(\\.[\\w-]+)*\\.[A-Za-z0-9]{1,8}$"));
    return named.match(word).hasMatch();
}

// Tag and attribute names are Latin themselves, so rich text is reduced to what the reader sees
// before it is searched.
QString plainText(QString text)
{
    if (Qt::mightBeRichText(text)) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    }
    return text;
}

QString shownCaption(QString text)
{
    // A menu item's shortcut follows a tab; a mnemonic marker is not shown,
    // and "(&U)" shows as the access key's letter.
    text = text.section(QLatin1Char('\t'), 0, 0);
    static const QRegularExpression mnemonic(QStringLiteral("\\(&[A-Za-z0-9]\\)"));
    // Has to happen before the single markers go: otherwise "(&F)" would become "(F)" and its
    // letter would be reported as a word.
    text.remove(mnemonic);
    // A doubled marker stands for a real ampersand. It is parked as a control character while the
    // single ones are removed: "A && &B" ends as "A & B".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Records the whole text along with the widget's name, so a finding can be traced to its place;
// the words themselves only decide whether there is one.
void addIfLatin(QStringList& out, const QString& what, const QString& text)
{
    if (!latinWordsIn(text).isEmpty())
        out << what + QStringLiteral(": \"") + text + QLatin1Char('"');
}

QString nameOf(const QWidget* w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char(' ') + w->objectName();
    // A top-level widget is its own window, and naming it twice would add nothing.
    if (const QWidget* window = w->window(); window && window != w)
        name += QStringLiteral(" in ") + QString::fromLatin1(window->metaObject()->className())
            + QLatin1Char(' ') + window->objectName();
    return name;
}

// Created on first use and shared by the watch, which adds to it, and takeLatinTextSeen, which
// empties it.
QStringList& seen()
{
    static QStringList list;
    return list;
}

class LatinTextWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Paint is included because a text may change after its widget was shown. Widgets are
        // painted many times, hence the check for findings already in the list.
        if (event->type() == QEvent::Show || event->type() == QEvent::Paint) {
            // Installed on the application, the filter also gets events of objects that are not
            // widgets; the cast below is valid only after this test.
            if (watched->isWidgetType()) {
                for (const QString& found : latinTextsOf(static_cast<QWidget*>(watched))) {
                    if (!seen().contains(found))
                        seen() << found;
                }
            }
        }
        // True would keep the event from its widget, which would then not be shown or painted as
        // usual.
        return false;
    }
};

} // namespace

QStringList latinWordsIn(const QString& text)
{
    // A run of these characters with at least one letter in it, so "12:30" or "1.5" is not a word.
    static const QRegularExpression word(
        QStringLiteral("[A-Za-z0-9_.*~/+:\\\\-]*[A-Za-z][A-Za-z0-9_.*~/+:\\\\-]*"));
    static const QStringList names { QStringLiteral("Pelorin"), QStringLiteral("PDF"), QStringLiteral("CSV"),
                                     QStringLiteral("PNG") };
    // What a message quotes in 「」 is what the user typed or a file held,
    // given back as it was.
    static const QRegularExpression quoted(QStringLiteral("「[^」]*」"));
    QString said = text;
    // Goes first, so nothing inside the quotes is ever split into words. A quote that is not
    // closed stays and is searched.
    said.remove(quoted);
    QStringList out;
    for (auto it = word.globalMatch(said); it.hasNext();) {
        QString w = it.next().captured();
        // Trailing sentence punctuation belongs to the sentence.
        while (!w.isEmpty() && (w.endsWith(QLatin1Char('.')) || w.endsWith(QLatin1Char(':'))))
            w.chop(1);
        // Compared after the trailing marks are cut, so "CSV." at the end of a sentence still
        // passes as a name.
        if (names.contains(w) || isKeyName(w) || isFileName(w))
            continue;
        out << w;
    }
    return out;
}

QStringList latinTextsOf(const QWidget* widget)
{
    QStringList out;
    const QString name = nameOf(widget);
    if (widget->isWindow())
        addIfLatin(out, name + QStringLiteral(" title"), widget->windowTitle());
    // The first matching kind decides. For a line edit only the placeholder counts, since its
    // content is the user's.
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        addIfLatin(out, name, plainText(shownCaption(label->text())));
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        addIfLatin(out, name, shownCaption(button->text()));
    else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        addIfLatin(out, name + QStringLiteral(" placeholder"), edit->placeholderText());
    else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        addIfLatin(out, name, shownCaption(group->title()));
    else if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            addIfLatin(out, name, shownCaption(tabs->tabText(i)));
    } else if (const auto* header = qobject_cast<const QHeaderView*>(widget)) {
        // A header may have no model yet, and then shows no captions.
        if (const QAbstractItemModel* model = header->model()) {
            const int n = header->orientation() == Qt::Horizontal ? model->columnCount(header->rootIndex())
                                                                  : model->rowCount(header->rootIndex());
            // Limited to 200 sections because this runs again at each paint and a table may have
            // very many rows.
            for (int s = 0; s < n && s < 200; ++s) {
                if (!header->isSectionHidden(s))
                    addIfLatin(out, name, model->headerData(s, header->orientation()).toString());
            }
        }
    } else if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
        addIfLatin(out, name, shownCaption(menu->title()));
        for (const QAction* action : menu->actions()) {
            if (action->isVisible() && !action->isSeparator())
                addIfLatin(out, name, shownCaption(action->text()));
        }
    } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        for (int i = 0; i < combo->count() && i < 200; ++i)
            addIfLatin(out, name, combo->itemText(i));
    }
    return out;
}

// The search goes through all levels of children, hidden ones included, so pages not yet opened
// are checked too.
QStringList latinTextsUnder(const QWidget* root)
{
    QStringList out = latinTextsOf(root);
    for (const QWidget* w : root->findChildren<QWidget*>())
        out << latinTextsOf(w);
    return out;
}

void watchForLatinText()
{
    static LatinTextWatch* watch = nullptr;
    // A second filter would only check each widget twice, so later calls do nothing.
    if (watch)
        return;
    watch = new LatinTextWatch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
}

QStringList takeLatinTextSeen()
{
    QStringList out;
    // The swap leaves the shared list empty, so each call returns what was found since the last
    // one. A widget still on screen is reported again at its next paint.
    out.swap(seen());
    return out;
}
