#!/usr/bin/env bash
# The resident instance (quorvel --resident) against cold starts of the bare Qt window and of
# Quorvel, paired and alternating, under an Xvfb with openbox; then its idle cost.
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
