// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Read-only reader of the database files the earlier generation of the
// program kept in FastDB's file format (`Pelorin.mem` before it became an
// SQLite file).
//
// Rules it keeps:
//  - Nothing in the file is trusted: every offset, size and count is checked
//    against the bytes actually there before it is used, so a damaged or
//    hostile file is refused with a FastDbError and never read out of bounds.
//  - Only the last committed state counts (the object index of the current
//    root), whatever the dirty flag says: that is what the old program itself
//    recovered after a crash.
//  - Tables and fields are found by name, offsets are taken from the file's
//    own descriptors, and rows come in the order of each table's row chain
//    (insertion order; object ids are reused and say nothing about order).
//  - Strings are Big5 (code page 950) bytes and are returned as UTF-8.
#include "Records.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

class FastDbError : public std::runtime_error {
public:
    enum class Reason {
        NotFastDb, // the header does not describe a FastDB file
        Unsupported, // a FastDB file of a build the old program never used
        Damaged, // recognised, but its structures do not hold together
        Unreadable, // the file could not be read at all
    };
    FastDbError(Reason reason, const std::string& detail)
        : std::runtime_error(detail)
        , m_reason(reason)
    {
    }
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// One table's rows in chain order, with the object id each row had.
template <class T>
struct LegacyTable {
    std::vector<T> rows;
    std::vector<std::uint32_t> oids;
};

struct LegacyDatabase {
    int majorVersion = 0; // the FastDB version that created the file
    int minorVersion = 0;
    bool dirty = false; // left open by a crash; only committed rows are read
    LegacyTable<Config> configs;
    LegacyTable<MarkRecord> bets;
    LegacyTable<Award> awards;
    LegacyTable<BackupRecord> backups;
};

namespace fastdb {

// Whether the bytes start like a FastDB file: the first page's header checks
// only (flags, version, the current root inside `fileLength`). An SQLite
// file, an empty file or text never passes. `firstPage` may be shorter than
// a page when the file is.
bool looksLikeFastDb(std::span<const std::uint8_t> firstPage, std::uint64_t fileLength);

// Reads the four tables. Throws FastDbError.
LegacyDatabase read(std::span<const std::uint8_t> file);

// A file's bytes, mapped read-only. Only the pages the reader touches are
// read from disk: a large or sparse file (a hostile one may claim 4 GiB of
// holes) costs the memory of the structures its index reaches, not its
// length. The bytes are the file's own: nothing else may change the file
// while it is mapped (the folder lock keeps other copies of the program out).
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::span<const std::uint8_t> bytes() const { return { m_data, m_size }; }

private:
    friend MappedFile loadFile(const std::filesystem::path& path);
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};

// Maps the file and decodes it. Throws FastDbError.
LegacyDatabase readFile(const std::filesystem::path& path);

// The file's bytes, mapped; refuses what is not a regular file and files
// too large for 32-bit offsets. Throws FastDbError.
MappedFile loadFile(const std::filesystem::path& path);

// Code page 950 bytes to UTF-8; a byte sequence that is not CP950 becomes
// U+FFFD so that one bad byte cannot cost the whole record.
std::string decodeCp950(std::span<const std::uint8_t> bytes);

} // namespace fastdb
