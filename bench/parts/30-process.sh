#!/usr/bin/env bash
# The whole process, start to window to Enter to end, of Quorvel against the bare Qt reference
# program (bench/reference), under an Xvfb with openbox that bench/process starts itself.
set -euo pipefail
build="$1"
echo "## Whole process: start, Enter, end (Xvfb + openbox)"
echo
echo "exec → mapped runs from fork/exec to the MapNotify of the window's frame on the root window;"
echo "Enter is an XTest key press once the window holds the focus; gone is the moment the process"
echo "has ended (pidfd), after which the record's bytes are checked on disk. Peak RSS is ru_maxrss"
echo "from wait4, the figure \`/usr/bin/time -v\` reports; idle wake-ups are the context switches of"
echo "all the process's threads while its window sits open."
echo
"$build/bench/process/quorvel_process_bench" "$build/quorvel" \
    "$build/bench/reference/quorvel_reference_app" --runs=15 --idle-seconds=10
