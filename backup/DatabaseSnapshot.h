// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A consistent copy of the open database, made with SQLite's online backup
// API through the program's own connection while it holds the file locked
// against writers (holdReadLock): no process can change the file meanwhile,
// and the copy is a database at rest (no journal), never a copy of the
// live file's bytes.
#include <filesystem>
#include <functional>

class orvelDatabase;

// Opens a read transaction and takes the file's shared lock: no process can
// commit a change until the next commit() ends the transaction.
void holdReadLock(orvelDatabase& db);

// Copies the database into `target` (created or replaced). `step` is called
// between chunks with the share done (0–100), so a window keeps painting.
// Throws orvelError on failure; `target` is then removed.
void takeSnapshot(orvelDatabase& db, const std::filesystem::path& target,
                  const std::function<void(int percent)>& step = {});
