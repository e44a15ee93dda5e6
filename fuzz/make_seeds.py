#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the fuzz seed corpus.

Old databases: each sample relocated into a compact file (object index right
after the header, sized to what is used, records packed after it), so the
fuzzer starts from complete, valid files of tens of kilobytes instead of
mostly-empty mebibytes.

    fuzz/make_seeds.py tests/data/legacy fuzz/corpus/fastdb_fuzz

Results files: every fixture of the import's tests (its hostile ones
included) that the corpus lacks is copied in as it is. Seeds already there
are kept, also when a fixture of that name has changed since: an older form
is one more shape for the fuzzer to start from.

    fuzz/make_seeds.py tests/fixtures/draws fuzz/corpus/drawfile_fuzz
"""
import pathlib
import shutil
import struct
import sys

PAGE = 4096


def compact(data: bytes) -> bytes:
    curr = struct.unpack_from("<i", data, 4)[0]
    index, _, _, _, used, free_list = struct.unpack_from("<6I", data, 16 + 24 * curr)
    capacity = (used + 1023) // 1024 * 1024
    handles = list(struct.unpack_from("<%dI" % used, data, index))
    body = bytearray()
    start = PAGE + 4 * capacity
    for oid, h in enumerate(handles):
        if h & 0x80000000:
            continue
        kind = h & 7
        if kind == 1:
            handles[oid] = 1  # a bitmap page; only its kind is ever looked at
        elif kind == 0 and h:
            size = struct.unpack_from("<I", data, h)[0]
            handles[oid] = start + len(body)
            body += data[h:h + size]
            body += b"\0" * (-len(body) % 16)
    out = bytearray(data[:PAGE])
    out += struct.pack("<%dI" % used, *handles)
    out += b"\0" * (4 * (capacity - used))
    out += body
    struct.pack_into("<I", out, 0, len(out))
    for r in range(2):
        struct.pack_into("<6I", out, 16 + 24 * r, PAGE, PAGE, capacity, capacity, used, free_list)
    return bytes(out)


def copy_draw_files(src: pathlib.Path, dst: pathlib.Path) -> None:
    for fixture in sorted(p for p in src.rglob("*") if p.is_file()):
        seed = dst / fixture.name
        if seed.exists():
            continue
        shutil.copyfile(fixture, seed)
        print(seed, seed.stat().st_size)


def main(src: str, dst: str) -> None:
    if pathlib.Path(dst).name == "drawfile_fuzz":
        copy_draw_files(pathlib.Path(src), pathlib.Path(dst))
        return
    for sample in sorted(pathlib.Path(src).glob("*.mem")):
        seed = pathlib.Path(dst) / sample.name
        seed.write_bytes(compact(sample.read_bytes()))
        print(seed, seed.stat().st_size)


if __name__ == "__main__":
    main(*sys.argv[1:3])
