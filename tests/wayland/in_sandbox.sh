#!/bin/bash
# Runs a command the way the headless compositors' runs need it: in_sandbox.sh COMMAND...
# The command gets private mount, network and PID namespaces with an X socket folder of their
# own, so a compositor's Xwayland display, its sockets and the accessibility bus collide with
# nothing else (another test running at the same time included), and whatever the run leaves
# behind ends with it. HOME, TMPDIR and XDG_RUNTIME_DIR are a fresh folder; the whole run is
# bounded; QUORVEL_SANDBOXED is set for the command.
#
# As root (CI) the command runs as nobody, since the compositors refuse root (or should not run
# as it). nobody keeps one capability, CAP_DAC_READ_SEARCH (ambient, so every program it starts
# has it too): it reads and enters any folder, so the scripts and the build are reached wherever
# the clone lies, a private /root or a mktemp -d folder included, whatever the modes of the
# folders above it; it writes only where nobody may. As another user the command runs as that
# user, the namespaces taken through a user namespace; where the system allows none, it runs
# without them and says so.
set -u
if [ -z "${QUORVEL_SANDBOX_INNER:-}" ]; then
    if [ "$(id -u)" -eq 0 ]; then
        exec timeout -k 5 300 unshare -mnpf --mount-proc \
            env QUORVEL_SANDBOX_INNER=root "$0" "$@"
    fi
    if unshare --user --map-root-user true 2> /dev/null; then
        # Root of a user namespace only to make the mounts; the command runs as the user again.
        exec timeout -k 5 300 unshare --user --map-root-user -mnpf --mount-proc \
            env QUORVEL_SANDBOX_INNER="user $(id -u) $(id -g)" "$0" "$@"
    fi
    echo "in_sandbox.sh: no user namespaces here; the run shares this system's X sockets" >&2
    QUORVEL_SANDBOX_INNER=shared
fi
if [ "$QUORVEL_SANDBOX_INNER" != shared ]; then
    # /tmp is made the run's own but for what lies there already, which stays in sight (the
    # tests and the build may live under /tmp themselves): each entry is bound back, except the
    # X servers' lock files (.X<n>-lock) and socket folder. An X server here writes its lock
    # with a process id of this PID namespace, which an X server outside would take for a dead
    # one's and remove; it sees none of the outside's either, and needs not: its sockets are in
    # a folder of its own and, abstract ones, in this network namespace.
    # The entries are reached through a descriptor of the /tmp below the new one (paths not
    # canonicalized, which would name the new one's).
    exec 9< /tmp
    mount -t tmpfs -o mode=1777 tmpfs /tmp || exit 1
    for entry in /proc/self/fd/9/* /proc/self/fd/9/.[!.]* /proc/self/fd/9/..?*; do
        name=${entry##*/}
        case $name in
        '*' | '.[!.]*' | '..?*' | .X11-unix | .X*-lock) continue ;;
        esac
        {
            if [ -L "$entry" ]; then
                cp -P "$entry" "/tmp/$name"
            elif [ -d "$entry" ]; then
                mkdir "/tmp/$name" && mount --no-canonicalize --rbind "$entry" "/tmp/$name"
            else
                touch "/tmp/$name" && mount --no-canonicalize --bind "$entry" "/tmp/$name"
            fi
        } 2> /dev/null # gone meanwhile: nothing to keep in sight
    done
    exec 9<&-
    mkdir -m 1777 /tmp/.X11-unix
    ip link set lo up 2> /dev/null || true
fi
home=$(mktemp -d /tmp/quorvel-sandbox-home.XXXXXX) || exit 1
mkdir -m 700 "$home/runtime" || exit 1
set -- env -u QUORVEL_SANDBOX_INNER QUORVEL_SANDBOXED=1 HOME="$home" TMPDIR="$home" \
    XDG_RUNTIME_DIR="$home/runtime" "$@"
case $QUORVEL_SANDBOX_INNER in
root)
    chown -R 65534:65534 "$home"
    setpriv --reuid=65534 --regid=65534 --clear-groups \
        --inh-caps=+dac_read_search --ambient-caps=+dac_read_search "$@"
    ;;
user*)
    read -r _ uid gid <<< "$QUORVEL_SANDBOX_INNER"
    unshare --user --map-user="$uid" --map-group="$gid" "$@"
    ;;
*)
    "$@"
    ;;
esac
status=$?
rm -rf "$home"
exit "$status"
