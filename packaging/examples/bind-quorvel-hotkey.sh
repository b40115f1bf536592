#!/bin/sh
# Binds a key to quorvel-grab on the desktop named, in the user's own settings, as the desktop's
# keyboard settings would: bind-quorvel-hotkey.sh gnome|xfce|kde [KEY]
# KEY is in the desktop's own notation; the default is Super+Shift+S:
#   gnome '<Super><Shift>s'   xfce '<Super><Shift>s'   kde 'Meta+Shift+S'
# GNOME's other custom shortcuts are kept; a binding of this script's made earlier is replaced.
set -eu

desktop=${1:-}
command=quorvel-grab

case $desktop in
gnome)
    key=${2:-<Super><Shift>s}
    schema=org.gnome.settings-daemon.plugins.media-keys
    path=/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/quorvel/
    # The list of custom shortcuts, with ours added once: "@as []" when there are none yet.
    list=$(gsettings get "$schema" custom-keybindings)
    case $list in
    *"'$path'"*) ;;
    "@as []" | "[]") list="['$path']" ;;
    *) list="${list%]}, '$path']" ;;
    esac
    gsettings set "$schema" custom-keybindings "$list"
    gsettings set "$schema.custom-keybinding:$path" name Quorvel
    gsettings set "$schema.custom-keybinding:$path" command "$command"
    gsettings set "$schema.custom-keybinding:$path" binding "$key"
    ;;
xfce)
    key=${2:-<Super><Shift>s}
    xfconf-query --channel xfce4-keyboard-shortcuts --property "/commands/custom/$key" \
        --create --type string --set "$command"
    ;;
kde)
    key=${2:-Meta+Shift+S}
    # What System Settings' "Add Command" makes: a hidden menu entry for the command, and the
    # global shortcut that launches it.
    applications=${XDG_DATA_HOME:-$HOME/.local/share}/applications
    mkdir -p "$applications"
    cat > "$applications/quorvel-grab.desktop" << ENTRY
[Desktop Entry]
Type=Application
Name=Quorvel: file the selection
Exec=$command
NoDisplay=true
ENTRY
    kwriteconfig5 --file kglobalshortcutsrc --group services --group quorvel-grab.desktop \
        --key _launch "$key"
    # A running Plasma reads its shortcuts at start: restart its shortcut service to take it.
    if command -v kquitapp5 > /dev/null 2>&1 && command -v kglobalaccel5 > /dev/null 2>&1 &&
        kquitapp5 kglobalaccel > /dev/null 2>&1; then
        (kglobalaccel5 > /dev/null 2>&1 &)
    fi
    ;;
*)
    echo "usage: $0 gnome|xfce|kde [KEY]" >&2
    exit 2
    ;;
esac
echo "$desktop: $key runs $command"
