// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawFileRead.h"

#include "NewFile.h"
#include "SystemErrorText.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

DrawFileReadFailure failureOf(DrawFileReadFault fault, int error = 0)
{
    return DrawFileReadFailure { fault, error != 0 ? systemErrorText(error) : QString() };
}

} // namespace

DrawFileReader::~DrawFileReader() = default;

std::optional<DrawFileReadFailure> DrawFileReader::open(const QString& path, qint64 limit)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer, before any check could refuse it.
    auto file = std::make_unique<FileDescriptor>(
        ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    const int fd = file->get();
    if (fd < 0)
        return failureOf(DrawFileReadFault::CannotOpen, errno);
    const auto failed = [](DrawFileReadFault fault, int error = 0) { return failureOf(fault, error); };
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return failed(DrawFileReadFault::CannotRead, errno);
    if (!S_ISREG(st.st_mode))
        return failed(DrawFileReadFault::NotRegularFile);
    if (st.st_size > limit)
        return failed(DrawFileReadFault::TooLarge);
    // A regular file reads the same either way, but some file systems (and
    // mandatory locks) answer a non-blocking read with EAGAIN instead of data.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
        return failed(DrawFileReadFault::CannotRead, errno);
    m_file = std::move(file);
    m_fd = fd;
    m_size = st.st_size;
    m_limit = limit;
    m_done = 0;
    m_failure.reset();
    return std::nullopt;
}

qint64 DrawFileReader::read(char* to, qint64 most)
{
    if (m_failure || m_fd < 0)
        return -1;
    // The size is only a hint (the file may change meanwhile); the limit
    // bounds the read: one byte more than allowed tells it is too large.
    most = std::min(most, m_limit + 1 - m_done);
    for (;;) {
        const ssize_t n = most > 0 ? ::read(m_fd, to, static_cast<std::size_t>(most)) : 0;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_failure = failureOf(DrawFileReadFault::CannotRead, errno);
            return -1;
        }
        m_done += n;
        if (m_done > m_limit) {
            m_failure = failureOf(DrawFileReadFault::TooLarge);
            return -1;
        }
        return n;
    }
}

bool DrawFileReader::rewind()
{
    if (m_failure)
        return false;
    if (::lseek(m_fd, 0, SEEK_SET) != 0) {
        m_failure = failureOf(DrawFileReadFault::CannotRead, errno);
        return false;
    }
    m_done = 0;
    return true;
}

DrawFileBytes readDrawFileBytes(const QString& path, qint64 limit)
{
    DrawFileReader reader;
    if (const auto failure = reader.open(path, limit))
        return { {}, failure };
    QByteArray bytes(static_cast<qsizetype>(std::min(reader.size() + 1, limit + 1)), Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(bytes.size() * 2, limit + 1)));
        const qint64 n = reader.read(bytes.data() + done, bytes.size() - done);
        if (n < 0)
            return { {}, reader.failure() };
        if (n == 0)
            break;
        done += n;
    }
    bytes.resize(static_cast<qsizetype>(done));
    return { bytes, std::nullopt };
}
