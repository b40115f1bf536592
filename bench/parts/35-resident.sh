#!/usr/bin/env bash
# The resident instance (quorvel --resident) against cold starts of the bare Qt window and of
# Quorvel, paired and alternating, under an Xvfb with openbox and with xfwm4, and in a headless
# sway; then its idle cost.
set -euo pipefail
build="$1"
echo "## Resident instance: exec → mapped against cold starts (Xvfb + openbox + session bus)"
echo
echo "Each round starts the three once, in an order turned by one each round: the bare Qt window"
echo "cold, \`quorvel\` with no resident instance (the launcher execs quorvel-window) and \`quorvel\`"
echo "with one (the launcher hands the run over). Ratios are taken per round. Enter → exit is the"
echo "launcher's end, 120 ms after the save as always. Wake-ups are the context switches of all the"
echo "resident instance's threads while no window shows; RSS is VmRSS."
echo
"$build/bench/process/quorvel_resident_bench" "$build/quorvel" \
    "$build/bench/reference/quorvel_reference_app" --rounds=30 --activations=10000 --idle-seconds=10
echo
echo "### The same under xfwm4 (idle cost over 100 activations only)"
echo
"$build/bench/process/quorvel_resident_bench" "$build/quorvel" \
    "$build/bench/reference/quorvel_reference_app" --wm=xfwm4 --rounds=30 --activations=100 \
    --idle-seconds=5
echo
echo "### The same in a headless sway (native Wayland)"
echo
echo "Mapped is sway's IPC window event \"new\", sent when the toplevel maps at the commit of its"
echo "first frame; each run is then ended with SIGTERM (passed on by the launcher). sway renders"
echo "with pixman here, in the sandbox of the Wayland tests."
echo
"$(dirname "$0")/../../tests/wayland/run_under_sway.sh" \
    "$build/bench/process/quorvel_sway_resident_bench" "$build/quorvel" \
    "$build/bench/reference/quorvel_reference_app" --rounds=30
