#!/bin/sh
# Installs the build into a temporary prefix and checks the tree: the files, the desktop entry,
# the AppStream data, the icons and the man pages.
# Usage: install_tree_test.sh CMAKE BUILD_DIR ICON_DIR VERSION
set -u

cmake=$1
build_dir=$2
icon_dir=$3
version=$4
here=$(dirname "$0")
. "$here/install_layout.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! "$cmake" --install "$build_dir" --prefix "$prefix" > "$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: cmake --install failed"
    exit 1
fi

{ expected_install_files "$icon_dir"; expected_config_files; } | check_file_list "$prefix" "$work" ||
    failures=$((failures + 1))

for program in quorvel quorvel-grab quorvel-native-host; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done

# The program leaves the sound system to its module, which loads from where it is installed.
module=$prefix/lib/quorvel/quorvel-sound.so
if [ -f "$module" ]; then
    ldd "$prefix/bin/quorvel" | grep -q libQt6Multimedia && fail "bin/quorvel links Qt Multimedia"
    ldd "$module" > "$work/module-ldd.txt" 2>&1
    grep -q 'not found' "$work/module-ldd.txt" && {
        cat "$work/module-ldd.txt"
        fail "the sound module lacks libraries"
    }
    nm -D --defined-only "$module" | grep -qw quorvel_make_cue_player ||
        fail "the sound module has no quorvel_make_cue_player"
fi

# Each browser's host manifest names the installed host.
for manifest in "$prefix/etc/chromium/native-messaging-hosts/org.example.quorvel.json" \
    "$prefix/lib/mozilla/native-messaging-hosts/org.example.quorvel.json"; do
    [ -f "$manifest" ] || continue
    host=$(manifest_host_path "$manifest")
    [ "$host" = "$prefix/bin/quorvel-native-host" ] || fail "$manifest names the host $host"
done

desktop=$prefix/share/applications/quorvel.desktop
if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" > "$work/desktop.log" 2>&1 || {
        cat "$work/desktop.log"
        fail "desktop-file-validate rejects quorvel.desktop"
    }
    # The entry must start something that is installed, under an icon name that is installed.
    exec_line=$(sed -n 's/^Exec=//p' "$desktop")
    [ -x "$prefix/bin/${exec_line%% *}" ] || fail "Exec=$exec_line names no installed program"
    [ "$(sed -n 's/^Icon=//p' "$desktop")" = quorvel ] || fail "Icon= is not quorvel"
    grep -q '^Name\[ru\]=' "$desktop" || fail "no Russian Name"
    grep -q '^Comment\[ru\]=' "$desktop" || fail "no Russian Comment"
    grep -q '^Categories=.*Utility;' "$desktop" || fail "not in the Utility category"
fi

metainfo=$prefix/share/metainfo/org.example.Quorvel.metainfo.xml
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" > "$work/appstream.log" 2>&1 || {
        cat "$work/appstream.log"
        fail "appstreamcli rejects the metainfo file"
    }
    grep -q '<launchable type="desktop-id">quorvel.desktop</launchable>' "$metainfo" ||
        fail "the metainfo file does not launch quorvel.desktop"
    grep -q "@[A-Z_]*@" "$metainfo" && fail "unexpanded @VARIABLES@ in the metainfo file"
    grep -q "<release version=\"$version\"" "$metainfo" ||
        fail "the metainfo file's release is not $version"
fi

for size in 16 24 32 48 256; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/quorvel.png
    [ -f "$icon" ] || continue
    [ "$(png_size "$icon")" = "${size}x$size" ] || fail "$icon is $(png_size "$icon"), not ${size}x$size"
done

man_dir=$prefix/share/man
host_page=$man_dir/man1/quorvel-native-host.1.gz
if [ -f "$host_page" ]; then
    gzip -dc "$host_page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z > "$work/host-groff.log" 2>&1
    [ -s "$work/host-groff.log" ] && {
        cat "$work/host-groff.log"
        fail "groff warns about quorvel-native-host.1"
    }
fi
page=$man_dir/man1/quorvel.1.gz
if [ -f "$page" ]; then
    gzip -dc "$page" | head -n 1 | grep -q "\"Quorvel $version\"" ||
        fail "quorvel.1 does not name version $version"
    # groff itself, all warnings on: any line on stderr is a fault in the page.
    gzip -dc "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z > "$work/groff.log" 2>&1
    [ -s "$work/groff.log" ] && {
        cat "$work/groff.log"
        fail "groff warns about quorvel.1"
    }
    if command -v man > /dev/null 2>&1; then
        LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" \
            > "$work/man.txt" 2> "$work/man.log" || fail "man -l fails on quorvel.1.gz"
        [ -s "$work/man.log" ] && {
            cat "$work/man.log"
            fail "man warns about quorvel.1.gz"
        }
        # The page names what a user looks for: the settings file, its keys, the skin, the helper.
        for word in Quorvel.conf '\[Settings\]' PathSave Prefix Transp Sounds Note Quorvel_skin.jpg \
            quorvel-grab 'Esc' 'Enter' '120 ms' 'Источник'; do
            grep -q -- "$word" "$work/man.txt" || fail "the man page does not mention $word"
        done
        # quorvel-grab has its own name in the index and shows the same page.
        LC_ALL=C.UTF-8 MANWIDTH=80 man -M "$man_dir" quorvel-grab > "$work/grab-man.txt" 2>&1 ||
            fail "man quorvel-grab finds no page"
        grep -q 'QUORVEL(1)' "$work/grab-man.txt" || fail "man quorvel-grab does not show quorvel(1)"
    fi
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "install tree ok"
