#!/usr/bin/env bash
# From the key press in the browser to the program's window: the end-to-end cases of the
# keyboard command, repeated, each run on a fresh desktop, profile and page.
set -euo pipefail
build="$1"
runs=5
echo "## From the browser: Alt+Shift+Y to the window (Xvfb + openbox)"
echo
echo "The time from the XTest key press in the browser to the program's window being mapped"
echo "(a loop of single xdotool looks), through the extension's copy, the native host and the program's"
echo "start; $runs runs of each browser's keyboard-command case in build/browser_e2e_tests."
echo
echo "| browser | runs | median ms | min ms | max ms |"
echo "|---|---|---|---|---|"
for browser in Chromium Firefox; do
    times=$("$build/browser_e2e_tests" --gtest_filter="*${browser}Test*Command*" \
        --gtest_repeat="$runs" 2>/dev/null | sed -n 's/^press to window: \([0-9]*\) ms$/\1/p' | sort -n)
    count=$(printf '%s\n' "$times" | grep -c . || true)
    if [ "$count" -eq 0 ]; then
        echo "| $browser | 0 | - | - | - |"
        continue
    fi
    median=$(printf '%s\n' "$times" | sed -n "$(((count + 1) / 2))p")
    echo "| $browser | $count | $median | $(printf '%s\n' "$times" | head -1) | $(printf '%s\n' "$times" | tail -1) |"
done
