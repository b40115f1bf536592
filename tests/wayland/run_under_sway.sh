#!/bin/bash
# Runs a command inside a headless sway of its own: run_under_sway.sh COMMAND...
# in_sandbox.sh first gives it namespaces and an X socket folder of its own (and drops to
# nobody as root, since sway refuses root). Everything ends with the command.
set -u
if [ -z "${QUORVEL_SANDBOXED:-}" ]; then
    exec "$(dirname "$0")/in_sandbox.sh" "$0" "$@"
fi

runtime=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-sway.XXXXXX") || exit 1
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
unset WAYLAND_DISPLAY DISPLAY SWAYSOCK
cat > "$runtime/config" <<'CONFIG'
xwayland enable
output HEADLESS-1 resolution 800x600 bg #204080 solid_color
default_border none
CONFIG
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$runtime/config" > "$runtime/sway.log" 2>&1 &
sway_pid=$!
cleanup() {
    kill "$sway_pid" 2>/dev/null
    wait "$sway_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
for _ in $(seq 200); do
    socket=$(ls "$runtime" | grep -E '^wayland-[0-9]+$' | head -1)
    ipc=$(ls "$runtime" | grep -E '^sway-ipc\.' | head -1)
    [ -n "$socket" ] && [ -n "$ipc" ] && break
    if ! kill -0 "$sway_pid" 2>/dev/null; then
        cat "$runtime/sway.log" >&2
        exit 1
    fi
    sleep 0.05
done
if [ -z "$socket" ] || [ -z "$ipc" ]; then
    echo "sway did not come up" >&2
    cat "$runtime/sway.log" >&2
    exit 1
fi
export WAYLAND_DISPLAY=$socket SWAYSOCK=$runtime/$ipc
# Xwayland's display, for the X clients among the tests.
for _ in $(seq 200); do
    # The newest X socket of this user: sway's Xwayland (the only one in the root run's private
    # socket folder).
    display=$(find /tmp/.X11-unix -maxdepth 1 -name 'X*' -user "$(id -u)" -newer "$runtime/config" \
        2>/dev/null | sed 's|.*/X|:|' | head -1)
    [ -n "$display" ] && break
    sleep 0.05
done
[ -n "$display" ] && export DISPLAY=$display
"$@"
