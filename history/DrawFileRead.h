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
#include "DrawFileParser.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class FileDescriptor;

// Files above this size are refused: no results file comes near it, and
// reading a wrongly chosen huge file would hold the import for long.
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

// The opened file as parseDrawFile reads it, a piece at a time (and from
// the start again when it asks). A read that fails, or that goes beyond
// the limit, answers -1 and leaves the reason in failure().
class DrawFileReader final : public DrawFileSource {
public:
    DrawFileReader() = default;
    ~DrawFileReader() override;
    DrawFileReader(const DrawFileReader&) = delete;
    DrawFileReader& operator=(const DrawFileReader&) = delete;

    // Opens `path` for reading; the failure when it cannot be read at all.
    std::optional<DrawFileReadFailure> open(const QString& path, qint64 limit = kMaxDrawFileBytes);

    qint64 size() const override { return m_size; }
    qint64 read(char* to, qint64 most) override;
    bool rewind() override;
    const std::optional<DrawFileReadFailure>& failure() const { return m_failure; }

private:
    std::unique_ptr<FileDescriptor> m_file; // closes the file with the reader
    int m_fd = -1; // m_file's, or -1 before a successful open
    qint64 m_size = 0;
    qint64 m_limit = 0;
    qint64 m_done = 0;
    std::optional<DrawFileReadFailure> m_failure;
};

struct DrawFileBytes {
    QByteArray bytes; // empty on failure
    std::optional<DrawFileReadFailure> failure; // none when `bytes` is the whole file
};

// The whole file at once, for callers that want its bytes.
DrawFileBytes readDrawFileBytes(const QString& path, qint64 limit = kMaxDrawFileBytes);
