#!/bin/sh
# Starts the program with no save folder set on an Xvfb of its own under openbox, presses Enter
# and checks that the text lands in the user's documents folder, made for it, and not beside
# the program: the installed one (installed into a temporary prefix), or, with "build-tree",
# the one in the build folder, whose texts a clean build would delete.
# Usage: installed_save_folder_test.sh CMAKE BUILD_DIR [installed|build-tree]
set -u

cmake=$1
build_dir=$2
mode=${3:-installed}

work=$(mktemp -d)
server=
manager=
program=
cleanup() {
    for pid in $program $manager $server; do
        kill "$pid" 2> /dev/null
        wait "$pid" 2> /dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for log in "$work"/*.log; do
        echo "--- $log"
        cat "$log"
    done
    exit 1
}

# $1: how many tenths of a second; the rest: the command that ends the wait when it succeeds.
wait_for() {
    tenths=$1
    shift
    while ! "$@"; do
        tenths=$((tenths - 1))
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
    done
}

if [ "$mode" = build-tree ]; then
    program_folder=$build_dir
    # Only texts the program files (the default prefix): the build folder holds other .txt
    # files, and other tests may be writing some there meanwhile (install_manifest.txt).
    before=$(find "$program_folder" -maxdepth 1 -name 'Text-*.txt' | wc -l)
else
    prefix=$work/prefix
    "$cmake" --install "$build_dir" --prefix "$prefix" > "$work/install.log" 2>&1 ||
        fail "cmake --install failed"
    program_folder=$prefix/bin
    before=0
fi

mkdir -p "$work/home" "$work/config" "$work/runtime" "$work/openbox"
chmod 700 "$work/runtime"

# -noreset: by default the server resets whenever its last client leaves and refuses those that
# connect meanwhile (an xprop leaving before openbox came).
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3> "$work/display" \
    > "$work/xvfb.log" 2>&1 &
server=$!
wait_for 200 test -s "$work/display" || fail "Xvfb did not start"
display=:$(cat "$work/display")

# The same clean desktop for the window manager, the program and xdotool.
desktop() {
    env -u WAYLAND_DISPLAY -u XAUTHORITY -u DBUS_SESSION_BUS_ADDRESS -u XDG_DATA_HOME \
        -u XDG_CACHE_HOME -u XDG_SESSION_TYPE \
        DISPLAY="$display" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
        XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$@"
}

XDG_CONFIG_HOME=$work/openbox desktop openbox --sm-disable > "$work/openbox.log" 2>&1 &
manager=$!
has_manager() {
    desktop xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'
}
wait_for 200 has_manager || fail "openbox did not come up"
# Announced is not yet mapping: a window mapped in between can stay unmapped.
desktop "$QUORVEL_WINDOW_MANAGER_READY" 30 || fail "openbox maps no window"

desktop "$program_folder/quorvel" "$mode source" > "$work/program.log" 2>&1 &
program=$!

window=$(desktop timeout 20 xdotool search --sync --onlyvisible --name '^Quorvel$' | head -n 1)
[ -n "$window" ] || fail "the program showed no window"
has_focus() {
    [ "$(desktop xdotool getwindowfocus 2> /dev/null)" = "$window" ]
}
wait_for 200 has_focus || fail "the window never got the focus"
desktop xdotool key --clearmodifiers Return

ended() {
    ! kill -0 "$program" 2> /dev/null
}
wait_for 200 ended || fail "the program did not end after Enter"
wait "$program"
status=$?
program=
[ "$status" -eq 0 ] || fail "the program ended with $status"

saved=$(find "$work/home/Documents" -maxdepth 1 -name '*.txt' 2> /dev/null | wc -l)
[ "$saved" -eq 1 ] || {
    find "$work" "$program_folder" -maxdepth 1 -name '*.txt'
    fail "expected one text in ~/Documents, found $saved"
}
strays=$(($(find "$program_folder" -maxdepth 1 -name 'Text-*.txt' | wc -l) - before))
strays=$((strays + $(find "$work/home" -maxdepth 1 -name '*.txt' | wc -l)))
[ "$strays" -eq 0 ] || fail "texts filed outside the documents folder"
echo "$mode save folder ok"
