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
for tool in cat cp rm sleep readlink timeout date wc head tail od tr sed grep awk mv; do
    ln -s "$(command -v "$tool")" "$base/$tool"
done

# Stand-ins. $STATE holds: title (what the active window is called; absent means no active
# window), class (the active window's class), selection (what Ctrl+C copies), clipboard (what
# is on the clipboard now), primary (the text selected now), reads (one line per clipboard read).
# The copy lands only on the third clipboard read after the key, as a slow application's does,
# so a script that does not wait for it starts quorvel with the old clipboard.
stubs=$work/stubs
mkdir -p "$stubs"
cat > "$stubs/xdotool" <<'STUB'
#!/bin/sh
case "$*" in
    getactivewindow)
        [ -f "$STATE/title" ] || exit 1
        echo 4194316
        ;;
    "getwindowname 4194316")
        cat "$STATE/title"
        ;;
    "search --class --classname "*)
        # As xdotool: every window whose class matches the pattern, whole and without case.
        [ -f "$STATE/class" ] && grep -Eiq -- "$4" "$STATE/class" && echo 4194316
        exit 0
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
# GNOME and KDE refuse a virtual keyboard: wtype fails.
[ -f "$STATE/refuse-keys" ] && { echo "Compositor does not support the virtual keyboard protocol" >&2; exit 1; }
: > "$STATE/sent-ctrl-c"
echo 2 > "$STATE/pending"
STUB
# One reader for both sessions; each checks its own arguments.
cat > "$stubs/clipboard-reader" <<'STUB'
#!/bin/sh
echo read >> "$STATE/reads"
# A hung owner: the read never ends.
[ -f "$STATE/hung" ] && exec sleep 300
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
if [ "$*" = "--primary --no-newline" ]; then
    [ -f "$STATE/primary" ] || exit 1
    exec cat "$STATE/primary"
fi
[ "$*" = "--no-newline" ] || { echo "wl-paste stand-in: unexpected arguments: $*" >&2; exit 2; }
exec "${0%/*}/clipboard-reader"
STUB
# sway's tree, as swaymsg prints it, with the focused window of $STATE/sway-tree.
cat > "$stubs/swaymsg" <<'STUB'
#!/bin/sh
[ "$*" = "-t get_tree" ] || { echo "swaymsg stand-in: unexpected arguments: $*" >&2; exit 2; }
exec cat "$STATE/sway-tree"
STUB
# notify-send: its arguments, NUL-terminated, and the action the user picks ($STATE/pick).
cat > "$stubs/notify-send" <<'STUB'
#!/bin/sh
for arg in "$@"; do
    printf '%s\0' "$arg" >> "$STATE/notified"
done
cat "$STATE/pick" 2> /dev/null
STUB
cat > "$stubs/xdg-open" <<'STUB'
#!/bin/sh
printf '%s\n' "$*" > "$STATE/opened.tmp" && mv "$STATE/opened.tmp" "$STATE/opened"
STUB
# quorvel: each argument NUL-terminated, the selection it was told to read, and the clipboard
# as it was when it started. It says where it saved, as quorvel does, when $STATE/saves names it.
cat > "$work/fake-quorvel" <<'STUB'
#!/bin/sh
: > "$STATE/args.$QUORVEL_WHICH"
for arg in "$@"; do
    printf '%s\0' "$arg" >> "$STATE/args.$QUORVEL_WHICH"
done
printf '%s' "${QUORVEL_SELECTION:-}" > "$STATE/selection-read"
cp "$STATE/clipboard" "$STATE/clipboard-at-start" 2> /dev/null
[ -f "$STATE/saves" ] && cat "$STATE/saves"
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
x11 stubs 2 err takes.no.arguments --primary extra
x11 stubs 2 err --bogus --notify --bogus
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

expect_selection() {
    # $1: the selection quorvel was told to read ("" for the clipboard)
    [ "$(cat "$STATE/selection-read" 2> /dev/null)" = "$1" ] ||
        fail "quorvel was told to read '$(cat "$STATE/selection-read" 2> /dev/null)', not '$1'"
}

# Where Ctrl+C must not go or cannot: the primary selection instead, told to quorvel in its
# environment, and no key typed. Columns: session, what is set up (class:NAME for the active
# window's class, terminals:NAME for a line of the user's terminal file, refuse for a compositor
# that refuses the key, primary for a text selected now, tree:APP for sway's focused window),
# joined by "+"; whether Ctrl+C is sent; the selection read; the arguments.
while read -r session setup sends selection args; do
    case_name="primary: $session $setup $args"
    fresh "primary-$(printf '%s' "$session$setup$args" | tr -c 'A-Za-z0-9' '_')"
    echo "the title" > "$STATE/title"
    echo "selected now" > "$STATE/primary"
    extra=
    for item in $(printf '%s\n' "$setup" | tr '+' ' '); do
        case $item in
            class:*) printf '%s\n' "${item#class:}" > "$STATE/class" ;;
            terminals:*)
                mkdir -p "$run/config/Quorvel"
                printf '# mine\n\n  %s  \n' "${item#terminals:}" > "$run/config/Quorvel/terminals"
                ;;
            refuse) : > "$STATE/refuse-keys" ;;
            noprimary) rm "$STATE/primary" ;;
            tree:*)
                cat > "$STATE/sway-tree" << TREE
{
  "nodes": [
    {
      "id": 4,
      "focused": true,
      "name": "sway \"title\"",
      "app_id": "${item#tree:}",
      "nodes": []
    }
  ]
}
TREE
                extra="SWAYSOCK=$run/sway.sock"
                ;;
            -) ;;
        esac
    done
    [ "$selection" = - ] && selection=
    # shellcheck disable=SC2086 # the row's arguments, split as written
    grab "$session" "$stub_path" XDG_CONFIG_HOME="$run/config" $extra "$app/quorvel-grab" $args
    [ "$status" -eq 0 ] || fail "status $status, stderr: $(cat "$run/err")"
    expect_selection "$selection"
    if [ "$sends" = yes ]; then
        [ -f "$STATE/sent-ctrl-c" ] || fail "sent no Ctrl+C"
    else
        [ -f "$STATE/sent-ctrl-c" ] && fail "sent Ctrl+C"
    fi
    case $setup in
        *refuse*)
            [ "$(grep -c 'could not send Ctrl+C' "$run/err")" -eq 1 ] ||
                fail "the refusal is not said once: $(cat "$run/err")"
            if [ "$selection" = primary ]; then
                grep -q 'primary selection' "$run/err" || fail "the fallback is not said: $(cat "$run/err")"
            fi
            ;;
        *) [ -s "$run/err" ] && fail "wrote to stderr: $(cat "$run/err")" ;;
    esac
    case $setup in
        *tree:*) expect_args 'sway "title"' ;;
        *)
            if [ "$session" = x11 ]; then expect_args "the title"; else expect_args; fi
            ;;
    esac
done << 'PRIMARY'
x11 - yes - --
x11 - no primary --primary
x11 class:XTerm no primary --
x11 class:xterm no primary --
x11 class:Alacritty no primary --
x11 class:gnome-terminal-server no primary --
x11 class:org.wezfurlong.wezterm no primary --
x11 class:Firefox yes - --
x11 class:xtermx yes - --
x11 class:my.term+terminals:my.term no primary --
x11 class:myxterm+terminals:my.term yes - --
wayland - yes - --
wayland - no primary --primary
wayland refuse no primary --
wayland refuse+noprimary no - --
wayland tree:foot no primary --
wayland tree:firefox yes - --
PRIMARY

# --primary and a terminal need neither the key tool nor the clipboard reader.
while read -r session left_out args; do
    case_name="$args without $left_out"
    fresh "primary-without-$left_out$args"
    echo "t" > "$STATE/title"
    echo "xterm" > "$STATE/class"
    printf '{\n  "focused": true,\n  "name": "t",\n  "app_id": "foot"\n}\n' > "$STATE/sway-tree"
    # shellcheck disable=SC2086 # the row's arguments, split as written
    grab "$session" "$(without "$left_out")" SWAYSOCK="$run/sway.sock" "$app/quorvel-grab" $args
    [ "$status" -eq 0 ] || fail "status $status, stderr: $(cat "$run/err")"
    expect_selection primary
done << 'PRIMARY_TOOLS'
x11 xclip+wtype --primary
wayland wtype+xdotool --primary
x11 xclip+wtype --
wayland wtype --
PRIMARY_TOOLS

# A hung clipboard owner is asked once: the look-up's one second goes on that read, and nothing
# after it waits for the owner again (each read used to wait a second of its own, twenty times).
case_name="hung clipboard owner"
fresh hung
echo "t" > "$STATE/title"
: > "$STATE/hung"
grab x11 "$stub_path" "$app/quorvel-grab"
expect_args t
[ "$(wc -l < "$STATE/reads")" -le 1 ] || fail "the hung owner was asked $(wc -l < "$STATE/reads") times"

# A title the kernel would refuse as one argument (128 KiB and more) is cut to 8 KiB, never
# inside a character. Columns: the character (as printf's octal escapes), what goes before its
# first repeat, the bytes the source keeps.
while read -r character lead kept; do
    case_name="long title: $character after '$lead'"
    fresh "long-$(printf '%s' "$character$lead" | tr -c 'A-Za-z0-9' '_')"
    [ "$lead" = - ] && lead=
    # shellcheck disable=SC2059 # the row's escapes are the format
    title=$(printf "$character")
    while [ "$(printf '%s' "$title" | wc -c)" -lt 131072 ]; do
        title=$title$title
    done
    title=$lead$title
    printf '%s\n' "$title" > "$STATE/title"
    grab x11 "$stub_path" "$app/quorvel-grab"
    [ "$status" -eq 0 ] || fail "status $status, stderr: $(cat "$run/err")"
    got=$(tr -d '\0' < "$STATE/args.beside")
    [ "$(printf '%s' "$got" | wc -c)" -eq "$kept" ] ||
        fail "kept $(printf '%s' "$got" | wc -c) bytes, not $kept"
    [ "$(printf '%s' "$title" | head -c "$kept")" = "$got" ] || fail "the source is not the title's start"
done << 'LONG'
a - 8192
\303\251 a 8191
\342\202\254 - 8190
\360\237\230\200 - 8192
\342\202\254 a 8191
\342\202\254 ab 8192
LONG

# --notify: after a save, the path on stdout and a notification naming the file, with two
# actions; the action picked opens the file or its folder. Columns: the action picked, what
# is opened.
while read -r pick opened; do
    case_name="notify: $pick"
    fresh "notify-$pick"
    echo "t" > "$STATE/title"
    printf '%s\n' "/home/u/Documents/Text-02.01.2027-08.00.00.txt" > "$STATE/saves"
    [ "$pick" = none ] || printf '%s\n' "$pick" > "$STATE/pick"
    grab x11 "$stub_path" "$app/quorvel-grab" --notify
    [ "$status" -eq 0 ] || fail "status $status, stderr: $(cat "$run/err")"
    [ "$(cat "$run/out")" = "/home/u/Documents/Text-02.01.2027-08.00.00.txt" ] ||
        fail "stdout is not the saved path: $(cat "$run/out")"
    # The notification waits for the user in the background: its record, within a bound.
    waited=0
    while [ ! -f "$STATE/notified" ] || { [ "$opened" != - ] && [ ! -f "$STATE/opened" ]; }; do
        [ "$waited" -lt 200 ] || break
        sleep 0.05
        waited=$((waited + 1))
    done
    tr '\0' '\n' < "$STATE/notified" 2> /dev/null | grep -qx 'Saved: Text-02.01.2027-08.00.00.txt' ||
        fail "the notification does not name the file: $(tr '\0' '|' < "$STATE/notified" 2> /dev/null)"
    tr '\0' '\n' < "$STATE/notified" | grep -qx -- '--action=folder=Show in folder' ||
        fail "no 'Show in folder' action: $(tr '\0' '|' < "$STATE/notified")"
    if [ "$opened" = - ]; then
        [ -f "$STATE/opened" ] && fail "opened $(cat "$STATE/opened")"
    else
        [ "$(cat "$STATE/opened" 2> /dev/null)" = "$opened" ] ||
            fail "opened '$(cat "$STATE/opened" 2> /dev/null)', not '$opened'"
    fi
done << 'NOTIFY'
open /home/u/Documents/Text-02.01.2027-08.00.00.txt
folder /home/u/Documents
none -
NOTIFY

# No save, no line and no notification; no notify-send, the run and its line all the same.
case_name="notify: nothing saved"
fresh notify-nothing
echo "t" > "$STATE/title"
grab x11 "$stub_path" "$app/quorvel-grab" --notify
[ -s "$run/out" ] && fail "wrote to stdout: $(cat "$run/out")"
[ -f "$STATE/notified" ] && fail "notified of a run that saved nothing"
case_name="notify: no notify-send"
fresh notify-missing
echo "t" > "$STATE/title"
echo "/tmp/x.txt" > "$STATE/saves"
grab x11 "$(without notify-send)" "$app/quorvel-grab" --notify
[ "$status" -eq 0 ] || fail "status $status"
[ "$(cat "$run/out")" = /tmp/x.txt ] || fail "stdout is not the saved path: $(cat "$run/out")"
grep -q libnotify-bin "$run/err" || fail "stderr does not name libnotify-bin: $(cat "$run/err")"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "quorvel-grab ok"
