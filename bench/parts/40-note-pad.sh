#!/usr/bin/env bash
# The note pad opened over one-line notes of 64 KB, 1 MB and 3 MB, then Esc.
set -euo pipefail
echo "## Note pad (offscreen)"
echo
echo "Time from the chevron's click to the pad drawn and Esc handled, and of one key typed into"
echo "the open pad until it is drawn again; one run per size."
echo
echo '```'
"$1/bench/quorvel_note_pad_bench" 65536 1048576 3145728 2>&1
echo '```'
