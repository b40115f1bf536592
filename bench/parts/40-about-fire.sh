#!/usr/bin/env bash
# The About window's fire, open for 5 s on the offscreen platform: the fire's own cost, with no
# display pacing it (the whole-process part measures it under Xvfb).
set -euo pipefail
echo "## About window: the fire (offscreen)"
echo
echo "Frames drawn per second and the process's CPU share, a core being 100 %, over 5 s with the"
echo "window open."
echo
echo '```'
QT_QPA_PLATFORM=offscreen "$1/bench/quorvel_about_fire_bench" 5 2>&1 | grep -v 'This plugin'
echo '```'
