#!/bin/sh
# tools/wine-run.sh with a stand-in wine: a program that failed without a word is run once more,
# one that printed something or succeeded is not, and the status and output are the program's.
# Usage: wine_run_test.sh WINE_RUN
set -u
wine_run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# The stand-in: counts its runs in $work/runs; its first argument says how each run ends.
cat > "$work/wine" << STUB
#!/bin/sh
echo run >> "$work/runs"
runs=\$(wc -l < "$work/runs")
case \$1 in
    silent_then_ok) [ "\$runs" -eq 1 ] && exit 3; echo "second run"; exit 0 ;;
    always_silent) exit 4 ;;
    says_and_fails) echo "a word" >&2; exit 5 ;;
    prints_and_fails) echo "a line"; exit 6 ;;
    ok) echo "out"; echo "err" >&2; exit 0 ;;
esac
STUB
chmod +x "$work/wine"

# case, expected status, expected runs, expected stdout, expected stderr (without wine-run's own)
while read -r case status runs stdout stderr; do
    rm -f "$work/runs"
    "$wine_run" "$work/wine" "$case" > "$work/out" 2> "$work/err"
    got=$?
    [ "$got" -eq "$status" ] || fail "$case: status $got, not $status"
    [ "$(wc -l < "$work/runs")" -eq "$runs" ] || fail "$case: $(wc -l < "$work/runs") runs, not $runs"
    [ "$(cat "$work/out")" = "$(printf '%s' "$stdout" | tr _ ' ' | sed 's/^-$//')" ] ||
        fail "$case: stdout '$(cat "$work/out")'"
    [ "$(grep -v '^wine-run:' "$work/err")" = "$(printf '%s' "$stderr" | tr _ ' ' | sed 's/^-$//')" ] ||
        fail "$case: stderr '$(cat "$work/err")'"
    if [ "$runs" -eq 2 ]; then
        grep -q '^wine-run: .*once more' "$work/err" || fail "$case: the second run was not said"
    fi
done << 'CASES'
silent_then_ok 0 2 second_run -
always_silent 4 2 - -
says_and_fails 5 1 - a_word
prints_and_fails 6 1 a_line -
ok 0 1 out err
CASES

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all cases passed"
