#!/bin/bash
# Runs a command the way the headless compositors' runs need it: in_sandbox.sh COMMAND...
# As root (CI), it takes private mount and network namespaces with an X socket folder of their
# own, so a compositor's Xwayland display and sockets collide with nothing else, and drops to
# nobody, since the compositors refuse root (or should not run as it). nobody keeps one
# capability, CAP_DAC_READ_SEARCH (ambient, so every program it starts has it too): it reads
# and enters any folder, so the scripts and the build are reached wherever the clone lies, a
# private /root or a mktemp -d folder included, whatever the modes of the folders above it; it
# writes only where nobody may. As another user it runs the command as it is. HOME and TMPDIR
# are a fresh folder of the user's; the whole run is bounded.
set -u
if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi
if [ -z "${QUORVEL_SANDBOX_INNER:-}" ]; then
    # A PID namespace of its own too: whatever the run leaves behind (a compositor whose test
    # failed halfway, an accessibility bus) ends with it.
    exec timeout -k 5 300 unshare -mnpf --mount-proc env QUORVEL_SANDBOX_INNER=1 "$0" "$@"
fi
# Only the X sockets' folder is made private: the tests and the build may live under /tmp
# themselves, and must stay in sight. Lock files in /tmp are taken with O_EXCL, and the network
# namespace keeps the abstract sockets apart, so no display is shared.
home=$(mktemp -d /tmp/quorvel-sandbox-home.XXXXXX) || exit 1
chown 65534:65534 "$home"
mkdir -p /tmp/.X11-unix
mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix || exit 1
ip link set lo up 2>/dev/null || true
setpriv --reuid=65534 --regid=65534 --clear-groups \
    --inh-caps=+dac_read_search --ambient-caps=+dac_read_search \
    env -u QUORVEL_SANDBOX_INNER HOME="$home" TMPDIR="$home" "$@"
status=$?
rm -rf "$home"
exit "$status"
