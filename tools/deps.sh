#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need. Quick when all is
# there; as a non-root user it prints the apt-get line instead.
#   deps.sh           the Linux build and its tests
#   deps.sh windows   the Windows cross-build and wine, for make test-windows
set -euo pipefail

windows_packages=(
    # the -posix thread model: std::thread and GoogleTest need it
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    binutils-mingw-w64-x86-64 wine wine64
    cmake ninja-build libgtest-dev
    # the end-to-end tests under wine: a display, a window manager, input, the clipboard, window
    # properties and screenshots (xprop, xwininfo; xwd), the keyboard layouts (setxkbmap)
    xvfb xauth openbox xdotool xclip x11-utils x11-apps x11-xkb-utils python3
    # the installer
    nsis
    # clang-tidy over the Win32 sources, run by make test-windows
    clang-tidy
)

packages=(
    # build
    build-essential cmake ninja-build pkg-config clang clang-format clang-tidy libclang-rt-dev
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-wayland
    qt6-translations-l10n
    libxcb1-dev libfontconfig-dev libgl-dev libxkbcommon-dev libwayland-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # headless test runs
    xvfb xauth x11-utils xdotool xclip openbox fonts-dejavu-core libx11-dev libxtst-dev strace
    # the window under more X window managers; xfwm4 keeps its settings in xfconf
    fluxbox xfwm4 xfconf
    # quorvel-grab's terminal rule and notification: a terminal, notify-send, a stand-in
    # notification service in Python
    xterm libnotify-bin python3-gi
    weston wl-clipboard sway xwayland grim wtype
    # KWin and mutter headless (about 73 MB of downloads without their recommends); mutter's
    # remote desktop session is driven from Python
    kwin-wayland mutter python3-dbus
    python3
    # the screen reader's view: a session bus, the accessibility bus and its Python client
    dbus-daemon at-spi2-core python3-pyatspi
    # the translations
    qt6-l10n-tools qt6-tools-dev
    # the browser path: its end-to-end tests and the extension's tests
    chromium firefox-esr nodejs
    # install checks and measuring
    desktop-file-utils appstream time dpkg-dev file groff-base man-db lintian dbus-daemon
    # the desktops' hotkey commands, run against private stores: GNOME's gsettings and its key
    # schema, Xfce's xfconf, KDE's kwriteconfig5
    libglib2.0-bin gnome-settings-daemon-common xfconf libkf5config-bin
)

if [ "${1:-}" = windows ]; then
    packages=("${windows_packages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
