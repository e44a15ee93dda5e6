// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the reader of old database files: any input must end
// in rows or a FastDbError, never a crash, a hang or another exception.
#include "FastDbReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    (void)fastdb::looksLikeFastDb(file.first(std::min<std::size_t>(size, 4096)), size);
    try {
        (void)fastdb::read(file);
    } catch (const FastDbError&) {
    }
    return 0;
}
