#pragma once
// Small factories for the controls every window builds the same way.
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

inline constexpr int kFormButtonWidth = 75;

// A named push button of fixed width that never takes Enter as the
// dialog's default: Enter belongs to the boxes (a dividend recalculates, a
// typed draw must pass its checks), and a question's No button has the
// focus of its own.
QPushButton* makeFormButton(QWidget* parent, const char* name, const QString& caption,
                            int width = kFormButtonWidth);

// A label, named when the window's design names it.
QLabel* makeFormLabel(QWidget* parent, const QString& text, const char* name = nullptr);
