// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the program creates every file it writes: exclusively and never
// through a symlink (O_CREAT | O_EXCL | O_NOFOLLOW). A name of the program's
// own left by an interrupted run (a half-written archive, a restore cut
// off) may be removed first when it is a plain file; a symlink at the name
// is never removed, followed or written through: the creation is refused,
// and the caller tells the user. Without this, a link planted at a
// temporary name would have the program write a database or an archive
// into the link's target, wherever it points, and the rename that follows
// would make the final name a link.
#include "orvelError.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

enum class NewFileFailure {
    None,
    Symlink, // a symlink is at the name
    Exists, // something is at the name and may not be replaced
    CannotCreate // the system refused (errno in `error`)
};

enum class StaleName {
    Remove, // a plain file already at the name is left over: remove it
    Keep, // anything at the name makes it taken (NewFileFailure::Exists)
};

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes it now; false when the close itself failed (errno says why),
    // which for a file just written can be the first word of a full disk.
    bool close();

private:
    int m_fd;
};

struct NewFile {
    int fd = -1; // open for writing; the caller closes it
    NewFileFailure failure = NewFileFailure::None;
    int error = 0;

    explicit operator bool() const { return fd >= 0; }
};

NewFile createNewFile(const std::filesystem::path& path, StaleName stale, int mode = 0644);

// Creates the file as above and closes it again, for a library (SQLite)
// that opens it by name afterwards: by the name openByLibrary() gives, with
// the library's own no-follow flag.
NewFileFailure createEmptyFile(const std::filesystem::path& path, StaleName stale, int* error = nullptr);

// The name of a file just created, with the links of its folder's path
// resolved: SQLite's no-follow flag refuses a link anywhere in the name,
// and a temporary folder is often reached through one. The last component,
// the file itself, is left as it is, so a link there is still refused.
std::filesystem::path openByLibrary(const std::filesystem::path& path);

// Writes all `length` bytes to `fd`, again after an interrupted write.
// False with errno set when the system refused (EIO for a write that wrote
// nothing).
bool writeAll(int fd, const void* data, std::size_t length);

// Makes the names in the folder of `file` durable (a rename, a new name):
// without it a power cut after the rename can bring back the old name.
// Best effort: a folder that cannot be opened or synced is left as it is,
// since the file's own bytes were synced already.
void syncFolderOf(const std::filesystem::path& file);

// True when a symlink (dangling or not) is at the name.
bool isSymlinkAt(const std::filesystem::path& path);

// Removes a plain file of the program's own name; a symlink, a folder or
// anything else at the name is left alone. True when a file was removed.
bool removeStaleFile(const std::filesystem::path& path);

// A file system without hard links (FAT, exFAT, some shares) answers link()
// with one of these.
bool noHardLinks(int error);

// A file the program makes or reads beside the database could not be: `file`
// names it, `error` says why (ELOOP: a symbolic link is at the name; EISDIR:
// a folder; ENOSPC: the disk is full; any other errno). The windows word it
// from these two; what() is the same in English for the detail line.
class FileError : public orvelError {
public:
    FileError(std::filesystem::path file, int error, const std::string& what);

    const std::filesystem::path& file() const { return m_file; }
    int error() const { return m_error; }

private:
    std::filesystem::path m_file;
    int m_error;
};

// The FileError for a name createNewFile() refused: ELOOP for a symlink,
// EISDIR for a folder, EEXIST for any other file in the way, else the
// system's errno.
FileError creationError(const NewFile& refused, const std::filesystem::path& path);

// The FileError for something other than a plain file at `path` (a symlink,
// a folder, a device), or nothing when `path` is a plain file or free.
std::optional<FileError> notAPlainFile(const std::filesystem::path& path);
