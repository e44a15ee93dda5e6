// SPDX-License-Identifier: GPL-3.0-or-later
#include "NewFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Creates files under names that must be free, and turns a refusal into an error value the caller
// can throw or show. createNewFile() is the centre: it can clear a plain leftover first, then
// opens exclusively and sorts a refusal into a NewFileFailure plus errno. creationError() takes
// that result and looks at the name again to say what is there. The low-level helpers report
// through their return value and errno, and the FileError builders return their error instead of
// throwing it.
FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileDescriptor::close()
{
    const int fd = m_fd;
    // Forgotten before the close, so the destructor cannot close the same number again, even when
    // this close fails. A second call finds -1 and returns true.
    m_fd = -1;
    return fd < 0 || ::close(fd) == 0;
}

bool writeAll(int fd, const void* data, std::size_t length)
{
    const char* at = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = ::write(fd, at, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        // A write may take only part of the data: if 4 of 10 bytes went out, the next round offers
        // the remaining 6 from offset 4.
        at += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

void syncFolderOf(const std::filesystem::path& file)
{
    // A bare file name has an empty parent path, which open() would refuse, so the current folder
    // is named explicitly.
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

bool isSymlinkAt(const std::filesystem::path& path)
{
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool removeStaleFile(const std::filesystem::path& path)
{
    struct stat st { };
    // lstat() describes the name itself, so a link to a plain file is not S_ISREG here and stays.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return ::unlink(path.c_str()) == 0;
}

NewFile createNewFile(const std::filesystem::path& path, StaleName stale, int mode)
{
    NewFile result;
    if (stale == StaleName::Remove)
        removeStaleFile(path);
    result.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (result.fd >= 0)
        return result;
    // Saved at once, because the lstat() inside isSymlinkAt() may overwrite errno.
    result.error = errno;
    // O_EXCL refuses any existing name, a symlink included (even one that
    // points nowhere), so the reason is read from the name itself.
    if (isSymlinkAt(path))
        result.failure = NewFileFailure::Symlink;
    else if (result.error == EEXIST)
        result.failure = NewFileFailure::Exists;
    else
        result.failure = NewFileFailure::CannotCreate;
    return result;
}

std::filesystem::path openByLibrary(const std::filesystem::path& path)
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::canonical(
        path.has_parent_path() ? path.parent_path() : std::filesystem::path("."), ec);
    return ec ? path : folder / path.filename();
}

NewFileFailure createEmptyFile(const std::filesystem::path& path, StaleName stale, int* error)
{
    const NewFile file = createNewFile(path, stale);
    if (error)
        *error = file.error;
    // NewFile has no destructor, so the descriptor must be closed here or it would leak.
    if (file)
        ::close(file.fd);
    return file.failure;
}

bool noHardLinks(int error)
{
    // ENOTSUP and EOPNOTSUPP are one number on Linux and two on other
    // systems, so both are named.
    // NOLINTBEGIN(misc-redundant-expression)
    return error == EPERM || error == EXDEV || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK
        || error == ENOSYS;
    // NOLINTEND(misc-redundant-expression)
}

// A used-up quota (EDQUOT) counts as a full disk; any other errno becomes Io.
FileError::FileError(std::filesystem::path file, int error, const std::string& what)
    : orvelError(what, error == ENOSPC || error == EDQUOT ? DbErrorKind::Full : DbErrorKind::Io)
    , m_file(std::move(file))
    , m_error(error)
{
}

namespace {

int typeError(const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return ELOOP;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    return EEXIST;
}

FileError inTheWay(const std::filesystem::path& path, int error)
{
    const char* what = error == ELOOP ? " is a symbolic link"
        : error == EISDIR             ? " is a folder"
                                      : " is taken by another file";
    return FileError(path, error, path.string() + what);
}

} // namespace

FileError creationError(const NewFile& refused, const std::filesystem::path& path)
{
    struct stat st { };
    // Exists does not tell a folder from a file, so the type is read now. If the name has vanished
    // meanwhile, a Symlink refusal still reports ELOOP and an Exists one falls through to its
    // saved errno.
    if (refused.failure != NewFileFailure::CannotCreate && ::lstat(path.c_str(), &st) == 0)
        return inTheWay(path, typeError(st));
    if (refused.failure == NewFileFailure::Symlink)
        return inTheWay(path, ELOOP);
    return FileError(path, refused.error,
                     "cannot create " + path.string() + ": " + std::strerror(refused.error));
}

std::optional<FileError> notAPlainFile(const std::filesystem::path& path)
{
    struct stat st { };
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return std::nullopt;
    return inTheWay(path, typeError(st));
}
