#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, then runs Pelorin or its tests.
#   ./setup.sh run    build and start Pelorin in the current folder
#   ./setup.sh test   build and run every test
#   ./setup.sh package  build the Debian package pelorin_<version>_<arch>.deb
#   ./setup.sh checked  the tests again under AddressSanitizer and UndefinedBehavior-
#                       Sanitizer, then every fuzz target for a bounded time (CI runs it
#                       after the tests; FUZZ_SECONDS sets the time per target)
#   ./setup.sh lint     the style and lint checks CI runs: clang-format over every
#                       source, the developer build (warnings as errors) and
#                       clang-tidy over the logic libraries
#   ./setup.sh packages MODE  print the Debian packages MODE installs, one a line
set -euo pipefail

mode=${1:-run}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="$here/build"

# The Debian packages each mode installs, every one named (apt runs with
# --no-install-recommends, so nothing arrives that is only recommended):
# a machine with just Debian's minbase must have all it needs after this.
# .ci/check-package-lists proves the lists complete against what the builds,
# the tests and the packaging really used; `./setup.sh packages MODE` prints
# a mode's list for it.
packages_for() {
  # Configuring and building build/ (run, test and package all build it):
  # the compiler and tools, Qt with the modules the program uses (Charts'
  # CMake files need OpenGL's, which qt6-base-dev only recommends),
  # SQLiteCpp and SQLite, libarchive and zlib, libcsv (the fields of
  # results files), GoogleTest and Google Benchmark for the tests and
  # benchmarks built beside the program.
  local list=(cmake g++ make qt6-base-dev libqt6opengl6-dev qt6-charts-dev
              libsqlitecpp-dev libsqlite3-dev libarchive-dev zlib1g-dev libcsv-dev
              libgtest-dev libgmock-dev libbenchmark-dev
              # The interface's Chinese font; poppler-utils reads the printed
              # pages back in the tests.
              fonts-arphic-uming poppler-utils)
  # Qt's own texts in Traditional Chinese (file dialogs, the edit boxes'
  # menu, message box buttons): wherever the program or its window tests
  # run, they must read as the user sees them.
  local chinese_qt=qt6-translations-l10n
  case "$1" in
    # The desktop's platform plugin (xcb) comes with libqt6gui6, like the
    # offscreen one the tests use.
    run) list+=("$chinese_qt") ;;
    # cpack's dpkg-shlibdeps (dpkg-dev) and file find the package's
    # dependencies.
    package) list+=(dpkg-dev file) ;;
    # The tests build the package too and check it with lintian,
    # desktop-file-validate and appstreamcli.
    test) list+=("$chinese_qt" dpkg-dev file lintian desktop-file-utils appstream) ;;
    # clang builds the fuzz targets; its runtime brings libFuzzer.
    checked) list+=("$chinese_qt" clang libclang-rt-14-dev) ;;
    # The formatter and the linter (clang-tidy reads the developer build's
    # compile commands; it brings the clang headers it parses with).
    lint) list+=(clang-format clang-tidy) ;;
    *) return 1 ;;
  esac
  printf '%s\n' "${list[@]}"
}

if [ "$mode" = packages ]; then
  packages_for "${2:-}" || { echo "usage: $0 packages run|test|package|checked|lint" >&2; exit 2; }
  exit 0
fi
packages_for "$mode" > /dev/null || { echo "usage: $0 run|test|package|checked|lint" >&2; exit 2; }
mapfile -t packages < <(packages_for "$mode")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "$mode" = lint ]; then
  cd "$here"
  .ci/check-format
  # The developer preset: Debug, every warning an error, compile commands.
  cmake --preset dev
  cmake --build --preset dev -j"$(nproc)"
  .ci/tidy build-dev
  echo "Formatting, warnings and clang-tidy: clean."
  exit 0
fi

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"

case "$mode" in
  run)
    exec "$build/app/pelorin"
    ;;
  test)
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
    ;;
  package)
    cd "$build"
    cpack -G DEB
    ;;
  checked)
    asan="$here/build-asan"
    cmake -S "$here" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORIN_SANITIZE=ON -DPELORIN_BUILD_BENCH=OFF
    cmake --build "$asan" -j"$(nproc)"
    # Packaging a sanitized build proves nothing; its checks run in "test".
    (cd "$asan" && QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure -j"$(nproc)" -E '^package\.')

    fuzz="$here/build-fuzz"
    # binutils' archiver (it comes with g++): with clang, CMake would take
    # LLVM's wherever LLVM happens to be installed, and the same command
    # would build differently from one machine to the next.
    cmake -S "$here" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_AR:FILEPATH="$(command -v ar)" -DCMAKE_RANLIB:FILEPATH="$(command -v ranlib)" \
        -DPELORIN_BUILD_FUZZ=ON -DPELORIN_BUILD_TESTS=OFF -DPELORIN_BUILD_BENCH=OFF
    cmake --build "$fuzz" -j"$(nproc)" --target pelorin_fuzz_targets
    for seeds in "$here"/fuzz/corpus/*/; do
      target=$(basename "$seeds")
      scratch=$(mktemp -d)
      echo "fuzzing $target for ${FUZZ_SECONDS:-60} s"
      # New inputs go to a scratch folder; the kept corpus stays as it is.
      mkdir -p "$fuzz/findings"
      "$fuzz/fuzz/$target" "$scratch" "$seeds" -max_total_time="${FUZZ_SECONDS:-60}" \
          -max_len=131072 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
          -artifact_prefix="$fuzz/findings/$target-"
      rm -rf "$scratch"
    done
    ;;
  *)
    echo "usage: $0 run|test|package|checked|lint" >&2
    exit 2
    ;;
esac
