#!/bin/sh
# The hotkey command of each desktop, run against a settings store of the test's own, and the
# binding read back through the desktop's own tool: GNOME's through GSettings' keyfile backend,
# Xfce's through xfconfd on a session bus of the test's, KDE's in a private config folder.
# A desktop whose tool is not installed is skipped, saying so (77 when none could run).
# Usage: hotkey_binding_test.sh BIND_SCRIPT
set -u

script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
ran=0
skipped=

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A desktop's run: its own config folder and home, nothing of the user's.
private() {
    desktop=$1
    shift
    env -u DBUS_SESSION_BUS_ADDRESS HOME="$work/home" XDG_CONFIG_HOME="$work/$desktop/config" \
        XDG_DATA_HOME="$work/$desktop/data" GSETTINGS_BACKEND=keyfile "$@"
}

mkdir -p "$work/home"
schema=org.gnome.settings-daemon.plugins.media-keys
if command -v gsettings > /dev/null 2>&1 && gsettings list-schemas | grep -qx "$schema"; then
    ran=$((ran + 1))
    path=/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/quorvel/
    other=/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/
    # A shortcut of the user's own is there before: it stays.
    private gnome gsettings set "$schema" custom-keybindings "['$other']"
    private gnome sh "$script" gnome > "$work/gnome.log" 2>&1 || fail "gnome: $(cat "$work/gnome.log")"
    private gnome sh "$script" gnome > "$work/gnome.log" 2>&1 || fail "gnome again: $(cat "$work/gnome.log")"
    list=$(private gnome gsettings get "$schema" custom-keybindings)
    [ "$list" = "['$other', '$path']" ] || fail "gnome: custom-keybindings is $list"
    for pair in "command:'quorvel-grab'" "binding:'<Super><Shift>s'" "name:'Quorvel'"; do
        value=$(private gnome gsettings get "$schema.custom-keybinding:$path" "${pair%%:*}")
        [ "$value" = "${pair#*:}" ] || fail "gnome: ${pair%%:*} is $value"
    done
else
    skipped="$skipped gnome (gsettings with GNOME's key schema, gnome-settings-daemon-common)"
fi

if command -v xfconf-query > /dev/null 2>&1 && command -v dbus-run-session > /dev/null 2>&1; then
    ran=$((ran + 1))
    # xfconfd starts on the test's own bus, keeping the channel in the private config folder.
    value=$(private xfce dbus-run-session -- sh -c \
        'sh "$1" xfce "<Primary><Alt>q" > /dev/null &&
         xfconf-query --channel xfce4-keyboard-shortcuts --property "/commands/custom/<Primary><Alt>q"' \
        - "$script" 2> "$work/xfce.log")
    [ "$value" = quorvel-grab ] || fail "xfce: the binding reads back as '$value' $(cat "$work/xfce.log")"
else
    skipped="$skipped xfce (xfconf-query, xfconf)"
fi

if command -v kwriteconfig5 > /dev/null 2>&1 && command -v kreadconfig5 > /dev/null 2>&1; then
    ran=$((ran + 1))
    private kde sh "$script" kde > "$work/kde.log" 2>&1 || fail "kde: $(cat "$work/kde.log")"
    value=$(private kde kreadconfig5 --file kglobalshortcutsrc --group services \
        --group quorvel-grab.desktop --key _launch)
    [ "$value" = "Meta+Shift+S" ] || fail "kde: the shortcut reads back as '$value'"
    grep -qx 'Exec=quorvel-grab' "$work/kde/data/applications/quorvel-grab.desktop" 2> /dev/null ||
        fail "kde: no menu entry running quorvel-grab"
else
    skipped="$skipped kde (kwriteconfig5, libkf5config-bin)"
fi

[ -n "$skipped" ] && echo "SKIP:$skipped: not installed"
if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
[ "$ran" -eq 0 ] && exit 77
echo "hotkey bindings ok ($ran desktops)"
