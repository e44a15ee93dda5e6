// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArchiveReader.h"

#include "NewFile.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kEndRecordSize = 22;

std::uint32_t le16(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}
std::uint32_t le32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

// ZIP's closing record, found at the very end of a volume.
struct EndRecord {
    std::uint64_t offset = 0; // within its volume
    std::uint32_t entries = 0;
    std::uint32_t directorySize = 0;
    std::uint32_t directoryOffset = 0;
    std::string comment;
};

std::optional<EndRecord> findEndRecord(std::FILE* file, std::uint64_t size)
{
    const std::uint64_t span = std::min<std::uint64_t>(size, kEndRecordSize + 0xffff);
    std::vector<unsigned char> tail(span);
    if (std::fseek(file, static_cast<long>(size - span), SEEK_SET) != 0
        || std::fread(tail.data(), 1, span, file) != span)
        return std::nullopt;
    for (std::uint64_t i = span >= kEndRecordSize ? span - kEndRecordSize + 1 : 0; i-- > 0;) {
        const unsigned char* p = tail.data() + i;
        if (p[0] == 'P' && p[1] == 'K' && p[2] == 5 && p[3] == 6
            && i + kEndRecordSize + le16(p + 20) == span) {
            EndRecord end;
            end.offset = size - span + i;
            end.entries = le16(p + 10);
            end.directorySize = le32(p + 12);
            end.directoryOffset = le32(p + 16);
            end.comment.assign(reinterpret_cast<const char*>(p + kEndRecordSize), le16(p + 20));
            return end;
        }
    }
    return std::nullopt;
}

// The one entry as the central directory describes it.
struct DirectoryEntry {
    std::string name;
    std::uint64_t size = 0; // inflated
};

// A directory of one entry is its fixed header, the name, the extra
// fields and a comment, each at most 64 KiB long.
constexpr std::size_t kDirectoryHeaderSize = 46;
constexpr std::uint64_t kLargestDirectory = kDirectoryHeaderSize + 3 * 0xffff;

std::optional<DirectoryEntry> parseDirectory(const std::vector<unsigned char>& d)
{
    if (d.size() < kDirectoryHeaderSize || d[0] != 'P' || d[1] != 'K' || d[2] != 1 || d[3] != 2)
        return std::nullopt;
    const std::size_t nameSize = le16(&d[28]);
    const std::size_t extraSize = le16(&d[30]);
    if (kDirectoryHeaderSize + nameSize + extraSize + le16(&d[32]) != d.size())
        return std::nullopt;
    DirectoryEntry entry;
    entry.name.assign(reinterpret_cast<const char*>(&d[kDirectoryHeaderSize]), nameSize);
    entry.size = le32(&d[24]);
    if (entry.size != 0xffffffff)
        return entry;
    // The true size is in the 64-bit extension's extra field, first.
    const unsigned char* p = &d[kDirectoryHeaderSize + nameSize];
    for (std::size_t left = extraSize; left >= 4;) {
        const std::size_t fieldSize = le16(p + 2);
        if (fieldSize + 4 > left)
            break;
        if (le16(p) == 1 && fieldSize >= 8) {
            entry.size = le32(p + 4) | (std::uint64_t(le32(p + 8)) << 32);
            return entry;
        }
        p += 4 + fieldSize;
        left -= 4 + fieldSize;
    }
    return std::nullopt;
}

// The volumes of an archive. survey() finds them all before anything is
// extracted: a volume that does not end with the closing record is
// followed by the next one, which is asked for through onNeedDisk, and the
// central directory at the end gives the size the entry must inflate to.
// Then read() gives the volumes as one stream, as libarchive reads it,
// opening the volumes already found without asking again.
class VolumeSource {
public:
    VolumeSource(const ArchiveEvents& events, fs::path archive)
        : m_events(events)
        , m_archive(std::move(archive))
    {
    }
    ~VolumeSource()
    {
        if (m_file)
            std::fclose(m_file);
    }

    std::optional<DirectoryEntry> survey()
    {
        if (!openVolume(1))
            return std::nullopt;
        std::uint64_t before = 0; // bytes of the volumes before the current one
        while (!m_end) {
            if (!m_looksLikeZip) {
                fail(ArchiveFailure::NotAnArchive, "not a ZIP file");
                return std::nullopt;
            }
            before += m_volumeSize;
            if (!advance())
                return std::nullopt;
        }
        const std::uint64_t endPosition = before + m_end->offset;
        if (m_end->entries == 0
            || std::uint64_t(m_end->directoryOffset) + m_end->directorySize != endPosition) {
            fail(ArchiveFailure::NotAnArchive, "damaged central directory");
            return std::nullopt;
        }
        if (m_end->entries != 1) {
            fail(ArchiveFailure::UnexpectedEntry, std::to_string(m_end->entries) + " entries");
            return std::nullopt;
        }
        if (m_end->directorySize > kLargestDirectory) {
            fail(ArchiveFailure::NotAnArchive, "damaged central directory");
            return std::nullopt;
        }
        std::vector<unsigned char> directory(m_end->directorySize);
        if (!readAt(m_end->directoryOffset, directory))
            return std::nullopt;
        std::optional<DirectoryEntry> entry = parseDirectory(directory);
        if (!entry)
            fail(ArchiveFailure::NotAnArchive, "damaged central directory");
        // The stream starts again at the first volume.
        std::fclose(m_file);
        m_file = nullptr;
        if (entry && !openVolume(1))
            return std::nullopt;
        return entry;
    }

    la_ssize_t read(const void** out)
    {
        for (;;) {
            const std::size_t got = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
            if (got > 0) {
                m_streamBytes += got;
                *out = m_buffer.data();
                return static_cast<la_ssize_t>(got);
            }
            if (std::ferror(m_file))
                return fail(ArchiveFailure::CannotRead, std::strerror(errno)), -1;
            if (m_volume >= static_cast<int>(m_sizes.size()))
                return 0;
            if (!advance())
                return -1;
        }
    }

    // Reads whatever libarchive left unread, through the last volume.
    bool drain()
    {
        const void* ignored;
        for (;;) {
            const la_ssize_t got = read(&ignored);
            if (got < 0)
                return false;
            if (got == 0)
                return true;
        }
    }

    const std::optional<EndRecord>& end() const { return m_end; }
    // Bytes of all volumes before the last one's closing record.
    std::uint64_t endRecordPosition() const { return m_streamBytes - m_volumeSize + m_end->offset; }
    int volumes() const { return static_cast<int>(m_sizes.size()); }
    const ArchiveResult& result() const { return m_result; }

private:
    // The next volume: asked for while the survey looks for the end, and
    // again only should its file have gone meanwhile.
    bool advance()
    {
        const int next = m_volume + 1;
        const bool known = next <= static_cast<int>(m_sizes.size());
        for (bool ask = !known;; ask = true) {
            if (ask && (!m_events.onNeedDisk || !m_events.onNeedDisk(next)))
                return fail(ArchiveFailure::VolumeRefused);
            if (fs::exists(volumePath(m_archive, next)))
                break;
        }
        std::fclose(m_file);
        m_file = nullptr;
        if (!openVolume(next))
            return false;
        if (known && m_volumeSize != m_sizes[static_cast<std::size_t>(next - 1)])
            return fail(ArchiveFailure::NotAnArchive, "a volume changed while it was read");
        return true;
    }

    bool openVolume(int volume)
    {
        m_volume = volume;
        m_file = std::fopen(volumePath(m_archive, volume).c_str(), "rb");
        if (!m_file)
            return fail(ArchiveFailure::CannotRead, std::strerror(errno));
        std::error_code ec;
        m_volumeSize = fs::file_size(volumePath(m_archive, volume), ec);
        if (ec)
            return fail(ArchiveFailure::CannotRead, ec.message());
        if (volume > static_cast<int>(m_sizes.size())) {
            m_sizes.push_back(m_volumeSize);
            m_end = findEndRecord(m_file, m_volumeSize);
        }
        if (volume == 1) {
            // Only a file that starts like a ZIP file can have more volumes.
            unsigned char head[4] = {};
            std::rewind(m_file);
            m_looksLikeZip = std::fread(head, 1, 4, m_file) == 4 && head[0] == 'P' && head[1] == 'K'
                && head[2] == 3 && head[3] == 4;
        }
        std::rewind(m_file);
        return true;
    }

    // Fills `out` from `offset` of the volumes joined, all of them found.
    bool readAt(std::uint64_t offset, std::vector<unsigned char>& out)
    {
        std::size_t done = 0;
        for (std::size_t v = 0; v < m_sizes.size() && done < out.size(); ++v) {
            if (offset >= m_sizes[v]) {
                offset -= m_sizes[v];
                continue;
            }
            std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
                std::fopen(volumePath(m_archive, static_cast<int>(v) + 1).c_str(), "rb"), &std::fclose);
            const std::size_t part =
                static_cast<std::size_t>(std::min<std::uint64_t>(out.size() - done, m_sizes[v] - offset));
            if (!file || std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0
                || std::fread(out.data() + done, 1, part, file.get()) != part)
                return fail(ArchiveFailure::CannotRead, "central directory unreadable");
            done += part;
            offset = 0;
        }
        return done == out.size() || fail(ArchiveFailure::NotAnArchive, "damaged central directory");
    }

    bool fail(ArchiveFailure why, std::string detail = {})
    {
        if (m_result.ok())
            m_result = ArchiveResult::fail(why, std::move(detail));
        return false;
    }

    const ArchiveEvents& m_events;
    fs::path m_archive;
    std::FILE* m_file = nullptr;
    std::uint64_t m_volumeSize = 0;
    std::uint64_t m_streamBytes = 0;
    // The sizes of the volumes found; the closing record of the last.
    std::vector<std::uint64_t> m_sizes;
    std::optional<EndRecord> m_end;
    bool m_looksLikeZip = false;
    int m_volume = 0;
    std::array<unsigned char, 256 * 1024> m_buffer {};
    ArchiveResult m_result;
};

la_ssize_t readCallback(struct archive*, void* source, const void** buffer)
{
    return static_cast<VolumeSource*>(source)->read(buffer);
}

struct ArchiveDeleter {
    void operator()(struct archive* a) const { archive_read_free(a); }
};

std::optional<std::uint64_t> folderFreeSpace(const fs::path& folder)
{
    std::error_code ec;
    const fs::space_info space = fs::space(folder, ec);
    if (ec || space.available == static_cast<std::uintmax_t>(-1))
        return std::nullopt;
    return static_cast<std::uint64_t>(space.available);
}

} // namespace

ArchiveReader::ArchiveReader()
    : m_freeSpace(&folderFreeSpace)
{
}

std::optional<std::time_t> ArchiveReader::entryTime(const fs::path& archive, const std::string& entryName)
{
    std::unique_ptr<struct archive, ArchiveDeleter> a(archive_read_new());
    archive_read_support_format_zip_streamable(a.get());
    archive_read_support_filter_none(a.get());
    if (archive_read_open_filename(a.get(), archive.c_str(), 64 * 1024) != ARCHIVE_OK)
        return std::nullopt;
    archive_entry* entry = nullptr;
    if (archive_read_next_header(a.get(), &entry) != ARCHIVE_OK)
        return std::nullopt;
    const char* name = archive_entry_pathname(entry);
    if (!name || entryName != name || !archive_entry_mtime_is_set(entry))
        return std::nullopt;
    return archive_entry_mtime(entry);
}

ArchiveResult ArchiveReader::extract(const fs::path& archive, const std::string& entryName,
                                     const fs::path& target, ArchiveContents* contents)
{
    std::error_code ec;
    if (!fs::is_regular_file(archive, ec))
        return ArchiveResult::fail(ArchiveFailure::CannotRead, "no such archive");

    auto source = std::make_unique<VolumeSource>(events, archive);
    // The size comes from the central directory, before a byte is written:
    // the program's own archives give it nowhere else in advance (their
    // local header leaves it to the data descriptor behind the data).
    const std::optional<DirectoryEntry> listed = source->survey();
    if (!listed)
        return source->result();
    if (listed->name != entryName)
        return ArchiveResult::fail(ArchiveFailure::UnexpectedEntry, listed->name);
    const std::uint64_t declared = listed->size;
    if (declared > m_bound)
        return ArchiveResult::fail(ArchiveFailure::TooLarge);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (const auto free = m_freeSpace ? m_freeSpace(folder) : std::nullopt) {
        const std::uint64_t room = *free > kSpaceMargin ? *free - kSpaceMargin : 0;
        if (declared > room)
            return ArchiveResult::fail(ArchiveFailure::NoSpace,
                                       std::to_string(declared) + " bytes, " + std::to_string(*free)
                                           + " free");
    }

    std::unique_ptr<struct archive, ArchiveDeleter> a(archive_read_new());
    archive_read_support_format_zip_streamable(a.get());
    archive_read_support_filter_none(a.get());

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(nullptr, &std::fclose);
    bool createdTarget = false;
    bool keepTarget = false;
    // Declared before the stream it removes the file of, so the file is
    // closed first.
    struct RemoveOnFailure {
        const fs::path& path;
        const bool& created;
        const bool& keep;
        ~RemoveOnFailure()
        {
            if (created && !keep) {
                std::error_code ignored;
                fs::remove(path, ignored);
            }
        }
    } cleanup { target, createdTarget, keepTarget };
    std::uint64_t written = 0;
    struct ReportWritten {
        ArchiveContents* contents;
        const std::uint64_t& written;
        ~ReportWritten()
        {
            if (contents)
                contents->size = written;
        }
    } reportWritten { contents, written };

    auto failed = [&](ArchiveFailure why) {
        if (!source->result().ok())
            return source->result();
        const char* text = archive_error_string(a.get());
        return ArchiveResult::fail(why, text ? text : "");
    };

    if (archive_read_open(a.get(), source.get(), nullptr, &readCallback, nullptr) != ARCHIVE_OK)
        return failed(ArchiveFailure::NotAnArchive);

    archive_entry* entry = nullptr;
    if (archive_read_next_header(a.get(), &entry) != ARCHIVE_OK)
        return failed(ArchiveFailure::NotAnArchive);
    const char* name = archive_entry_pathname(entry);
    if (!name || entryName != name || archive_entry_filetype(entry) != AE_IFREG)
        return ArchiveResult::fail(ArchiveFailure::UnexpectedEntry, name ? name : "");
    // A local header that gives a size must agree with the directory.
    if (archive_entry_size_is_set(entry) && static_cast<std::uint64_t>(archive_entry_size(entry)) != declared)
        return ArchiveResult::fail(ArchiveFailure::NotAnArchive, "the headers disagree on the size");
    const std::time_t modified = archive_entry_mtime(entry);

    const NewFile created = createNewFile(target, StaleName::Remove);
    if (!created)
        return creationFailure(created, target);
    createdTarget = true;
    out.reset(::fdopen(created.fd, "wb"));
    if (!out) {
        const int err = errno;
        ::close(created.fd);
        return ArchiveResult::fail(ArchiveFailure::CannotWrite, std::strerror(err));
    }

    if (events.onProgress)
        events.onProgress(0);
    int reported = 0;
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const la_ssize_t got = archive_read_data(a.get(), buffer.data(), buffer.size());
        // A CRC or size mismatch comes back as a warning: still refused.
        if (got < 0)
            return failed(ArchiveFailure::NotAnArchive);
        if (got == 0)
            break;
        // Checked before the bytes are written: an entry that lies about its
        // size never fills more than it declared.
        if (written + static_cast<std::uint64_t>(got) > declared)
            return ArchiveResult::fail(ArchiveFailure::NotAnArchive,
                                       "entry inflates beyond its declared size");
        written += static_cast<std::uint64_t>(got);
        if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), out.get())
            != static_cast<std::size_t>(got))
            return ArchiveResult::fail(errno == ENOSPC ? ArchiveFailure::NoSpace
                                                       : ArchiveFailure::CannotWrite,
                                       std::strerror(errno));
        const int percent =
            declared ? static_cast<int>(std::min<std::uint64_t>(99, written * 100 / declared)) : 0;
        if (percent != reported && events.onProgress) {
            reported = percent;
            events.onProgress(percent);
        }
    }
    if (declared != written)
        return ArchiveResult::fail(ArchiveFailure::NotAnArchive, "entry size mismatch");

    const int next = archive_read_next_header(a.get(), &entry);
    if (next == ARCHIVE_OK)
        return ArchiveResult::fail(ArchiveFailure::UnexpectedEntry, archive_entry_pathname(entry) ?: "");
    if (next != ARCHIVE_EOF)
        return failed(ArchiveFailure::NotAnArchive);

    // The rest of the stream is the central directory: read it through the
    // last volume and check that the closing record describes exactly one
    // entry whose directory ends where the record begins. A truncated or
    // patched-together archive fails here.
    if (!source->drain())
        return source->result();
    const auto& end = source->end();
    if (!end || end->entries != 1
        || std::uint64_t(end->directoryOffset) + end->directorySize != source->endRecordPosition())
        return ArchiveResult::fail(ArchiveFailure::NotAnArchive, "damaged central directory");

    bool closed = std::fflush(out.get()) == 0 && ::fsync(fileno(out.get())) == 0;
    closed = std::fclose(out.release()) == 0 && closed;
    if (!closed)
        return ArchiveResult::fail(ArchiveFailure::CannotWrite, std::strerror(errno));
    if (contents) {
        contents->title = end->comment;
        contents->modified = modified;
        contents->size = written;
        contents->volumes = source->volumes();
    }
    keepTarget = true;
    if (events.onProgress)
        events.onProgress(100);
    return {};
}
