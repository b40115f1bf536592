#!/usr/bin/env bash
# The settings store: a one-key write and a note write with a 3 MB note in the file.
set -euo pipefail
echo "## Settings store"
echo
echo '```'
"$1/bench/quorvel_settings_bench" --benchmark_color=false 2>&1
echo '```'
