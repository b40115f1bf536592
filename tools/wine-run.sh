#!/usr/bin/env bash
# The Windows tests' emulator: runs PROGRAM under wine, its output passed on as it comes. When
# wine fails before the program printed a word (seen once in a parallel run: status non-zero in
# 0.00 s, nothing from wine either, so the program never ran), it is run once more and says so.
# Any result of a program that ran is its own.
#   wine-run.sh WINE PROGRAM [ARGUMENT...]
set -uo pipefail
wine=$1
shift
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
    : > "$out"
    : > "$err"
    "$wine" "$@" > "$out" 2> "$err" < /dev/null &
    program=$!
    # Each tail ends once the program has and it has read what is left.
    tail -n +1 -s 0.05 -f --pid="$program" "$out" &
    to_stdout=$!
    tail -n +1 -s 0.05 -f --pid="$program" "$err" >&2 &
    to_stderr=$!
    wait "$program"
    status=$?
    wait "$to_stdout" "$to_stderr"
    if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ "$attempt" -eq 2 ]; then
        break
    fi
    echo "wine-run: wine ended with status $status before ${1##*/} printed anything;" \
        "running it once more" >&2
done
exit "$status"
