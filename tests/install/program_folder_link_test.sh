#!/bin/sh
# Starts the program-folder probe through links, as an installed program started from a link
# in ~/bin or /usr/local/bin is, and checks that it finds the folder of the real file, where
# its skin and default save folder live.
# Usage: program_folder_link_test.sh PROBE
set -u

probe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
work=$(cd "$work" && pwd -P)
failures=0

mkdir -p "$work/real" "$work/links" "$work/chain" "$work/other"
cp "$probe" "$work/real/probe"
ln -s ../real/probe "$work/links/probe"
ln -s "$work/links/probe" "$work/chain/probe"

# $1: what the case is; the rest: the command, run from $work/other.
expect_real_folder() {
    what=$1
    shift
    found=$(cd "$work/other" && "$@")
    if [ "$found" != "$work/real" ]; then
        echo "FAIL [$what]: found '$found', not '$work/real'"
        failures=$((failures + 1))
    fi
}

expect_real_folder "started directly" "$work/real/probe"
expect_real_folder "a relative link" "$work/links/probe"
expect_real_folder "a link to a link" "$work/chain/probe"
expect_real_folder "a relative path to a link" ../links/probe
expect_real_folder "a link found on PATH" env PATH="$work/chain" probe

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "program folder ok"
