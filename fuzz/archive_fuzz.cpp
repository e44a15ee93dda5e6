// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the reader of backup archives: any input must end in
// the one database file extracted or a refusal, never a crash, a hang, a
// file written outside the target, or an entry inflated past the bound.
#include "ArchiveReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace {

const std::filesystem::path& scratch()
{
    static const std::filesystem::path folder = [] {
        auto f =
            std::filesystem::temp_directory_path() / ("pelorin-archive-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto archive = scratch() / "input.mbf";
    const auto target = scratch() / "out" / "Pelorin.mem";
    std::filesystem::create_directories(target.parent_path());
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ArchiveReader reader;
    reader.setSizeBound(4u << 20);
    reader.events.onNeedDisk = [](int) { return false; }; // one volume only
    ArchiveContents contents;
    const ArchiveResult result = reader.extract(archive, "Pelorin.mem", target, &contents);
    if (result.ok() && contents.size > (4u << 20))
        throw std::logic_error("an entry inflated past the bound");
    // Nothing but the target may ever appear in its folder.
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
        if (entry.path() != target)
            throw std::logic_error("the reader wrote " + entry.path().string());
    std::filesystem::remove(target);
    return 0;
}
