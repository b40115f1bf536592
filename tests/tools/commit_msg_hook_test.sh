#!/bin/sh
# tools/hooks/commit-msg over a table of messages: each row is the verdict, then the message.
#   commit_msg_hook_test.sh HOOK
set -u
hook=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() {
    expected=$1
    label=$2
    printf '%b' "$3" >"$work/message"
    if LC_ALL=C "$hook" "$work/message" 2>"$work/said"; then got=accepted; else got=refused; fi
    if [ "$got" != "$expected" ]; then
        echo "FAIL $label: $got, expected $expected ($(cat "$work/said"))"
        failures=$((failures + 1))
    fi
}

long72=$(printf '%072d' 0)
long73=$(printf '%073d' 0)
wide72=$(python3 -c 'print("ж" * 72, end="")')
check accepted "subject only" 'Say what changed\n'
check accepted "subject and body" 'Say what changed\n\nAnd why it had to.\n'
check accepted "72 characters" "$long72\n"
check accepted "72 Cyrillic letters (144 bytes)" "$wide72\n"
check accepted "git's comment lines" 'Say what changed\n# Please enter the commit message\n'
check refused "73 characters" "$long73\n"
check refused "body without a blank line" 'Say what changed\nand why\n'
check refused "empty" '\n'
check refused "only comments" '# Please enter the commit message\n'
[ "$failures" -eq 0 ] && echo "commit-msg: all cases as expected"
exit "$failures"
