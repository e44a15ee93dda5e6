#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks, runs every program and prints one table: each
# scenario's program figure, its reference from the same run and the ratio.
#   bench/run-table.sh                 all programs, 3 repetitions (medians)
#   REPS=1 bench/run-table.sh          quicker, noisier
#   bench/run-table.sh check_bench     only the programs named
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD:-$top/build}
reps=${REPS:-3}

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The programs generate their databases under TMPDIR; keep them in our folder.
export TMPDIR="$work"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

if [ $# -gt 0 ]; then
  programs=("$@")
else
  programs=()
  for p in "$build"/bench/*_bench; do programs+=("$(basename "$p")"); done
fi
results=()
for name in "${programs[@]}"; do
  echo "running $name ..." >&2
  "$build/bench/$name" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/$name.json" --benchmark_out_format=json >/dev/null
  results+=("$work/$name.json")
done

echo "Measured on: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo),"\
     "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(date -u +%Y-%m-%d)"
echo
"$build/bench/pelorin_benchtable" "${results[@]}"
