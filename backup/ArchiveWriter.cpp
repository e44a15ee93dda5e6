// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArchiveWriter.h"

#include "NewFile.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ZIP's end-of-central-directory record without comment, the last thing
// libarchive writes.
constexpr std::size_t kEndRecordSize = 22;
constexpr unsigned char kEndSignature[4] = { 'P', 'K', 5, 6 };

fs::path partialName(const fs::path& final)
{
    fs::path p = final;
    p += ".partial";
    return p;
}

// The byte stream of the ZIP file, cut into volumes. It holds back the
// last bytes it was given, so that the closing record can receive the
// archive's title as its comment and land whole in the last volume.
class VolumeSink {
public:
    VolumeSink(ArchiveWriter& owner, fs::path archive)
        : m_owner(owner)
        , m_archive(std::move(archive))
    {
    }
    ~VolumeSink()
    {
        closeFile();
        if (!m_committed) {
            std::error_code ec;
            for (const fs::path& p : m_written)
                fs::remove(partialName(p), ec);
        }
    }

    bool open() { return openVolume(1); }

    bool write(const unsigned char* data, std::size_t size)
    {
        if (!m_result.ok())
            return false;
        m_held.insert(m_held.end(), data, data + size);
        if (m_held.size() > kEndRecordSize) {
            const std::size_t pass = m_held.size() - kEndRecordSize;
            if (!put(m_held.data(), pass))
                return false;
            m_held.erase(m_held.begin(), m_held.begin() + static_cast<std::ptrdiff_t>(pass));
        }
        return true;
    }

    // Adds the title to the closing record and writes it, keeping it whole.
    bool finish()
    {
        if (m_held.size() != kEndRecordSize || std::memcmp(m_held.data(), kEndSignature, 4) != 0
            || m_held[20] != 0 || m_held[21] != 0)
            return fail(ArchiveFailure::CannotWrite, "unexpected end of ZIP stream");
        const std::size_t titleSize = std::strlen(kBackupTitle);
        m_held[20] = static_cast<unsigned char>(titleSize & 0xff);
        m_held[21] = static_cast<unsigned char>(titleSize >> 8);
        m_held.insert(m_held.end(), kBackupTitle, kBackupTitle + titleSize);
        const std::uint64_t limit = volumeLimit();
        if (limit != kNoVolumeLimit && m_volumeBytes > 0 && m_volumeBytes + m_held.size() > limit) {
            if (!nextVolume())
                return false;
        }
        if (!put(m_held.data(), m_held.size()))
            return false;
        m_held.clear();
        if (!closeFile())
            return false;
        // Everything is on disk: only now do the final names change.
        for (const fs::path& p : m_written) {
            std::error_code ec;
            fs::rename(partialName(p), p, ec);
            if (ec)
                return fail(ArchiveFailure::CannotWrite, ec.message());
        }
        m_committed = true;
        return true;
    }

    const ArchiveResult& result() const { return m_result; }

private:
    std::uint64_t volumeLimit() const
    {
        const std::uint64_t limit = m_owner.maxSize();
        if (limit == kNoVolumeLimit)
            return limit;
        return std::max(limit, kSmallestVolume);
    }

    bool put(const unsigned char* data, std::size_t size)
    {
        while (size > 0) {
            const std::uint64_t limit = volumeLimit();
            if (limit != kNoVolumeLimit && m_volumeBytes >= limit) {
                if (!nextVolume())
                    return false;
                continue;
            }
            std::size_t chunk = size;
            if (limit != kNoVolumeLimit)
                chunk = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, limit - m_volumeBytes));
            if (std::fwrite(data, 1, chunk, m_file) != chunk)
                return fail(ArchiveFailure::CannotWrite, std::strerror(errno));
            m_volumeBytes += chunk;
            data += chunk;
            size -= chunk;
        }
        return true;
    }

    bool nextVolume()
    {
        if (!closeFile())
            return false;
        const int next = m_volume + 1;
        if (!m_owner.events.onNeedDisk || !m_owner.events.onNeedDisk(next))
            return fail(ArchiveFailure::VolumeRefused);
        return openVolume(next);
    }

    bool openVolume(int volume)
    {
        m_volume = volume;
        const fs::path final = volumePath(m_archive, volume);
        // A partial file left by a cut-off backup is replaced; a link at
        // the name is not followed.
        const NewFile created = createNewFile(partialName(final), StaleName::Remove);
        if (!created) {
            const ArchiveResult why = creationFailure(created, partialName(final));
            return fail(why.failure, why.detail, why.file);
        }
        m_file = ::fdopen(created.fd, "wb");
        if (!m_file) {
            const int err = errno;
            ::close(created.fd);
            std::error_code ignored;
            fs::remove(partialName(final), ignored);
            return fail(ArchiveFailure::CannotWrite, std::strerror(err));
        }
        m_written.push_back(final);
        m_volumeBytes = 0;
        return true;
    }

    bool closeFile()
    {
        if (!m_file)
            return true;
        bool ok = std::fflush(m_file) == 0;
        // A volume that is renamed into place must be on the disk first.
        ok = ok && ::fsync(fileno(m_file)) == 0;
        ok = std::fclose(m_file) == 0 && ok;
        m_file = nullptr;
        return ok || fail(ArchiveFailure::CannotWrite, std::strerror(errno));
    }

    bool fail(ArchiveFailure why, std::string detail = {}, fs::path file = {})
    {
        if (m_result.ok()) {
            m_result = ArchiveResult::fail(why, std::move(detail));
            m_result.file = std::move(file);
        }
        return false;
    }

    ArchiveWriter& m_owner;
    fs::path m_archive;
    std::vector<unsigned char> m_held;
    std::vector<fs::path> m_written;
    std::FILE* m_file = nullptr;
    std::uint64_t m_volumeBytes = 0;
    int m_volume = 0;
    bool m_committed = false;
    ArchiveResult m_result;
};

// A failed sink swallows what follows instead of failing libarchive's
// write: a zip entry abandoned in an error state is freed without ending its
// zlib stream (about 270 KB lost per failed backup). The writer checks the
// sink after each call and closes the archive cleanly itself.
la_ssize_t writeCallback(struct archive*, void* sink, const void* buffer, size_t length)
{
    static_cast<VolumeSink*>(sink)->write(static_cast<const unsigned char*>(buffer), length);
    return static_cast<la_ssize_t>(length);
}

struct ArchiveDeleter {
    void operator()(struct archive* a) const { archive_write_free(a); }
};
struct EntryDeleter {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

} // namespace

ArchiveResult ArchiveWriter::write(const fs::path& source, const std::string& entryName, std::time_t modified,
                                   const fs::path& archive)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(source.c_str(), "rb"), &std::fclose);
    if (!in)
        return ArchiveResult::fail(ArchiveFailure::CannotRead, std::strerror(errno));
    std::error_code ec;
    const std::uint64_t total = fs::file_size(source, ec);
    if (ec)
        return ArchiveResult::fail(ArchiveFailure::CannotRead, ec.message());

    VolumeSink sink(*this, archive);
    if (!sink.open())
        return sink.result();

    std::unique_ptr<struct archive, ArchiveDeleter> a(archive_write_new());
    archive_write_set_format_zip(a.get());
    // Fastest deflate; no padding after the closing record, which must be
    // the last bytes of the stream.
    archive_write_set_options(a.get(), "zip:compression=deflate,zip:compression-level=1");
    archive_write_set_bytes_per_block(a.get(), 64 * 1024);
    archive_write_set_bytes_in_last_block(a.get(), 1);
    auto libraryError = [&] {
        if (!sink.result().ok())
            return sink.result();
        const char* text = archive_error_string(a.get());
        return ArchiveResult::fail(ArchiveFailure::CannotWrite, text ? text : "");
    };
    // Once the entry is begun, a failure closes the archive first, so
    // libarchive ends the entry's zlib stream; the sink has failed or is
    // dropped unfinished, so nothing of it becomes an archive.
    bool entryOpen = false;
    auto fail = [&](ArchiveResult result) {
        if (entryOpen)
            archive_write_close(a.get());
        return result;
    };
    if (archive_write_open2(a.get(), &sink, nullptr, &writeCallback, nullptr, nullptr) != ARCHIVE_OK)
        return libraryError();

    std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    archive_entry_set_pathname(entry.get(), entryName.c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(total));
    archive_entry_set_mtime(entry.get(), modified, 0);
    if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK)
        return libraryError();
    entryOpen = true;
    if (!sink.result().ok())
        return fail(sink.result());

    if (events.onProgress)
        events.onProgress(0);
    std::vector<char> buffer(1 << 20);
    std::uint64_t done = 0;
    int reported = 0;
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (got == 0) {
            if (std::ferror(in.get()))
                return fail(ArchiveResult::fail(ArchiveFailure::CannotRead, std::strerror(errno)));
            break;
        }
        if (archive_write_data(a.get(), buffer.data(), got) != static_cast<la_ssize_t>(got))
            return fail(libraryError());
        if (!sink.result().ok())
            return fail(sink.result());
        done += got;
        // 99 at most until the archive is closed and in place.
        const int percent = total ? static_cast<int>(std::min<std::uint64_t>(99, done * 100 / total)) : 99;
        if (percent != reported && events.onProgress) {
            reported = percent;
            events.onProgress(percent);
        }
    }
    if (done != total)
        return fail(ArchiveResult::fail(ArchiveFailure::CannotRead, "source changed while it was archived"));
    entryOpen = false;
    if (archive_write_close(a.get()) != ARCHIVE_OK || !sink.result().ok())
        return libraryError();
    if (!sink.finish())
        return sink.result();
    if (events.onProgress)
        events.onProgress(100);
    return {};
}
