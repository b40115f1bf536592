#!/bin/sh
# Runs quorvel-grab against stand-in tools on a PATH of their own, so no X server or Wayland
# compositor is needed: the stand-in quorvel records the arguments it receives.
# Usage: quorvel_grab_test.sh PATH_TO_QUORVEL_GRAB VERSION
set -u

grab_source=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL [$case_name]: $*"
    failures=$((failures + 1))
}

# The few real tools the script and the stand-ins use; nothing else is on their PATH.
base=$work/base
mkdir -p "$base"
for tool in cat cp rm sleep readlink timeout; do
    ln -s "$(command -v "$tool")" "$base/$tool"
done

# Stand-ins. $STATE holds: title (what the active window is called; absent means no active
# window), selection (what Ctrl+C copies), clipboard (what is on the clipboard now).
# The copy lands only on the third clipboard read after the key, as a slow application's does,
# so a script that does not wait for it starts quorvel with the old clipboard.
stubs=$work/stubs
mkdir -p "$stubs"
cat > "$stubs/xdotool" <<'STUB'
#!/bin/sh
case "$*" in
    "getactivewindow getwindowname")
        [ -f "$STATE/title" ] || exit 1
        cat "$STATE/title"
        ;;
    "key --clearmodifiers ctrl+c")
        : > "$STATE/sent-ctrl-c"
        echo 2 > "$STATE/pending"
        ;;
    *)
        echo "xdotool stand-in: unexpected arguments: $*" >&2
        exit 2
        ;;
esac
STUB
cat > "$stubs/wtype" <<'STUB'
#!/bin/sh
[ "$*" = "-M ctrl c -m ctrl" ] || { echo "wtype stand-in: unexpected arguments: $*" >&2; exit 2; }
: > "$STATE/sent-ctrl-c"
echo 2 > "$STATE/pending"
STUB
# One reader for both sessions; each checks its own arguments.
cat > "$stubs/clipboard-reader" <<'STUB'
#!/bin/sh
if [ -f "$STATE/pending" ]; then
    left=$(cat "$STATE/pending")
    if [ "$left" -le 0 ]; then
        cp "$STATE/selection" "$STATE/clipboard"
        rm "$STATE/pending"
    else
        echo $((left - 1)) > "$STATE/pending"
    fi
fi
[ -f "$STATE/clipboard" ] || exit 1
cat "$STATE/clipboard"
STUB
cat > "$stubs/xclip" <<'STUB'
#!/bin/sh
[ "$*" = "-o -selection clipboard" ] || { echo "xclip stand-in: unexpected arguments: $*" >&2; exit 2; }
exec "${0%/*}/clipboard-reader"
STUB
cat > "$stubs/wl-paste" <<'STUB'
#!/bin/sh
[ "$*" = "--no-newline" ] || { echo "wl-paste stand-in: unexpected arguments: $*" >&2; exit 2; }
exec "${0%/*}/clipboard-reader"
STUB
# quorvel: each argument NUL-terminated, and the clipboard as it was when it started.
cat > "$work/fake-quorvel" <<'STUB'
#!/bin/sh
: > "$STATE/args.$QUORVEL_WHICH"
for arg in "$@"; do
    printf '%s\0' "$arg" >> "$STATE/args.$QUORVEL_WHICH"
done
cp "$STATE/clipboard" "$STATE/clipboard-at-start" 2> /dev/null
exit 0
STUB
chmod +x "$stubs"/* "$work/fake-quorvel"

# A fresh installation folder with quorvel-grab and, unless told otherwise, quorvel beside it.
# Sets: app, STATE.
fresh() {
    run=$work/run.$1
    app=$run/bin
    STATE=$run/state
    mkdir -p "$app" "$STATE"
    cp "$grab_source" "$app/quorvel-grab"
    chmod +x "$app/quorvel-grab"
    cp "$work/fake-quorvel" "$app/quorvel"
    echo "old clipboard" > "$STATE/clipboard"
    echo "new selection" > "$STATE/selection"
}

# Runs quorvel-grab with a clean environment under an English locale (the messages checked
# below are the English ones). $1: the session variables ("x11", "wayland", "none"); $2: the
# PATH; the rest: the command. Output in $run/out, $run/err, status in $status.
grab() {
    session=$1
    path=$2
    shift 2
    set -- "PATH=$path" "STATE=$STATE" QUORVEL_WHICH=beside LANG=en_US.UTF-8 "$@"
    case $session in
        x11) set -- env -i DISPLAY=:97 "$@" ;;
        wayland) set -- env -i WAYLAND_DISPLAY=wayland-97 "$@" ;;
        none) set -- env -i "$@" ;;
    esac
    (cd "$run" && "$@") > "$run/out" 2> "$run/err"
    status=$?
}

expect_args() {
    # $@: the arguments quorvel should have received
    if [ ! -f "$STATE/args.beside" ]; then
        fail "quorvel was not started (status $status, stderr: $(cat "$run/err"))"
        return
    fi
    : > "$STATE/expected"
    for arg in "$@"; do
        printf '%s\0' "$arg" >> "$STATE/expected"
    done
    cmp -s "$STATE/expected" "$STATE/args.beside" ||
        fail "quorvel got other arguments: $(tr '\0' '|' < "$STATE/args.beside")"
}

expect_new_clipboard() {
    [ "$(cat "$STATE/clipboard-at-start" 2> /dev/null)" = "new selection" ] ||
        fail "quorvel started before the copy reached the clipboard"
}

stub_path=$stubs:$base

# Titles that a shell would mangle if the script let one near them.
i=0
while IFS= read -r title; do
    i=$((i + 1))
    case_name="title $i: $title"
    fresh "title$i"
    : > "$run/decoy-a"
    : > "$run/decoy-b"
    printf '%s\n' "$title" > "$STATE/title"
    grab x11 "$stub_path" "$app/quorvel-grab"
    [ "$status" -eq 0 ] || fail "status $status, stderr: $(cat "$run/err")"
    expect_args "$title"
    expect_new_clipboard
    [ -e "$run/pwned" ] && fail "the title was run as a command"
done << 'TITLES'
plain
Report  with   spaces and a trailing space 
it's a "quoted" 'title'
$(touch pwned) and `touch pwned` and ${HOME:-x}
-h
--platform offscreen -style fusion
a;b|c&d>e<f * ? [ab] decoy-*
C:\path\to\n and a tab	here
Заголовок окна — Ёлка
TITLES

case_name="empty title"
fresh empty
: > "$STATE/title"
grab x11 "$stub_path" "$app/quorvel-grab"
expect_args

case_name="no active window"
fresh nowindow
grab x11 "$stub_path" "$app/quorvel-grab"
expect_args
expect_new_clipboard

case_name="clipboard that never changes"
fresh unchanged
echo "old clipboard" > "$STATE/selection"
echo "same" > "$STATE/title"
grab x11 "$stub_path" "$app/quorvel-grab"
expect_args same

case_name="wayland: no title, the clipboard waited for"
fresh wayland
echo "ignored on wayland" > "$STATE/title"
grab wayland "$stub_path" "$app/quorvel-grab"
[ "$status" -eq 0 ] || fail "status $status, stderr: $(cat "$run/err")"
expect_args
expect_new_clipboard

case_name="started through a link from another folder"
fresh link
mkdir -p "$run/elsewhere"
ln -s "$app/quorvel-grab" "$run/elsewhere/grab-link"
echo "linked" > "$STATE/title"
grab x11 "$stub_path" "$run/elsewhere/grab-link"
expect_args linked

case_name="quorvel beside the script wins over the one on PATH"
fresh beside
mkdir -p "$run/onpath"
cp "$work/fake-quorvel" "$run/onpath/quorvel"
# shellcheck disable=SC2016 # the variable's name in the stand-in's text, not its value
sed -i 's/\$QUORVEL_WHICH/onpath/' "$run/onpath/quorvel"
echo "t" > "$STATE/title"
grab x11 "$run/onpath:$stub_path" "$app/quorvel-grab"
expect_args t
[ -f "$STATE/args.onpath" ] && fail "the quorvel on PATH was started"

case_name="quorvel found on PATH when none is beside"
fresh pathonly
rm "$app/quorvel"
mkdir -p "$run/onpath"
cp "$work/fake-quorvel" "$run/onpath/quorvel"
echo "t" > "$STATE/title"
grab x11 "$run/onpath:$stub_path" "$app/quorvel-grab"
expect_args t

# Missing pieces: a message naming what is missing on stderr, a non-zero status, no quorvel.
without() {
    # $1: the tools to leave out, joined by "+"; prints a PATH of stand-ins without them
    only=$work/without-$1
    rm -rf "$only"
    mkdir -p "$only"
    cp "$stubs"/* "$only/"
    for left_out in $(printf '%s\n' "$1" | tr '+' ' '); do
        rm "$only/$left_out"
    done
    printf '%s\n' "$only:$base"
}
while read -r session tool word expected_status; do
    case_name="$session without $tool"
    fresh "missing-$session-$tool"
    echo "t" > "$STATE/title"
    case $tool in
        -) path=$stub_path ;;
        quorvel) path=$stub_path && rm "$app/quorvel" ;;
        *) path=$(without "$tool") ;;
    esac
    grab "$session" "$path" "$app/quorvel-grab"
    [ "$status" -eq "$expected_status" ] || fail "status $status, not $expected_status"
    grep -q -- "$word" "$run/err" || fail "stderr does not mention $word: $(cat "$run/err")"
    [ -s "$run/out" ] && fail "wrote to stdout: $(cat "$run/out")"
    [ -f "$STATE/args.beside" ] && fail "quorvel was started"
done << 'MISSING'
x11 xdotool xdotool 127
x11 xclip xclip 127
wayland wtype wtype 127
wayland wl-paste wl-clipboard 127
x11 quorvel quorvel 127
none - DISPLAY 2
x11 xdotool+wtype neither 127
wayland xdotool+wtype neither 127
MISSING

# The helper's own options. Help, version and mistakes end before anything is touched: no
# Ctrl+C sent, quorvel not started. Only the stand-ins' base tools are on PATH for help and
# version, and no session: they need neither. Columns: session, PATH ("base" or "stubs"), the
# status, the stream that must hold the text, the text; then the arguments.
while read -r session which expected_status stream word args; do
    case_name="options: $args"
    fresh "option-$(printf '%s' "$args" | tr -c 'a-z' '_')"
    echo "t" > "$STATE/title"
    case $which in
        base) path=$base ;;
        *) path=$stub_path ;;
    esac
    # shellcheck disable=SC2086 # the row's arguments, split as written
    grab "$session" "$path" "$app/quorvel-grab" $args
    [ "$status" -eq "$expected_status" ] || fail "status $status, not $expected_status (stderr: $(cat "$run/err"))"
    grep -q -- "$word" "$run/$stream" || fail "$stream does not hold '$word': $(cat "$run/$stream")"
    [ -f "$STATE/sent-ctrl-c" ] && fail "sent Ctrl+C"
    [ -f "$STATE/args.beside" ] && fail "quorvel was started"
done << OPTIONS
none base 0 out Usage:.quorvel-grab --help
none base 0 out Usage:.quorvel-grab -h
x11 stubs 0 out Usage:.quorvel-grab --help
none base 0 out ^quorvel-grab.(Quorvel).$version\$ --version
x11 stubs 2 err --bogus --bogus
x11 stubs 2 err --help -x
x11 stubs 2 err takes.no.arguments extra
x11 stubs 2 err takes.no.arguments -- --help
x11 stubs 2 err takes.no.arguments -- -h
OPTIONS

# The messages' language follows the program's rule: the first of LC_ALL, LC_MESSAGES and LANG
# that is set and not empty names the locale; Russian for "ru" and the C locale (none set
# counts as C), English for every other. Columns: the language; then the variables ("-" for
# none). Both the help (stdout) and a mistake's message (stderr) are checked.
while read -r language variables; do
    case_name="language: $variables"
    fresh "language-$(printf '%s' "$variables" | tr -c 'A-Za-z0-9' '_')"
    [ "$variables" = - ] && variables=
    for option in --help --bogus; do
        # shellcheck disable=SC2086 # the row's variables, split as written
        (cd "$run" && env -i "PATH=$base" $variables "$app/quorvel-grab" "$option") \
            > "$run/out" 2> "$run/err"
        case $language in
            ru) help="^Использование:" mistake="неизвестный параметр" ;;
            *) help="^Usage:" mistake="unknown option" ;;
        esac
        if [ "$option" = --help ]; then
            grep -q -- "$help" "$run/out" ||
                fail "the help is not in $language: $(head -n 1 "$run/out")"
        else
            grep -q -- "$mistake" "$run/err" ||
                fail "the message is not in $language: $(cat "$run/err")"
        fi
    done
done << 'LANGUAGES'
ru LANG=ru_RU.UTF-8
ru LANG=ru
ru LANG=ru_UA.KOI8-U
ru LANG=C
ru LANG=C.UTF-8
ru LANG=POSIX
ru -
ru LANG=
en LANG=en_US.UTF-8
en LANG=de_DE
en LANG=russian
en LC_ALL=en_US.UTF-8 LANG=ru_RU.UTF-8
ru LC_ALL=C LANG=de_DE
ru LC_ALL=ru_RU.UTF-8 LC_MESSAGES=en_US.UTF-8 LANG=en_US.UTF-8
en LC_MESSAGES=de_DE LANG=ru_RU.UTF-8
ru LC_ALL= LC_MESSAGES= LANG=ru_RU.UTF-8
en LC_ALL= LANG=de_DE
LANGUAGES

# "--" alone ends the options and the helper goes on as without it.
case_name="options: --"
fresh option-end
echo "after the options" > "$STATE/title"
grab x11 "$stub_path" "$app/quorvel-grab" --
[ "$status" -eq 0 ] || fail "status $status, stderr: $(cat "$run/err")"
expect_args "after the options"
expect_new_clipboard

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "quorvel-grab ok"
