// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the bytes of a results file chosen for "匯入", bounded in time and
// size whatever the path names.
//
// Only a regular file is read. A device such as /dev/zero never ends and a
// FIFO blocks until some other program writes to it, so either would
// freeze the window. The file is opened non-blocking (so a FIFO cannot hold
// up the open itself) and the type is checked on the opened descriptor, so
// the path cannot be swapped for something else between the check and the
// read. At most `limit` + 1 bytes are read: one byte more than allowed is
// enough to know the file is too large, also when it grew after the open.
#include <QByteArray>
#include <QString>

#include <optional>

// Files above this size are refused: no results file comes near it, and
// reading a wrongly chosen huge file would freeze the window.
inline constexpr qint64 kMaxDrawFileBytes = 64 * 1024 * 1024;

enum class DrawFileReadFault {
    CannotOpen, // the system's reason in `detail`
    NotRegularFile, // a folder, device, FIFO, socket...
    TooLarge, // more than the limit
    CannotRead, // the system's reason in `detail`
};

struct DrawFileReadFailure {
    DrawFileReadFault fault = DrawFileReadFault::CannotOpen;
    QString detail;
};

struct DrawFileBytes {
    QByteArray bytes; // empty on failure
    std::optional<DrawFileReadFailure> failure; // none when `bytes` is the whole file
};

DrawFileBytes readDrawFileBytes(const QString& path, qint64 limit = kMaxDrawFileBytes);
