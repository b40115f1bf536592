#!/bin/sh
# quorvel-grab on a real X server with a window manager: a terminal running a long command, a
# hung clipboard owner, a window with a title too long for one argument, and the notification
# of a save on a private session bus. Each case has an Xvfb of its own. With QUORVEL_E2E_RESIDENT
# set, `quorvel` is the launcher and a resident instance serves the display: the same cases then
# meet activations, and each checks that the window was the resident instance's.
# Usage: grab_x11_test.sh CASE GRAB QUORVEL TITLED_WINDOW CLIPBOARD_OWNER NOTIFICATION_SERVER
#                         [LAUNCHER]
set -u
# shellcheck disable=SC2016,SC2034 # the conditions of wait_for are eval'd: they read these later
case_name=$1
grab_source=$2
program=$3
titled_window=$4
clipboard_owner=$5
notification_server=$6
launcher=${7:-}
resident_pid=

for tool in Xvfb openbox xterm xdotool xclip xprop; do
    command -v "$tool" > /dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
case $case_name in
    notify*)
        for tool in dbus-daemon notify-send /usr/bin/python3; do
            command -v "$tool" > /dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
        done
        /usr/bin/python3 -c 'import dbus, gi' 2> /dev/null ||
            { echo "SKIP: python3-dbus or python3-gi is not installed"; exit 77; }
        ;;
esac

work=$(mktemp -d)
children=
cleanup() {
    for child in $children; do
        kill "$child" 2> /dev/null
    done
    wait 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL [$case_name]: $*"
    failures=$((failures + 1))
}
# Waits for a condition (a shell command, run by eval: it sees the caller's variables, not its
# arguments) with one generous bound; false when it never held.
wait_for() {
    waited=0
    until eval "$1"; do
        [ "$waited" -lt 600 ] || return 1
        sleep 0.05
        waited=$((waited + 1))
    done
}
started() {
    children="$children $1"
}

# -noreset: by default the server resets whenever its last client leaves and refuses those that
# connect meanwhile (an xprop leaving before openbox came).
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$work/display" \
    > "$work/xvfb.log" 2>&1 &
started $!
wait_for '[ -s "$work/display" ]' || { cat "$work/xvfb.log"; echo "Xvfb did not start"; exit 1; }
DISPLAY=:$(cat "$work/display")
export DISPLAY
openbox > "$work/openbox.log" 2>&1 &
started $!
wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id"' ||
    { echo "openbox did not start"; exit 1; }
# Announced is not yet mapping: a window mapped in between was seen to stay unmapped for good.
"$QUORVEL_WINDOW_MANAGER_READY" 30 || { cat "$work/openbox.log"; echo "openbox maps no window"; exit 1; }

# The installation: quorvel-grab with the program beside it, its own settings, save folder,
# state and runtime folders, so nothing of the user's is read or written.
mkdir -p "$work/bin" "$work/config/Quorvel" "$work/save" "$work/state" "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
cp "$grab_source" "$work/bin/quorvel-grab"
chmod +x "$work/bin/quorvel-grab"
if [ -n "${QUORVEL_E2E_RESIDENT:-}" ]; then
    ln -s "$launcher" "$work/bin/quorvel"
else
    ln -s "$program" "$work/bin/quorvel"
fi
printf '[Settings]\nPathSave=%s/\n' "$work/save" > "$work/config/Quorvel/Quorvel.conf"
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime"
export HOME="$work/home" QT_QPA_PLATFORM=xcb LANG=en_US.UTF-8
unset WAYLAND_DISPLAY LC_ALL LC_MESSAGES QUORVEL_SELECTION
if [ -n "${QUORVEL_E2E_RESIDENT:-}" ]; then
    # A loaded test machine may take a while to answer: the launcher is to reach it all the same.
    export QUORVEL_RESIDENT_WAIT_MS=5000
    "$work/bin/quorvel" --resident > "$work/resident.log" 2>&1 &
    resident_pid=$!
    started "$resident_pid"
    wait_for '[ -S "$XDG_RUNTIME_DIR/quorvel/resident-x$DISPLAY" ]' ||
        { cat "$work/resident.log"; echo "the resident instance did not listen"; exit 1; }
fi

# A stand-in quorvel that records its arguments (one a line) and the selection it was told of.
fake_quorvel() {
    rm "$work/bin/quorvel"
    cat > "$work/bin/quorvel" << STUB
#!/bin/sh
printf '%s' "\$*" > "$work/arguments"
printf '%s' "\${QUORVEL_SELECTION:-}" > "$work/selection"
STUB
    chmod +x "$work/bin/quorvel"
}

active_window() {
    xdotool getactivewindow 2> /dev/null
}

# A window of the class $1 that has the focus.
wait_for_active() {
    wanted_class=$1
    wait_for '[ -n "$(active_window)" ] &&
        xdotool search --class "^$wanted_class\$" 2> /dev/null | grep -qx "$(active_window)"'
}

# Gives a stand-in window of the class $1 the focus, as the user's click would. The window
# manager focuses a new window itself, but not one mapped while it was still starting up.
activate_class() {
    wanted_class=$1
    wait_for 'xdotool search --onlyvisible --class "^$wanted_class\$" > /dev/null 2>&1' || return 1
    for shown in $(xdotool search --onlyvisible --class "^$wanted_class\$" 2> /dev/null); do
        xdotool windowactivate "$shown" 2> /dev/null
    done
    wait_for_active "$wanted_class"
}

# Starts quorvel-grab with the arguments given; its stdout and stderr in $work/out and err.
run_grab() {
    "$work/bin/quorvel-grab" "$@" > "$work/out" 2> "$work/err" &
    grab_pid=$!
    started "$grab_pid"
}

grab_ended() {
    wait_for '! kill -0 "$grab_pid" 2> /dev/null' || { fail "quorvel-grab did not end"; return 1; }
    wait "$grab_pid"
    grab_status=$?
}

# The program's window has the focus; with a resident instance, it is that instance's window.
program_active() {
    wait_for_active quorvel || { fail "the program's window never had the focus: $(cat "$work/err")"; return 1; }
    if [ -n "$resident_pid" ]; then
        shown_by=$(xdotool getactivewindow getwindowpid 2> /dev/null)
        [ "$shown_by" = "$resident_pid" ] ||
            fail "the window is process ${shown_by:-?}'s, not the resident instance's ($resident_pid)"
    fi
}

# Presses Enter in the program's window once it has the focus, and waits for the run to end.
save_in_program() {
    program_active || return 1
    xdotool key Return
    grab_ended
}

# The one file the save made, and stdout naming it, one line.
saved_file() {
    saved=$(ls "$work/save")
    [ "$(printf '%s\n' "$saved" | wc -l)" -eq 1 ] && [ -n "$saved" ] ||
        { fail "not one saved file: '$saved'"; return 1; }
    [ "$(cat "$work/out")" = "$work/save/$saved" ] ||
        fail "stdout is not the saved file's path: '$(cat "$work/out")'"
    printf '%s\n' "$work/save/$saved"
}

# Owns the clipboard with $1 (xclip stays in the background as its owner).
set_clipboard() {
    clipboard_text=$1
    printf '%s' "$clipboard_text" | xclip -selection clipboard -loops 0 &
    started $!
    wait_for '[ "$(xclip -o -selection clipboard 2> /dev/null)" = "$clipboard_text" ]' ||
        fail "the clipboard was not set"
}

# A terminal running a long command, showing one line; its selection made as a user makes it,
# by a triple click on that line.
terminal_with_selection() {
    xterm -geometry 80x10+0+0 -e sh -c 'echo "terminal words here"; exec sleep 300' \
        > /dev/null 2>&1 &
    terminal=$!
    started "$terminal"
    activate_class xterm || { fail "the terminal never had the focus"; return 1; }
    window=$(active_window)
    wait_for 'xdotool mousemove --window "$window" 20 6 click --repeat 3 --delay 80 1 &&
        xclip -o -selection primary 2> /dev/null | grep -qx "terminal words here"' ||
        { fail "the terminal's line was not selected"; return 1; }
}

titled() {
    # $1: the file holding the title
    "$titled_window" "$1" > "$work/titled.out" 2>&1 &
    started $!
    activate_class titled || fail "the titled window never had the focus: $(cat "$work/titled.out")"
}

case $case_name in
    terminal | terminal_primary)
        set_clipboard "old clipboard"
        terminal_with_selection || exit 1
        if [ "$case_name" = terminal ]; then run_grab; else run_grab --primary; fi
        save_in_program || exit 1
        [ "$grab_status" -eq 0 ] || fail "status $grab_status: $(cat "$work/err")"
        file=$(saved_file) || exit 1
        head -n 1 "$file" | grep -q '^terminal words here' ||
            fail "the selection was not filed: $(od -c "$file" | head -n 3)"
        kill -0 "$terminal" 2> /dev/null || fail "the terminal's program was interrupted"
        [ "$(xclip -o -selection clipboard)" = "old clipboard" ] ||
            fail "the clipboard changed: $(xclip -o -selection clipboard)"
        ;;
    hung_owner)
        # Every clipboard read counted, then done by the real xclip.
        mkdir -p "$work/wrap"
        cat > "$work/wrap/xclip" << WRAP
#!/bin/sh
echo read >> "$work/reads"
exec $(command -v xclip) "\$@"
WRAP
        chmod +x "$work/wrap/xclip"
        fake_quorvel
        printf 'a plain window' > "$work/title"
        titled "$work/title"
        "$clipboard_owner" --mode=silent > "$work/owner.out" 2>&1 &
        started $!
        wait_for 'grep -q ready "$work/owner.out"' || fail "the hung owner did not take the clipboard"
        PATH="$work/wrap:$PATH" run_grab
        grab_ended || exit 1
        [ "$(cat "$work/arguments" 2> /dev/null)" = "a plain window" ] ||
            fail "quorvel was not started with the title: '$(cat "$work/arguments" 2> /dev/null)'"
        reads=$(wc -l < "$work/reads")
        # The hung owner gets the look-up's one second once; each read used to wait its own.
        [ "$reads" -le 2 ] || fail "the hung owner was asked $reads times"
        ;;
    long_title)
        fake_quorvel
        # "a", then "é" (two bytes) up to 128 KiB and more: the cut at 8 KiB falls inside one.
        characters=$(printf '\303\251')
        while [ "$(printf '%s' "$characters" | wc -c)" -lt 140000 ]; do
            characters=$characters$characters
        done
        printf 'a%s' "$characters" > "$work/title"
        titled "$work/title"
        run_grab
        grab_ended || exit 1
        [ "$grab_status" -eq 0 ] || fail "status $grab_status: $(cat "$work/err")"
        [ -f "$work/arguments" ] || { fail "quorvel was not started: $(cat "$work/err")"; exit 1; }
        [ "$(wc -c < "$work/arguments")" -eq 8191 ] ||
            fail "the source holds $(wc -c < "$work/arguments") bytes, not 8191"
        head -c 8191 "$work/title" | cmp -s - "$work/arguments" ||
            fail "the source is not the title's start"
        ;;
    notify_en | notify_ru)
        dbus-daemon --session --nofork --print-address=1 > "$work/bus" 2> "$work/bus.log" &
        started $!
        wait_for '[ -s "$work/bus" ]' || { fail "no session bus"; exit 1; }
        DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
        export DBUS_SESSION_BUS_ADDRESS
        if [ "$case_name" = notify_en ]; then
            pick=open summary="Saved: " open="Open" folder="Show in folder"
        else
            pick=folder summary="Сохранено: " open="Открыть" folder="Показать в папке"
            export LANG=C.UTF-8
        fi
        printf '%s\n' "$pick" > "$work/pick"
        /usr/bin/python3 "$notification_server" "$work/notified" "$work/pick" "$work/server.ready" \
            > "$work/server.log" 2>&1 &
        started $!
        wait_for '[ -s "$work/server.ready" ]' || { fail "the stand-in server did not start: $(cat "$work/server.log")"; exit 1; }
        mkdir -p "$work/wrap"
        cat > "$work/wrap/xdg-open" << WRAP
#!/bin/sh
printf '%s\n' "\$*" > "$work/opened.part" && mv "$work/opened.part" "$work/opened"
WRAP
        chmod +x "$work/wrap/xdg-open"
        printf 'chosen text' | xclip -selection primary -loops 0 &
        started $!
        wait_for '[ "$(xclip -o -selection primary 2> /dev/null)" = "chosen text" ]'
        PATH="$work/wrap:$PATH" run_grab --notify --primary
        save_in_program || exit 1
        [ "$grab_status" -eq 0 ] || fail "status $grab_status: $(cat "$work/err")"
        file=$(saved_file) || exit 1
        wait_for '[ -f "$work/opened" ]' || fail "nothing was opened"
        if [ "$pick" = open ]; then expected=$file; else expected=$work/save; fi
        [ "$(cat "$work/opened" 2> /dev/null)" = "$expected" ] ||
            fail "opened '$(cat "$work/opened" 2> /dev/null)', not '$expected'"
        /usr/bin/python3 - "$work/notified" "$summary${file##*/}" "$file" "$open" "$folder" << 'CHECK' ||
import json, sys
calls = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
assert len(calls) == 1, calls
call = calls[0]
assert call["summary"] == sys.argv[2], call
assert call["body"] == sys.argv[3], call
assert call["actions"] == ["open", sys.argv[4], "folder", sys.argv[5]], call
CHECK
            fail "the notification was not as expected: $(cat "$work/notified" 2> /dev/null)"
        ;;
    notify_no_service)
        dbus-daemon --session --nofork --print-address=1 > "$work/bus" 2> "$work/bus.log" &
        started $!
        wait_for '[ -s "$work/bus" ]' || { fail "no session bus"; exit 1; }
        DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
        export DBUS_SESSION_BUS_ADDRESS
        printf 'chosen text' | xclip -selection primary -loops 0 &
        started $!
        wait_for '[ "$(xclip -o -selection primary 2> /dev/null)" = "chosen text" ]'
        run_grab --notify --primary
        save_in_program || exit 1
        [ "$grab_status" -eq 0 ] || fail "status $grab_status: $(cat "$work/err")"
        saved_file > /dev/null
        [ -s "$work/err" ] && fail "wrote to stderr: $(cat "$work/err")"
        ;;
    nothing_saved)
        # Esc leaves without a save: no line on standard output.
        printf 'chosen text' | xclip -selection primary -loops 0 &
        started $!
        run_grab --primary
        program_active || exit 1
        xdotool key Escape
        grab_ended || exit 1
        [ "$grab_status" -eq 0 ] || fail "status $grab_status: $(cat "$work/err")"
        [ -s "$work/out" ] && fail "wrote to stdout: $(cat "$work/out")"
        [ -z "$(ls "$work/save")" ] || fail "saved: $(ls "$work/save")"
        ;;
    closed_stdout)
        # A reader of the path that went away before the save: the save stands, and the run
        # ends as after any save (SIGPIPE would have killed it before the note was stored).
        printf 'chosen text' | xclip -selection primary -loops 0 &
        started $!
        { "$work/bin/quorvel-grab" --primary 2> "$work/err"; echo "$?" > "$work/status"; } | true &
        started $!
        program_active || exit 1
        xdotool key Return
        wait_for '[ -s "$work/status" ]' || { fail "the run did not end"; exit 1; }
        [ "$(cat "$work/status")" -eq 0 ] || fail "status $(cat "$work/status"): $(cat "$work/err")"
        [ "$(cat "$work/save"/*.txt 2> /dev/null)" = "$(printf 'chosen text\r')" ] ||
            fail "not saved: $(ls "$work/save")"
        ;;
    *)
        echo "unknown case $case_name"
        exit 2
        ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "$case_name ok"
