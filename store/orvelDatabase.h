#pragma once
// The program's one database: the file "<name>.mem" in the folder that was
// current at the first open, in SQLite format.
//
// Rules the windows rely on:
//  - Changes go into one write transaction that the first change opens and
//    commit() ends, so a handler's changes become durable together when it
//    commits and a crash before that loses only that handler's work.
//  - The folder is fixed by the first open; later opens keep it.
//  - Network and optical file systems are refused (open() returns false):
//    a database there is too easily lost or left half-written.
#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using RecordId = std::int64_t;

class orvelDatabase {
public:
    // Returns the file-system type (statfs f_type) of a folder, or nothing
    // when it cannot be determined. Replaceable so tests can pretend to be
    // on a network share.
    using FileSystemProbe = std::function<std::optional<std::int64_t>(const std::filesystem::path&)>;

    static constexpr int kSchemaVersion = 1;

    orvelDatabase();
    ~orvelDatabase();
    orvelDatabase(const orvelDatabase&) = delete;
    orvelDatabase& operator=(const orvelDatabase&) = delete;

    bool open(const std::string& name);
    bool isOpen() const { return m_db != nullptr; }
    // Ends the open write transaction, if any.
    void commit();
    // Drops the open write transaction, if any.
    void rollback();
    // Exclusive access until the next commit(): no other process can read or
    // write the file meanwhile.
    void lock();
    void close();
    // Sets the database file's last-write time to now.
    void stampFileTime();

    const std::string& databaseFolder() const { return m_folder; }
    const std::string& databaseName() const { return m_name; }
    std::filesystem::path filePath() const;

    // For the layer's own cursors and table helpers: opens the write
    // transaction if none is open, then hands out the connection.
    SQLite::Database& forChange();
    SQLite::Database& forRead();
    bool inTransaction() const;

    void setFileSystemProbe(FileSystemProbe probe) { m_probe = std::move(probe); }
    static std::optional<std::int64_t> probeFileSystem(const std::filesystem::path& folder);
    static bool isRefusedFileSystem(std::int64_t fsType);

private:
    void migrate();

    std::unique_ptr<SQLite::Database> m_db;
    std::string m_folder;
    std::string m_name;
    FileSystemProbe m_probe;
};
