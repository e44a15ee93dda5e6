// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface is Traditional Chinese: no visible text may carry Latin
// letters except what cannot be said otherwise. The widget test main
// watches every widget as it is shown or painted and fails the running test
// on the first such text, naming the widget and the text.
//
// Allowed: the program's name "Pelorin"; the formats "PDF", "CSV" and "PNG"
// the files are written in; file names and paths (a dot with an extension,
// a slash, or a "*.ext" pattern), since they are the user's or the system's;
// key names ("F1", "Ctrl+S", "Esc") on buttons and menus, since they are
// printed so on the keyboard; a mnemonic letter in parentheses ("(&U)"),
// the Chinese way of marking a menu's access key; and what a message quotes
// in 「」, which is the user's own input given back.
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

// The Latin words of `text` that are none of the allowed ones, in order.
QStringList latinWordsIn(const QString& text);

// "what: text" for each text the widget itself shows (not its children)
// that holds a Latin word: its window title when it is a window, a label's
// text, a button's caption, an edit box's placeholder, a group box's title,
// a tab's text, an item view header's sections, a menu's actions and a combo
// box's items.
QStringList latinTextsOf(const QWidget* widget);

// latinTextsOf for the widget and every descendant, shown or not.
QStringList latinTextsUnder(const QWidget* root);

// Starts watching the application's widgets (installed once by the widget
// test main), and takes what was seen since the last call.
void watchForLatinText();
QStringList takeLatinTextSeen();
