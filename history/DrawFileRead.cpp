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

DrawFileBytes failed(DrawFileReadFault fault, int error = 0)
{
    return { {}, DrawFileReadFailure { fault, error != 0 ? systemErrorText(error) : QString() } };
}

} // namespace

DrawFileBytes readDrawFileBytes(const QString& path, qint64 limit)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer, before any check could refuse it.
    const FileDescriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return failed(DrawFileReadFault::CannotOpen, errno);
    struct stat st { };
    if (::fstat(fd.get(), &st) != 0)
        return failed(DrawFileReadFault::CannotRead, errno);
    if (!S_ISREG(st.st_mode))
        return failed(DrawFileReadFault::NotRegularFile);
    if (st.st_size > limit)
        return failed(DrawFileReadFault::TooLarge);
    // A regular file reads the same either way, but some file systems (and
    // mandatory locks) answer a non-blocking read with EAGAIN instead of data.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags == -1 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) == -1)
        return failed(DrawFileReadFault::CannotRead, errno);

    // The size is only a hint (the file may change meanwhile); the limit
    // bounds the read.
    const qint64 most = limit + 1;
    QByteArray bytes(static_cast<qsizetype>(std::min<qint64>(st.st_size + 1, most)), Qt::Uninitialized);
    qint64 done = 0;
    while (done < most) {
        if (done == bytes.size())
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(bytes.size() * 2, most)));
        const ssize_t n =
            ::read(fd.get(), bytes.data() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(DrawFileReadFault::CannotRead, errno);
        if (n == 0)
            break;
        done += n;
    }
    if (done > limit)
        return failed(DrawFileReadFault::TooLarge);
    bytes.resize(static_cast<qsizetype>(done));
    return { bytes, std::nullopt };
}
