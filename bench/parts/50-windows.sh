#!/usr/bin/env bash
# The Windows program's start under wine against a bare Win32 window, on the wine desktop of the
# end-to-end tests (Xvfb + openbox + a warm wineserver). Needs the windows build
# (make package-windows) beside the default one.
set -euo pipefail
build="$1"
windows=build-windows
echo "## The Windows program under wine: start to window (Xvfb + openbox, wine $(wine --version 2>/dev/null || echo missing))"
echo
bare="$windows/tests/windows_e2e/bare_window.exe"
if [ ! -x "$build/bench/process/quorvel_wine_start_bench" ] || [ ! -f "$windows/quorvel.exe" ] ||
    [ ! -f "$bare" ]; then
    echo "Not measured: no windows build ($windows/quorvel.exe, $bare); run make package-windows."
    exit 0
fi
echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') at commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown), load average $(cut -d' ' -f1-3 /proc/loadavg)."
echo
QUORVEL_BUILD_DIR="$PWD/$windows" /usr/bin/python3 tests/windows_e2e/wine_harness.py run -- \
    "$build/bench/process/quorvel_wine_start_bench" "$windows/quorvel.exe" "$bare" --runs=20
