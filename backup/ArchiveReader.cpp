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

// The volumes as one stream, as libarchive reads it. A volume that does not
// end with the closing record is followed by the next one, which is asked
// for through onNeedDisk.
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

    bool open() { return openVolume(1); }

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
            if (m_end || !m_looksLikeZip)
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
    int volumes() const { return m_volume; }
    const ArchiveResult& result() const { return m_result; }

private:
    bool advance()
    {
        const int next = m_volume + 1;
        for (;;) {
            if (!m_events.onNeedDisk || !m_events.onNeedDisk(next))
                return fail(ArchiveFailure::VolumeRefused);
            if (fs::exists(volumePath(m_archive, next)))
                break;
        }
        std::fclose(m_file);
        m_file = nullptr;
        return openVolume(next);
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
        if (volume == 1) {
            // Only a file that starts like a ZIP file can have more volumes;
            // anything else is read to its end and refused by libarchive.
            unsigned char head[4] = {};
            m_looksLikeZip = std::fread(head, 1, 4, m_file) == 4 && head[0] == 'P' && head[1] == 'K'
                && head[2] == 3 && head[3] == 4;
        }
        m_end = findEndRecord(m_file, m_volumeSize);
        std::rewind(m_file);
        return true;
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
    if (!source->open())
        return source->result();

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
    const bool sizeKnown = archive_entry_size_is_set(entry) != 0;
    const std::uint64_t declared = sizeKnown ? static_cast<std::uint64_t>(archive_entry_size(entry)) : 0;
    const std::time_t modified = archive_entry_mtime(entry);
    if (declared > m_bound)
        return ArchiveResult::fail(ArchiveFailure::TooLarge);
    // What the entry may take: its declared size, and in any case no more
    // than the folder can hold with room to spare.
    std::uint64_t limit = sizeKnown ? declared : m_bound;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (const auto free = m_freeSpace ? m_freeSpace(folder) : std::nullopt) {
        const std::uint64_t room = *free > kSpaceMargin ? *free - kSpaceMargin : 0;
        if (sizeKnown && declared > room)
            return ArchiveResult::fail(ArchiveFailure::NoSpace,
                                       std::to_string(declared) + " bytes, " + std::to_string(*free)
                                           + " free");
        limit = std::min(limit, room);
    }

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
        if (written + static_cast<std::uint64_t>(got) > limit) {
            if (sizeKnown && written + static_cast<std::uint64_t>(got) > declared)
                return ArchiveResult::fail(ArchiveFailure::NotAnArchive,
                                           "entry inflates beyond its declared size");
            return ArchiveResult::fail(limit < m_bound ? ArchiveFailure::NoSpace : ArchiveFailure::TooLarge);
        }
        written += static_cast<std::uint64_t>(got);
        if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), out.get())
            != static_cast<std::size_t>(got))
            return ArchiveResult::fail(ArchiveFailure::CannotWrite, std::strerror(errno));
        const int percent =
            declared ? static_cast<int>(std::min<std::uint64_t>(99, written * 100 / declared)) : 0;
        if (percent != reported && events.onProgress) {
            reported = percent;
            events.onProgress(percent);
        }
    }
    if (sizeKnown && declared != written)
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
