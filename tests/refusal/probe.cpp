// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled with a logic target's settings by widgets_include_refused: what
// a logic file may include compiles, and each spelling of a Qt Widgets
// header stops the compiler (the plain one last, as not finding it ends
// the compile, hence the order kept from the formatter).
#include <QColor>
#include <QString>

// clang-format off
#include <QtWidgets/QWidget>
#include <QtWidgets>
#include <QWidget>
// clang-format on
