#!/usr/bin/env bash
# The whole process, start to window to Enter to end, of Quorvel against the bare Qt reference
# program (bench/reference), under an Xvfb with openbox that bench/process starts itself.
set -euo pipefail
build="$1"
echo "## Whole process: start, Enter, end (Xvfb + openbox + session bus)"
echo
echo "exec → mapped runs from fork/exec to the MapNotify of the window's frame on the root window;"
echo "Enter is an XTest key press once the window holds the focus; the first key is taken when the"
echo "whole record is in the save folder; gone is the moment the process has ended (pidfd), after"
echo "which the record's bytes are checked on disk. Every program gets the run's own session bus"
echo "(dbus-daemon --session), as on a desktop. Peak RSS is ru_maxrss"
echo "from wait4, the figure \`/usr/bin/time -v\` reports; idle wake-ups are the context switches of"
echo "all the process's threads while its window sits open."
echo
"$build/bench/process/quorvel_process_bench" "$build/quorvel" \
    "$build/bench/reference/quorvel_reference_app" --runs=15 --idle-seconds=10
