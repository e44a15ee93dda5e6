// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's reason for a failed file operation (an errno value), in the
// Traditional Chinese the interface speaks: the C library's own texts are
// English whatever the locale.
#include <QString>

QString systemErrorText(int error);

// A file's errorString() (Qt passes the C library's words on) in the same
// Chinese; words it does not recognise are given back as they are.
QString systemErrorText(const QString& systemWords);
