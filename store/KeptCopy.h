// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The untouched copy of the database kept beside it before a migration
// changes the file in place ("Pelorin.mem.v1"; ".v1.2" and so on when that
// name is taken).
//
//  - The copy is byte for byte and synced, written under "<name>.partial"
//    and only then given its name, so a kept name never holds half a copy.
//  - That name never replaces anything: a hard link where the file system
//    has them; where it has none (FAT, exFAT), the name is first claimed by
//    an exclusive create and the finished copy renamed onto the empty file
//    just claimed.
//  - A plain file at one of the names that holds exactly the file's bytes
//    (the copy of an attempt that failed after it, or was killed in the
//    middle) is the copy: it is used as it is, so retries do not pile up
//    copies nor need the room for another. A second name of the database
//    file itself is not a copy (the migration would change it too).
#include "NewFile.h"

#include <filesystem>
#include <functional>
#include <string>

// link(2), replaceable so tests can be a file system without hard links.
using HardLink = std::function<int(const char* from, const char* to)>;

// Keeps the copy of `file` under "<file><suffix>", "<file><suffix>.2", …
// ".100" and returns its name. Throws FileError: for `file` itself when it
// cannot be read (ELOOP when it is a symbolic link), for the temporary or
// the kept name when the copy cannot be written or named (ENOSPC, ELOOP,
// EISDIR, EEXIST when every name is taken).
std::filesystem::path keepCopyBeside(const std::filesystem::path& file, const std::string& suffix,
                                     const HardLink& link);
