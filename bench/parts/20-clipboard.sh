#!/usr/bin/env bash
# The xcb reader against a scripted owner under Xvfb: time from ReadText to the answer on the UI
# thread, and this process's peak resident memory before and after the reads.
set -euo pipefail
echo "## Clipboard reader (xcb, Xvfb)"
echo
echo "Time is ReadText to the answer on the UI thread; 20971520 bytes arrive by INCR in 64 KiB"
echo "chunks. peak_rss_MiB is this process's peak after the benchmark, rss_at_start_MiB its peak"
echo "before the first read: the difference on the 20 MB line is what a 20 MB answer costs."
echo
echo '```'
"$1/bench/quorvel_clipboard_bench" --benchmark_color=false 2>&1
echo '```'
