// SPDX-License-Identifier: GPL-3.0-or-later
#include "FastDbReader.h"

#include "PrizeClasses.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <iconv.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fastdb {
namespace {

using Reason = FastDbError::Reason;

// The object index and every record must start at or beyond this offset, because the first page
// belongs to the header.
constexpr std::uint64_t kPageSize = 4096;
constexpr std::uint64_t kHeaderBytes = 80; // 72 in 2.x files; the rest of page 0 is zeros there
// A set top bit in an object index entry marks the id as free. Without it, the low three bits tell
// what the entry points at: 0 for a record, 1 for a bitmap page.
constexpr std::uint32_t kFreeSlot = 0x80000000u;
constexpr std::uint32_t kFirstUserId = 8194; // ids below are the Metatable and bitmap pages
constexpr std::uint32_t kMetatableId = 1;
constexpr std::uint64_t kRecordHeader = 12; // size, next, prev
// Field descriptors lie back to back at this stride, so with the first at offset 52 the third
// starts at 52 + 2 * 44 = 140.
constexpr std::uint64_t kFieldDescriptor = 44;
constexpr std::uint32_t kModeWideIds = 0x1;
constexpr std::uint32_t kModeWideOffsets = 0x2;

// These numbers are compared directly with the type codes stored in the file, so they must not be
// renumbered.
enum FieldType : std::uint32_t {
    tpBool = 0,
    tpInt1 = 1,
    tpInt2 = 2,
    tpInt4 = 3,
    tpString = 7,
    tpReference = 8,
    tpArray = 9,
    tpStructure = 19,
};

// Being noreturn lets a function such as intAt end a branch here without returning a value.
[[noreturn]] void fail(Reason reason, const std::string& detail)
{
    throw FastDbError(reason, detail);
}

// Meant for content that contradicts itself in a file already taken for FastDB. looksLikeFastDb
// depends on the difference: it answers false for NotFastDb and true for this reason.
[[noreturn]] void damaged(const std::string& detail)
{
    fail(Reason::Damaged, detail);
}

// Little-endian reads with the bounds check in one place: nothing reads a
// byte of the file except through here.
class Bytes {
public:
    // Keeps a view and copies nothing, so the caller's memory must outlive this object and the
    // slices taken from it.
    explicit Bytes(std::span<const std::uint8_t> data)
        : m_data(data)
    {
    }
    std::uint64_t size() const { return m_data.size(); }

    bool fits(std::uint64_t offset, std::uint64_t length) const
    {
        // Subtracting instead of adding offset and length means huge values cannot wrap around,
        // and the first test keeps the subtraction from going below zero. With 100 bytes, offset
        // 96 and length 4 fit (4 <= 4), while offset 97 does not (4 > 3).
        return offset <= size() && length <= size() - offset;
    }
    void require(std::uint64_t offset, std::uint64_t length, const char* what) const
    {
        if (!fits(offset, length))
            damaged(std::string(what) + " lies outside the file");
    }
    std::uint8_t u8(std::uint64_t offset) const
    {
        require(offset, 1, "a byte");
        return m_data[offset];
    }
    std::uint16_t u16(std::uint64_t offset) const
    {
        require(offset, 2, "a 2-byte value");
        // The bytes 34 12 (hex) become 0x1234. Both are promoted to int before the shift, so the
        // high byte is not lost.
        return static_cast<std::uint16_t>(m_data[offset] | (m_data[offset + 1] << 8));
    }
    std::uint32_t u32(std::uint64_t offset) const
    {
        require(offset, 4, "a 4-byte value");
        // Each byte is widened to unsigned before its shift, since a byte of 0x80 or more moved up
        // by 24 would reach the sign bit of an int. Building the value bytewise also makes it
        // independent of the host's byte order and of alignment.
        return static_cast<std::uint32_t>(m_data[offset])
            | (static_cast<std::uint32_t>(m_data[offset + 1]) << 8)
            | (static_cast<std::uint32_t>(m_data[offset + 2]) << 16)
            | (static_cast<std::uint32_t>(m_data[offset + 3]) << 24);
    }
    // Reinterprets the same 32 bits as signed, so FF FF FF FF reads as -1. Offsets are read this
    // way so that the callers can refuse negative ones.
    std::int32_t i32(std::uint64_t offset) const { return static_cast<std::int32_t>(u32(offset)); }
    std::span<const std::uint8_t> slice(std::uint64_t offset, std::uint64_t length) const
    {
        require(offset, length, "a string");
        return m_data.subspan(offset, length);
    }

private:
    std::span<const std::uint8_t> m_data;
};

// One copy of the object index's location: the byte offset where it starts, the number of 4-byte
// entries it has room for, and the limit below which object ids are in use.
struct Root {
    std::uint32_t index = 0;
    std::uint32_t capacity = 0;
    std::uint32_t used = 0;
};

// The file holds two roots and curr selects the one in force. The values are raw until checkHeader
// has passed them.
struct Header {
    std::uint32_t size = 0;
    std::int32_t curr = 0;
    std::int32_t dirty = 0;
    std::int32_t initialized = 0;
    std::array<Root, 2> roots {};
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::uint32_t mode = 0;
};

Header parseHeader(const Bytes& b)
{
    // Tested before any field is read, because a failed read in Bytes would report a short foreign
    // file as Damaged instead of NotFastDb.
    if (b.size() < kHeaderBytes)
        fail(Reason::NotFastDb, "shorter than a header");
    Header h;
    h.size = b.u32(0);
    h.curr = b.i32(4);
    h.dirty = b.i32(8);
    h.initialized = b.i32(12);
    for (int i = 0; i < 2; ++i) {
        // The roots start at 16 and 40. Each has its three values 8 bytes apart, so the second is
        // read at 40, 48 and 56, and the major version follows at 64.
        const std::uint64_t at = 16 + 24 * static_cast<std::uint64_t>(i);
        h.roots[static_cast<std::size_t>(i)] = { b.u32(at), b.u32(at + 8), b.u32(at + 16) };
    }
    h.major = b.i32(64);
    h.minor = b.i32(68);
    h.mode = b.u32(72);
    return h;
}

// The checks that identify the file from its first page. Throws NotFastDb
// for anything that is not FastDB's header, Unsupported for builds the old
// program never used.
void checkHeader(const Header& h, std::uint64_t fileLength)
{
    // The length comes as a separate argument because looksLikeFastDb may hold just the first
    // page, while the limits below concern the whole file.
    if (fileLength < kPageSize)
        fail(Reason::NotFastDb, "shorter than one page");
    if (h.initialized != 1)
        fail(Reason::NotFastDb, "header not marked initialised");
    // Must precede the use of curr as an index into the two roots, both below and in Reader's
    // constructor.
    if (h.curr != 0 && h.curr != 1)
        fail(Reason::NotFastDb, "current root is neither 0 nor 1");
    if (h.dirty != 0 && h.dirty != 1)
        fail(Reason::NotFastDb, "dirty flag is neither 0 nor 1");
    // Accepts 0.0, 2.36 to 2.99 and 3.0 to 3.99.
    const bool knownVersion = (h.major == 0 && h.minor == 0)
        || (h.major == 2 && h.minor >= 36 && h.minor <= 99)
        || (h.major == 3 && h.minor >= 0 && h.minor <= 99);
    if (!knownVersion)
        fail(Reason::NotFastDb, "unknown version " + std::to_string(h.major) + "." + std::to_string(h.minor));
    // Just the current root is checked, and it is also the one Reader goes on to use.
    const Root& r = h.roots[static_cast<std::size_t>(h.curr)];
    if (r.index < kPageSize)
        fail(Reason::NotFastDb, "object index inside the header page");
    if (r.capacity == 0 || r.capacity % 1024 != 0)
        fail(Reason::NotFastDb, "object index capacity is not a multiple of 1024");
    if (r.used < kFirstUserId || r.used > r.capacity)
        fail(Reason::NotFastDb, "object index use count out of range");
    // Computed in 64 bits so the sum cannot wrap. An index at 4096 with 9216 entries ends at 4096
    // + 36864 = 40960, which the file must reach. Passing this puts the entry of every id below
    // the capacity inside the file.
    if (static_cast<std::uint64_t>(r.index) + 4ull * r.capacity > fileLength)
        fail(Reason::NotFastDb, "object index extends past the end of the file");
    // Mode is tested for major version 3 alone, where either flag would make the 4-byte entries
    // and offsets read here the wrong width.
    if (h.major == 3 && (h.mode & (kModeWideIds | kModeWideOffsets)) != 0)
        fail(Reason::Unsupported, "8-byte object ids or offsets");
    // A file marked dirty may disagree with its recorded size and still be read. This comes last,
    // so a file with the wrong length is called damaged only after everything else has identified
    // it as FastDB.
    if (h.dirty == 0 && h.size != fileLength)
        damaged("recorded size " + std::to_string(h.size) + " differs from the file length "
                + std::to_string(fileLength));
}

// Comes from record(), which has checked that the whole range lies in the file. The size includes
// the 12-byte record header.
struct Record {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
};

// The offset counts from the start of the row's record, header included, so a usable one is at
// least 12. It is kept signed and wide so that a negative value survives until locate refuses it.
struct Field {
    std::string name;
    std::uint32_t type = 0;
    std::int64_t offset = 0;
    std::uint32_t size = 0;
};

// What one Metatable row says about a table: its fields, the minimum size of its rows, and the two
// ends and length of its row chain.
struct TableDescriptor {
    std::string name;
    std::vector<Field> fields;
    std::uint32_t fixedSize = 0;
    std::uint32_t nRows = 0;
    std::uint32_t firstRow = 0;
    std::uint32_t lastRow = 0;

    // Returns the first match, or nullptr when the table has no such field. The pointer leads into
    // the fields vector and is good only while that stays unchanged.
    const Field* field(std::string_view fieldName) const
    {
        for (const Field& f : fields)
            if (f.name == fieldName)
                return &f;
        return nullptr;
    }
};

// Turns the bytes of a whole file into a LegacyDatabase. The constructor settles the header and
// current root; read() then goes from the object index to the Metatable, from its rows to the
// table descriptors, and from those to the rows of the four known tables. Object ids are resolved
// through record(), and any inconsistency met on the way throws, so no partial result is returned.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> file)
        : m_bytes(file)
    {
        m_header = parseHeader(m_bytes);
        // Has to run before the next line, which uses curr as an array index.
        checkHeader(m_header, m_bytes.size());
        m_root = m_header.roots[static_cast<std::size_t>(m_header.curr)];
    }

    LegacyDatabase read()
    {
        // Ids 0, 1 and 2 can be looked up without a range check, because checkHeader demands at
        // least 8194 ids in use.
        if (handle(0) != kFreeSlot)
            fail(Reason::NotFastDb, "object id 0 is not the free marker");
        if (!isRecordHandle(handle(kMetatableId)))
            fail(Reason::NotFastDb, "object id 1 is not a record");
        if ((handle(2) & 7u) != 1u)
            fail(Reason::NotFastDb, "object id 2 is not a bitmap page");

        // The Metatable's own fixed size is not known until it has been read, so this first read
        // asks for 48 bytes, the smaller of the two sizes checkMetatable accepts. Later
        // descriptors are held to the size found here.
        const TableDescriptor meta = readDescriptor(kMetatableId, 48);
        // Comes before the walk because readDescriptor uses fixed positions, and this confirms
        // that the file lays out its descriptors that way.
        checkMetatable(meta);

        // An empty optional means the file has no such table; its list in the result then simply
        // stays as it was created.
        std::optional<TableDescriptor> config, mark, award, backup;
        walkChain(meta, [&](std::uint32_t oid, const Record&) {
            TableDescriptor t = readDescriptor(oid, meta.fixedSize);
            std::optional<TableDescriptor>* slot = t.name == "Config" ? &config
                : t.name == "MarkRecord"                              ? &mark
                : t.name == "Award"                                   ? &award
                : t.name == "BackupRecord"                            ? &backup
                                                                      : nullptr;
            // Other tables are skipped, but their descriptor has been parsed by now, so damage in
            // it still refuses the file.
            if (!slot)
                return;
            // Without this the second description would silently replace the first, and the rows
            // of one of them would be lost.
            if (slot->has_value())
                damaged("table " + t.name + " is described twice");
            *slot = std::move(t);
        });

        LegacyDatabase db;
        db.majorVersion = m_header.major;
        db.minorVersion = m_header.minor;
        db.dirty = m_header.dirty != 0;
        if (config)
            readConfigs(*config, db.configs);
        if (mark)
            readBets(*mark, db.bets);
        if (award)
            readAwards(*award, db.awards);
        if (backup)
            readBackups(*backup, db.backups);
        return db;
    }

private:
    // A record's entry is its file offset, a multiple of 8 with the top bit clear: 0x5000
    // qualifies, 0x5001 and 0x80005000 do not.
    static bool isRecordHandle(std::uint32_t h) { return (h & kFreeSlot) == 0 && (h & 7u) == 0; }

    // Does not compare the id with the index size, so callers pass either a small constant or an
    // id already checked against the use count. With the index at 4096, id 8194 is read at 4096 +
    // 4 * 8194 = 36872.
    std::uint32_t handle(std::uint32_t oid) const
    {
        return m_bytes.u32(static_cast<std::uint64_t>(m_root.index) + 4ull * oid);
    }

    // Resolves an object id to a record wholly inside the file, or throws. `what` names the place
    // that held the reference, so the error points to the broken link and not just to the id.
    Record record(std::uint32_t oid, const std::string& what) const
    {
        if (oid == 0 || oid >= m_root.used)
            damaged(what + " refers to object id " + std::to_string(oid) + ", outside the object index");
        const std::uint32_t h = handle(oid);
        if (h & kFreeSlot)
            damaged(what + " refers to free object id " + std::to_string(oid));
        if ((h & 7u) != 0)
            damaged(what + " refers to object id " + std::to_string(oid) + ", which is not a record");
        if (h < kPageSize)
            damaged(what + ": record inside the header page");
        // The size is stored in the record header, so the header must fit before the size can be
        // read and tested in turn.
        if (!m_bytes.fits(h, kRecordHeader))
            damaged(what + ": record header past the end of the file");
        const std::uint32_t size = m_bytes.u32(h);
        if (size < kRecordHeader || !m_bytes.fits(h, size))
            damaged(what + ": record size " + std::to_string(size) + " does not fit the file");
        return { h, size };
    }

    // A varying header's (count, offset) must describe a NUL-terminated
    // string wholly inside the record; `base` is what the offset counts from,
    // relative to the record start.
    std::string varyingString(const Record& rec, std::uint64_t headerAt, std::int64_t base,
                              const std::string& what) const
    {
        // The 8 header bytes must already be known to lie inside the record; only the string they
        // point to is checked against it here.
        const std::uint32_t count = m_bytes.u32(rec.offset + headerAt);
        const std::int64_t start = base + m_bytes.i32(rec.offset + headerAt + 4);
        // The count includes the closing NUL, so even an empty string has a count of 1 and 0 is
        // refused. In a record of 46 bytes, start 40 with count 6 just fits.
        if (count == 0 || start < 0 || static_cast<std::uint64_t>(start) + count > rec.size)
            damaged(what + " lies outside its record");
        const auto bytes = m_bytes.slice(rec.offset + static_cast<std::uint64_t>(start), count);
        if (bytes.back() != 0)
            damaged(what + " is not NUL-terminated");
        // The text ends at the first NUL, so five bytes "abc", NUL, NUL give "abc". The search
        // succeeds because the last byte has just been found to be 0.
        const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t { 0 });
        return { bytes.begin(), end };
    }

    TableDescriptor readDescriptor(std::uint32_t oid, std::uint32_t fixedPart) const
    {
        const Record rec = record(oid, "table descriptor");
        // The fixed positions read below go up to byte 48, so the record must be at least that
        // long; both callers ask for 48 or more.
        if (rec.size < fixedPart)
            damaged("table descriptor shorter than its fixed part");
        TableDescriptor t;
        t.name = varyingString(rec, 12, 0, "table name");
        const std::uint32_t nFields = m_bytes.u32(rec.offset + 20);
        const std::int64_t fieldsAt = m_bytes.i32(rec.offset + 24);
        // The product is taken in 64 bits, so a huge field count cannot wrap to a small size. Five
        // fields at offset 52 end at 52 + 220 = 272, which the record must hold.
        if (fieldsAt < static_cast<std::int64_t>(kRecordHeader)
            || static_cast<std::uint64_t>(fieldsAt) + kFieldDescriptor * nFields > rec.size)
            damaged("field descriptors of table " + t.name + " lie outside its record");
        t.fixedSize = m_bytes.u32(rec.offset + 28);
        t.nRows = m_bytes.u32(rec.offset + 32);
        t.firstRow = m_bytes.u32(rec.offset + 40);
        t.lastRow = m_bytes.u32(rec.offset + 44);
        if (t.fixedSize < kRecordHeader)
            damaged("table " + t.name + " has a fixed part smaller than a record header");
        // Reserved after the bounds check, so a corrupt count cannot ask for more memory than the
        // record's size justifies.
        t.fields.reserve(nFields);
        for (std::uint32_t i = 0; i < nFields; ++i) {
            const std::uint64_t at = static_cast<std::uint64_t>(fieldsAt) + kFieldDescriptor * i;
            Field f;
            // A field name's offset counts from its own descriptor, not from the record, hence
            // `at` as the base. A descriptor at 96 with a stored offset of 300 has its name at
            // 396.
            f.name = varyingString(rec, at, static_cast<std::int64_t>(at), "field name in table " + t.name);
            f.type = m_bytes.u32(rec.offset + at + 24) & 0xFFu; // 3.x keeps index flags above the type
            // Taken as it stands; locate checks position, type and size for the fields that are
            // wanted, so odd values in other fields do not refuse the file.
            f.offset = m_bytes.i32(rec.offset + at + 28);
            f.size = m_bytes.u32(rec.offset + at + 32);
            t.fields.push_back(std::move(f));
        }
        return t;
    }

    // The descriptor layout read above is fixed; the Metatable describes it,
    // so a file whose Metatable says otherwise is a build we cannot read.
    static void checkMetatable(const TableDescriptor& meta)
    {
        // The order matters, as names are compared position by position. The last one may be
        // absent, which gives the 16-field form.
        static constexpr std::array<std::string_view, 17> names { "name",
                                                                  "fields",
                                                                  "fields[]",
                                                                  "fields[].name",
                                                                  "fields[].tableName",
                                                                  "fields[].inverse",
                                                                  "fields[].type",
                                                                  "fields[].offset",
                                                                  "fields[].size",
                                                                  "fields[].hashTable",
                                                                  "fields[].tTree",
                                                                  "fixedSize",
                                                                  "nRows",
                                                                  "nColumns",
                                                                  "firstRow",
                                                                  "lastRow",
                                                                  "count" };
        struct Top {
            std::string_view name;
            std::int64_t offset;
        };
        // These offsets must agree with the positions readDescriptor reads; a change to one needs
        // the same change in the other.
        static constexpr std::array<Top, 7> layout { { { "name", 12 },
                                                       { "fields", 20 },
                                                       { "fixedSize", 28 },
                                                       { "nRows", 32 },
                                                       { "nColumns", 36 },
                                                       { "firstRow", 40 },
                                                       { "lastRow", 44 } } };
        if (meta.name != "Metatable")
            fail(Reason::NotFastDb, "object id 1 is not the Metatable");
        const std::size_t n = meta.fields.size();
        // Also keeps the index into names within its 17 entries in the loop below.
        if (n != 16 && n != 17)
            fail(Reason::Unsupported, "Metatable with " + std::to_string(n) + " fields");
        for (std::size_t i = 0; i < n; ++i)
            if (meta.fields[i].name != names[i])
                fail(Reason::Unsupported, "Metatable field " + meta.fields[i].name + " unexpected");
        for (const Top& top : layout) {
            const Field* f = meta.field(top.name);
            if (!f || f->offset != top.offset)
                fail(Reason::Unsupported, "table descriptor layout differs at " + std::string(top.name));
        }
        // The seventeenth field goes with a fixed part 4 bytes longer: 52 instead of 48.
        if (meta.fixedSize != (n == 17 ? 52u : 48u))
            fail(Reason::Unsupported, "table descriptor size " + std::to_string(meta.fixedSize));
    }

    // Visits a table's rows in chain order: from firstRow along `next`,
    // stopping at lastRow. A crash can leave the committed last row's `next`
    // pointing at an uncommitted row, so `next` past lastRow is never
    // followed. `prev` links, repeated ids and the row count are checked, so
    // cycles and broken links end in an error, never a loop.
    template <class F>
    void walkChain(const TableDescriptor& t, F&& visit) const
    {
        const std::string what = "row chain of " + t.name;
        // An empty table has both ends and the row count at 0. One end alone, or a count without
        // ends, is damage.
        if (t.firstRow == 0 || t.lastRow == 0) {
            if (t.firstRow != 0 || t.lastRow != 0 || t.nRows != 0)
                damaged(what + " is empty but records rows");
            return;
        }
        // One flag for each id in use. record() refuses ids at or above that count, so indexing
        // with an id it has accepted stays in range.
        std::vector<bool> seen(m_root.used, false);
        std::uint32_t previous = 0;
        std::uint32_t oid = t.firstRow;
        std::uint64_t count = 0;
        for (;;) {
            const Record rec = record(oid, what);
            if (seen[oid])
                damaged(what + " visits object id " + std::to_string(oid) + " twice");
            seen[oid] = true;
            // The first row must have a back link of 0 and each later one the id before it. In a
            // chain 9000, 9001 the second row must point back to 9000.
            if (m_bytes.u32(rec.offset + 8) != previous)
                damaged(what + ": back link of object id " + std::to_string(oid) + " is wrong");
            // Counted before the visit, so the visitor is not handed more rows than the table
            // records.
            if (++count > t.nRows)
                damaged(what + " is longer than its row count " + std::to_string(t.nRows));
            // Runs before the test for the last row, so that row is delivered too. Rows may
            // already have been visited when a later link proves broken; the exception then
            // discards what was gathered.
            visit(oid, rec);
            if (oid == t.lastRow)
                break;
            previous = oid;
            oid = m_bytes.u32(rec.offset + 4);
            if (oid == 0)
                damaged(what + " ends before its last row");
        }
        // Catches the opposite case, a last row reached too early.
        if (count != t.nRows)
            damaged(what + " holds " + std::to_string(count) + " rows, not " + std::to_string(t.nRows));
    }

    // Where a wanted field lives in the table's rows; nullopt when the file's
    // descriptor lacks it (the field then keeps its default).
    static std::optional<Field> locate(const TableDescriptor& t, std::string_view name, std::uint32_t type,
                                       std::uint32_t size)
    {
        const Field* f = t.field(name);
        if (!f)
            return std::nullopt;
        const std::string what = t.name + "." + std::string(name);
        // A missing field is tolerated, but one of another type or width is not: its bytes would
        // be read as a wrong value.
        if (f->type != type || f->size != size)
            damaged(what + " has type " + std::to_string(f->type) + " size " + std::to_string(f->size)
                    + ", not the expected " + std::to_string(type) + "/" + std::to_string(size));
        // With a fixed part of 20 bytes, a 4-byte field may start at 16 but not at 17. Together
        // with the row size check in readRows, this keeps each located field inside its row.
        if (f->offset < static_cast<std::int64_t>(kRecordHeader)
            || static_cast<std::uint64_t>(f->offset) + f->size > t.fixedSize)
            damaged(what + " lies outside the table's fixed part");
        return *f;
    }

    // A table's rows with its field positions resolved once.
    template <class T, class Decode>
    void readRows(const TableDescriptor& t, LegacyTable<T>& out, Decode&& decode) const
    {
        walkChain(t, [&](std::uint32_t oid, const Record& rec) {
            if (rec.size < t.fixedSize)
                damaged("a row of " + t.name + " is shorter than the table's fixed part");
            // Rows and ids are appended in step, so oids[i] is the object id of rows[i].
            out.rows.push_back(decode(rec));
            out.oids.push_back(oid);
        });
    }

    // Widens an integer or boolean field to 64 bits, keeping its sign: a 1-byte FF gives -1. The
    // fallback is used only when the table lacks the field, not for odd values in it.
    std::int64_t intAt(const Record& rec, const std::optional<Field>& f, std::int64_t fallback) const
    {
        if (!f)
            return fallback;
        const std::uint64_t at = rec.offset + static_cast<std::uint64_t>(f->offset);
        switch (f->type) {
        case tpInt1:
            return static_cast<std::int8_t>(m_bytes.u8(at));
        case tpInt2:
            return static_cast<std::int16_t>(m_bytes.u16(at));
        case tpInt4:
            return m_bytes.i32(at);
        case tpBool:
            return m_bytes.u8(at) != 0 ? 1 : 0;
        default:
            // Reached only if a field located with a non-integer type is passed in.
            damaged("field " + f->name + " is not an integer");
        }
    }

    std::string stringAt(const Record& rec, const std::optional<Field>& f) const
    {
        if (!f)
            return {};
        // In a row, a string's offset counts from the start of the record, so the base is 0. The
        // terminator is gone before decoding.
        const std::string raw =
            varyingString(rec, static_cast<std::uint64_t>(f->offset), 0, "string " + f->name);
        return decodeCp950(std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()));
    }

    void readConfigs(const TableDescriptor& t, LegacyTable<Config>& out) const
    {
        // The draw number takes 4 bytes in this table but 2 in Award, and locate insists on the
        // exact width.
        const auto no = locate(t, "no", tpInt4, 4);
        const auto date = locate(t, "resultDate.stamp", tpInt4, 4);
        // Each class's dividend from the field the class table names; a
        // class the old files never had reads 0, like a missing field.
        std::array<std::optional<Field>, kPrizeClassCount> g;
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (!kPrizeClassTable[i].legacyField.empty())
                g[i] = locate(t, kPrizeClassTable[i].legacyField, tpInt4, 4);
        }
        readRows(t, out, [&](const Record& rec) {
            Config c;
            c.no = static_cast<std::int32_t>(intAt(rec, no, 0));
            // A missing date becomes kNoDateTime, not 0, which would pass for a stored stamp.
            c.resultDate = intAt(rec, date, kNoDateTime);
            // Entry i of the class table supplies both the old field's name and the member to
            // fill, so g must stay in the same order as that table.
            for (std::size_t i = 0; i < g.size(); ++i)
                c.*kPrizeClassTable[i].configDividend = static_cast<std::int32_t>(intAt(rec, g[i], 0));
            return c;
        });
    }

    void readBets(const TableDescriptor& t, LegacyTable<MarkRecord>& out) const
    {
        std::array<std::optional<Field>, 6> m;
        // Index 0 looks up "m1" and index 5 "m6". Resolving the positions here spares a search by
        // name for each row.
        for (std::size_t i = 0; i < m.size(); ++i)
            m[i] = locate(t, "m" + std::to_string(i + 1), tpInt1, 1);
        readRows(t, out, [&](const Record& rec) {
            SixNumbers numbers {};
            for (std::size_t i = 0; i < m.size(); ++i)
                numbers[i] = static_cast<std::int8_t>(intAt(rec, m[i], 0));
            MarkRecord r;
            r.setNumbers(numbers);
            return r;
        });
    }

    void readAwards(const TableDescriptor& t, LegacyTable<Award>& out) const
    {
        const auto no = locate(t, "no", tpInt2, 2);
        std::array<std::optional<Field>, 7> m;
        for (std::size_t i = 0; i < 6; ++i)
            m[i] = locate(t, "m" + std::to_string(i + 1), tpInt1, 1);
        // The special number takes the slot after the six main ones and is read back below through
        // index kBetSize.
        m[6] = locate(t, "special", tpInt1, 1);
        readRows(t, out, [&](const Record& rec) {
            Award a;
            a.no = static_cast<std::int16_t>(intAt(rec, no, 0));
            SixNumbers numbers {};
            for (std::size_t i = 0; i < numbers.size(); ++i)
                numbers[i] = static_cast<std::int8_t>(intAt(rec, m[i], 0));
            a.setNumbers(numbers);
            a.special = static_cast<std::int8_t>(intAt(rec, m[kBetSize], 0));
            return a;
        });
    }

    void readBackups(const TableDescriptor& t, LegacyTable<BackupRecord>& out) const
    {
        const auto date = locate(t, "lastBackupDate.stamp", tpInt4, 4);
        const auto everytime = locate(t, "everytime", tpBool, 1);
        const auto everyday = locate(t, "everyday", tpBool, 1);
        const auto lastBackup = locate(t, "lastBackup", tpInt1, 1);
        const auto totalBackup = locate(t, "totalBackup", tpInt1, 1);
        // The 8 bytes are the string's count and offset; its characters lie elsewhere in the same
        // record.
        const auto path = locate(t, "path", tpString, 8);
        const auto path2 = locate(t, "path2", tpString, 8);
        const auto backupPath = locate(t, "backupPath", tpBool, 1);
        const auto backupPath2 = locate(t, "backupPath2", tpBool, 1);
        readRows(t, out, [&](const Record& rec) {
            BackupRecord b;
            b.lastBackupDate = intAt(rec, date, kNoDateTime);
            b.everytime = intAt(rec, everytime, 0) != 0;
            b.everyday = intAt(rec, everyday, 0) != 0;
            b.lastBackup = static_cast<std::int8_t>(intAt(rec, lastBackup, 0));
            b.totalBackup = static_cast<std::int8_t>(intAt(rec, totalBackup, 0));
            b.path = stringAt(rec, path);
            b.path2 = stringAt(rec, path2);
            b.backupPath = intAt(rec, backupPath, 0) != 0;
            b.backupPath2 = intAt(rec, backupPath2, 0) != 0;
            return b;
        });
    }

    Bytes m_bytes;
    Header m_header;
    Root m_root;
};

// Owns one iconv descriptor and reuses it, which saves opening a converter for each string. The
// descriptor carries conversion state, so one object must not be used by two threads at once.
class Cp950Decoder {
public:
    // A failed iconv_open leaves -1 in the member. That is not an error here: decode then falls
    // back to ASCII, and the destructor has nothing to close.
    Cp950Decoder()
        : m_cd(iconv_open("UTF-8", "CP950"))
    {
    }
    ~Cp950Decoder()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    // A copy would close the same descriptor a second time.
    Cp950Decoder(const Cp950Decoder&) = delete;
    Cp950Decoder& operator=(const Cp950Decoder&) = delete;

    std::string decode(std::span<const std::uint8_t> bytes)
    {
        // The UTF-8 form of U+FFFD, the replacement character.
        static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
        std::string out;
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            // No CP950 table on this system: keep ASCII, mark the rest.
            for (std::uint8_t c : bytes) {
                // This works byte by byte, so a two-byte character gives two marks, or a mark and
                // a stray ASCII character when its second byte is below 0x80: A4 40 becomes a mark
                // and "@".
                if (c < 0x80)
                    out += static_cast<char>(c);
                else
                    out += kReplacement;
            }
            return out;
        }
        // Returns the descriptor to its initial state, so nothing left over from the previous
        // string affects this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // iconv takes a pointer to non-const input, so it gets a copy.
        std::vector<char> input(bytes.begin(), bytes.end());
        char* in = input.data();
        std::size_t inLeft = input.size();
        std::array<char, 256> buffer;
        while (inLeft > 0) {
            char* outPtr = buffer.data();
            std::size_t outLeft = buffer.size();
            const std::size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            // Appended before the result is examined, because iconv may have converted several
            // characters before it stopped at an error.
            out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
            if (rc != static_cast<std::size_t>(-1))
                continue;
            // The buffer was full. iconv has moved `in` past what it converted, so the next round
            // continues from there with an empty buffer.
            if (errno == E2BIG)
                continue;
            // An invalid or cut-off sequence: one replacement, then go on
            // after its first byte so the next character can still decode.
            out += kReplacement;
            // Each failure consumes one byte, so the loop ends even when nothing in the input can
            // be decoded.
            ++in;
            --inLeft;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t m_cd;
};

} // namespace

// Recognises a file from its header alone; the full read may still refuse it.
bool looksLikeFastDb(std::span<const std::uint8_t> firstPage, std::uint64_t fileLength)
{
    try {
        const Bytes b(firstPage);
        checkHeader(parseHeader(b), fileLength);
        return true;
    } catch (const FastDbError& e) {
        // Damaged and Unsupported still mean FastDB: a clean-marked file with a wrong recorded
        // size gives true, so the caller can go on to read() and get the precise error.
        return e.reason() != Reason::NotFastDb;
    }
}

LegacyDatabase read(std::span<const std::uint8_t> file)
{
    return Reader(file).read();
}

// The source is left null and empty, so its destructor unmaps nothing and each mapping has a
// single owner.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    // Moving an object onto itself would otherwise hand its mapping to `old` and lose it.
    if (this != &other) {
        // Takes over the present mapping and unmaps it at the end of this block, after the new one
        // is in place.
        MappedFile old(std::move(*this));
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

MappedFile::~MappedFile()
{
    // Null for a moved-from object or an empty file, where there is nothing to unmap.
    if (m_data)
        ::munmap(const_cast<std::uint8_t*>(m_data), m_size);
}

MappedFile loadFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(Reason::Unreadable, "cannot open " + path.string() + ": " + std::strerror(errno));
    // Closes the descriptor on every way out, exceptions included. A mapping remains valid after
    // its descriptor is closed.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer { fd };
    struct stat st { };
    // Asked of the open descriptor and not of the path, so the answer concerns the very file that
    // gets mapped. Directories and devices are refused here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        fail(Reason::Unreadable, path.string() + " is not a regular file");
    // Offsets in the file are 32 bits wide: nothing the old program wrote is
    // larger, and nothing larger is mapped.
    if (static_cast<std::uint64_t>(st.st_size) > std::numeric_limits<std::uint32_t>::max())
        fail(Reason::NotFastDb, "larger than 4 GiB");
    MappedFile mapped;
    // mmap rejects a length of 0, so an empty file must leave before the call.
    if (st.st_size == 0)
        return mapped; // nothing to map; the reader refuses it as too short
    void* data = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // mmap reports failure with MAP_FAILED, which is not null. The members are set only after this
    // test, so the destructor cannot try to unmap that value.
    if (data == MAP_FAILED)
        fail(Reason::Unreadable, "cannot read " + path.string() + ": " + std::strerror(errno));
    mapped.m_data = static_cast<const std::uint8_t*>(data);
    mapped.m_size = static_cast<std::size_t>(st.st_size);
    return mapped;
}

LegacyDatabase readFile(const std::filesystem::path& path)
{
    // The mapping must last until read() has returned, since the reader works directly on its
    // bytes.
    const MappedFile file = loadFile(path);
    return read(file.bytes());
}

std::string decodeCp950(std::span<const std::uint8_t> bytes)
{
    // One converter per thread, opened at that thread's first call, so callers need no lock.
    thread_local Cp950Decoder decoder;
    return decoder.decode(bytes);
}

} // namespace fastdb
