#!/usr/bin/env bash
# Runs every benchmark part and writes bench/RESULTS.md: the machine first, then one section per
# script in bench/parts/ (in name order). A new measurement is one more script there; it gets the
# build folder as $1 and prints its Markdown section on stdout.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
results=bench/RESULTS.md
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//' || true)

{
    echo "# Benchmark results"
    echo
    echo "- Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo "- Machine: $(nproc) cores, ${cpu:-unknown CPU}, $(uname -sr)"
    # The load the figures were taken under: a shared machine's other work slows both programs
    # of a paired ratio alike, but it widens the interval.
    echo "- Load average (1, 5, 15 min) at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "- Commit: $(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
    echo "- Build: ${build} ($(grep -m1 '^CMAKE_BUILD_TYPE' "${build}/CMakeCache.txt" | cut -d= -f2))"
    for part in bench/parts/*.sh; do
        echo
        bash "$part" "$build"
    done
    echo
    echo "Load average (1, 5, 15 min) at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
} > "$results.new"
mv "$results.new" "$results"
echo "wrote $results"
