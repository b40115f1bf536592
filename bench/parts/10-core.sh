#!/usr/bin/env bash
# The core's Google Benchmark figures: name rule, character filter, the save, the fire step.
set -euo pipefail
echo "## Core"
echo
echo '```'
"$1/bench/quorvel_core_bench" --benchmark_color=false 2>&1
echo '```'
