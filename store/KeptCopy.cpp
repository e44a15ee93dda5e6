// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeptCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Highest number tried for a kept name; both the search for an existing copy and the naming of a
// new one stop here.
constexpr int kNames = 100;
// 1 MiB per read, so memory use does not grow with the database. A 2.5 MiB file is compared in
// steps of 1, 1 and 0.5 MiB.
constexpr std::size_t kChunk = std::size_t(1) << 20;

// The first name has no number: with suffix ".v1", n = 1 gives "Pelorin.mem.v1" and n = 2 gives
// "Pelorin.mem.v1.2".
fs::path keptName(const fs::path& file, const std::string& suffix, int n)
{
    return fs::path(file.string() + suffix + (n == 1 ? std::string() : "." + std::to_string(n)));
}

// Reads up to `length` bytes at `offset`; fewer only at the end of the file.
// -1 with errno on failure.
ssize_t readAt(int fd, char* data, std::size_t length, off_t offset)
{
    std::size_t done = 0;
    while (done < length) {
        // pread leaves the descriptor's own position alone, so one open database can be compared
        // with several candidates and then copied, each time from offset 0.
        const ssize_t n = ::pread(fd, data + done, length - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

[[noreturn]] void throwUnreadable(const fs::path& file, int error)
{
    // The opens use O_NOFOLLOW, which reports a symbolic link in the last path component as ELOOP.
    throw FileError(file, error,
                    error == ELOOP ? file.string() + " is a symbolic link"
                                   : "cannot read " + file.string() + ": " + std::strerror(error));
}

// Whether `candidate` is a plain file, not the database file itself under
// another name, holding exactly the bytes of the open database `in`.
bool isCopyOf(int in, const struct stat& source, const fs::path& file, const fs::path& candidate)
{
    struct stat st { };
    // lstat does not follow links, so a symbolic link fails the regular file test. Equal device
    // and inode numbers mean a second name of the database. The size test spares reading files
    // that cannot match.
    if (::lstat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != source.st_size
        || (st.st_dev == source.st_dev && st.st_ino == source.st_ino))
        return false;
    // O_NONBLOCK keeps the open from hanging if a FIFO has taken the name since the lstat.
    const FileDescriptor copy(::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (copy.get() < 0)
        return false;
    std::vector<char> ours(kChunk);
    std::vector<char> theirs(kChunk);
    for (off_t at = 0; at < source.st_size;) {
        const ssize_t a = readAt(in, ours.data(), kChunk, at);
        // A read error on the database ends the whole operation, while one on the candidate (b is
        // -1) only rules that candidate out.
        if (a < 0)
            throwUnreadable(file, errno);
        const ssize_t b = readAt(copy.get(), theirs.data(), kChunk, at);
        // a is 0 when the database has become shorter than `source` says; without this test the
        // loop would never advance.
        if (a == 0 || b != a || std::memcmp(ours.data(), theirs.data(), static_cast<std::size_t>(a)) != 0)
            return false;
        at += a;
    }
    return true;
}

// Writes the whole of `in` into the new file `out`, synced.
void copyInto(int in, const fs::path& file, int out, const fs::path& target)
{
    std::vector<char> buffer(kChunk);
    for (off_t at = 0;;) {
        const ssize_t n = readAt(in, buffer.data(), buffer.size(), at);
        if (n < 0)
            throwUnreadable(file, errno);
        if (n == 0)
            break;
        if (!writeAll(out, buffer.data(), static_cast<std::size_t>(n))) {
            // errno is saved first because building the message may change it.
            const int error = errno;
            throw FileError(target, error, "cannot write " + target.string() + ": " + std::strerror(error));
        }
        at += n;
    }
    if (::fsync(out) != 0) {
        const int error = errno;
        throw FileError(target, error, "cannot write " + target.string() + ": " + std::strerror(error));
    }
}

// Gives the finished copy `temp` a name that did not exist; nothing when
// every name is taken. Throws FileError.
std::optional<fs::path> nameCopy(const fs::path& temp, const fs::path& file, const std::string& suffix,
                                 const HardLink& link)
{
    for (int n = 1; n <= kNames; ++n) {
        const fs::path kept = keptName(file, suffix, n);
        if (link(temp.c_str(), kept.c_str()) == 0) {
            // Both names now lead to the same inode, so dropping the temporary one leaves the data
            // in place.
            removeStaleFile(temp);
            return kept;
        }
        const int error = errno;
        if (error == EEXIST)
            continue;
        if (!noHardLinks(error))
            throw FileError(kept, error,
                            "cannot name the copy " + kept.string() + ": " + std::strerror(error));
        // No hard links here: the exclusive create claims the name, and only
        // the empty file it made is then replaced.
        const NewFile claim = createNewFile(kept, StaleName::Keep);
        if (!claim) {
            if (claim.failure != NewFileFailure::CannotCreate)
                continue; // taken
            throw creationError(claim, kept);
        }
        ::close(claim.fd);
        // rename replaces the claimed empty file in one step and takes the temporary name away
        // with it.
        if (::rename(temp.c_str(), kept.c_str()) != 0) {
            const int renameError = errno;
            ::unlink(kept.c_str());
            throw FileError(kept, renameError,
                            "cannot name the copy " + kept.string() + ": " + std::strerror(renameError));
        }
        return kept;
    }
    return std::nullopt;
}

} // namespace

fs::path keepCopyBeside(const fs::path& file, const std::string& suffix, const HardLink& link)
{
    const FileDescriptor in(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (in.get() < 0)
        throwUnreadable(file, errno);
    struct stat source { };
    if (::fstat(in.get(), &source) != 0)
        throwUnreadable(file, errno);
    // All the names are tried, not just those up to the first gap, so a copy at ".3" is found even
    // when ".2" is missing.
    for (int n = 1; n <= kNames; ++n) {
        const fs::path kept = keptName(file, suffix, n);
        if (isCopyOf(in.get(), source, file, kept))
            return kept;
    }

    const fs::path temp(file.string() + suffix + ".partial");
    const NewFile created = createNewFile(temp, StaleName::Remove);
    // This throws before the try block, so whatever blocked the temporary name is not removed by
    // the handler below.
    if (!created)
        throw creationError(created, temp);
    FileDescriptor out(created.fd);
    std::optional<fs::path> kept;
    try {
        copyInto(in.get(), file, out.get(), temp);
        // Closed explicitly because close can still report a write error, which must surface
        // before the copy gets its final name.
        if (!out.close()) {
            const int error = errno;
            throw FileError(temp, error, "cannot write " + temp.string() + ": " + std::strerror(error));
        }
        kept = nameCopy(temp, file, suffix, link);
    } catch (...) {
        removeStaleFile(temp);
        throw;
    }
    // Running out of names is a plain return, not an exception, so the temporary file has to be
    // removed here too.
    if (!kept) {
        removeStaleFile(temp);
        const fs::path last = keptName(file, suffix, kNames);
        throw FileError(last, EEXIST, "no free name to keep a copy of " + file.string() + " under");
    }
    syncFolderOf(*kept); // the copy's name is durable before the file changes
    return *kept;
}
