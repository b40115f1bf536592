#!/bin/sh
# Installs the build into a temporary prefix and checks the tree: the files, the desktop entry,
# the AppStream data, the icons, the man pages, the licence and the changelog.
# Usage: install_tree_test.sh CMAKE BUILD_DIR ICON_DIR VERSION SOURCE_DIR
set -u

cmake=$1
build_dir=$2
icon_dir=$3
version=$4
source_dir=$5
here=$(dirname "$0")
. "$here/install_layout.sh"

app_id=org.example.Quorvel
# The date the build is made from, worked out here on its own: SOURCE_DATE_EPOCH, else the last
# commit, in UTC. Empty when neither is there (a tarball): then only its form is checked.
build_epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct 2> /dev/null)}
build_date=
[ -n "$build_epoch" ] && build_date=$(date -u -d "@$build_epoch" +%Y-%m-%d)

# $1: what holds the date; $2: the date found there.
check_build_date() {
    if [ -n "$build_date" ]; then
        [ "$2" = "$build_date" ] || fail "$1 is dated '$2', not the build's date $build_date"
    else
        printf '%s\n' "$2" | grep -qx '[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]' ||
            fail "$1 is dated '$2', not YYYY-MM-DD"
    fi
}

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

for program in quorvel quorvel-window quorvel-grab quorvel-native-host; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done

# The launcher the hotkey runs loads nothing but the C library: that is its whole point.
ldd "$prefix/bin/quorvel" | grep -v -e linux-vdso -e 'libc\.so' -e ld-linux -e libasan -e libubsan \
    -e libstdc -e libm\.so -e libgcc_s | grep -q . &&
    fail "bin/quorvel links more than the C library: $(ldd "$prefix/bin/quorvel")"
# The resident instance's unit and autostart entry start the installed launcher.
grep -qx "ExecStart=$prefix/bin/quorvel --resident" "$prefix/lib/systemd/user/quorvel-resident.service" ||
    fail "the user unit does not start $prefix/bin/quorvel --resident"
grep -qx "Exec=quorvel --resident" "$prefix/share/quorvel/autostart/quorvel-resident.desktop" ||
    fail "the autostart entry does not start quorvel --resident"

# The program leaves the sound system to its module, which loads from where it is installed.
module=$prefix/lib/quorvel/quorvel-sound.so
if [ -f "$module" ]; then
    ldd "$prefix/bin/quorvel-window" | grep -q libQt6Multimedia &&
        fail "bin/quorvel-window links Qt Multimedia"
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
    [ -f "$manifest" ] || {
        fail "no host manifest $manifest"
        continue
    }
    host=$(manifest_host_path "$manifest")
    [ "$host" = "$prefix/bin/quorvel-native-host" ] || fail "$manifest names the host $host"
done

desktop=$prefix/share/applications/$app_id.desktop
if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" > "$work/desktop.log" 2>&1 || {
        cat "$work/desktop.log"
        fail "desktop-file-validate rejects $app_id.desktop"
    }
    # The entry must start something that is installed, under an icon name that is installed.
    exec_line=$(sed -n 's/^Exec=//p' "$desktop")
    [ -x "$prefix/bin/${exec_line%% *}" ] || fail "Exec=$exec_line names no installed program"
    icon_name=$(sed -n 's/^Icon=//p' "$desktop")
    [ "$icon_name" = "$app_id" ] || fail "Icon=$icon_name is not $app_id"
    [ -f "$prefix/share/icons/hicolor/48x48/apps/$icon_name.png" ] ||
        fail "no installed icon is called $icon_name"
    # The class the program's window carries under X11 (WM_CLASS "quorvel", "quorvel").
    [ "$(sed -n 's/^StartupWMClass=//p' "$desktop")" = quorvel ] ||
        fail "StartupWMClass is not the window's class quorvel"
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
    grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo id is not $app_id"
    # The Russian name, summary and description beside the English ones.
    for element in name summary p; do
        grep -q "<$element xml:lang=\"ru\">" "$metainfo" ||
            fail "the metainfo file has no Russian <$element>"
    done
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo file does not launch $app_id.desktop"
    grep -q "@[A-Z_0-9]*@" "$metainfo" && fail "unexpanded @VARIABLES@ in the metainfo file"
    # One release: this version, dated the day the build is made from.
    releases=$(grep -c '<release ' "$metainfo")
    [ "$releases" -eq 1 ] || fail "the metainfo file has $releases releases, not 1"
    release=$(grep '<release ' "$metainfo")
    printf '%s\n' "$release" | grep -q "version=\"$version\"" ||
        fail "the metainfo file's release is not $version: $release"
    check_build_date "the metainfo release" "$(printf '%s\n' "$release" | sed -n 's/.* date="\([^"]*\)".*/\1/p')"
    grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "no OARS 1.1 content rating"
    # Help and bug tracking on the homepage's host.
    homepage_host=$(sed -n 's|.*<url type="homepage">https://\([^/]*\)/.*|\1|p' "$metainfo")
    [ -n "$homepage_host" ] || fail "no https homepage in the metainfo file"
    for kind in help bugtracker; do
        url=$(sed -n "s|.*<url type=\"$kind\">\\(.*\\)</url>.*|\\1|p" "$metainfo")
        case $url in
            "https://$homepage_host/"?*) ;;
            *) fail "the $kind url '$url' is not on the homepage's host $homepage_host" ;;
        esac
    done
fi

# The licence in Debian's machine-readable form, whose text is the project's LICENSE.
copyright=$prefix/share/doc/quorvel/copyright
if [ -f "$copyright" ]; then
    head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "the copyright file is not in the machine-readable format"
    grep -qx 'Files: \*' "$copyright" || fail "the copyright file has no Files: * paragraph"
    grep -qx 'License: Expat' "$copyright" || fail "the copyright file does not name Expat (MIT)"
    # The stand-alone licence paragraph's body, de-indented, against the LICENSE file from
    # "Permission" on.
    awk 'previous == "" && $0 == "License: Expat" { on = 1; next } on { print } { previous = $0 }' \
        "$copyright" | sed 's/^ //; s/^\.$//' > "$work/licence-deb.txt"
    sed -n '/^Permission/,$p' "$source_dir/LICENSE" > "$work/licence-src.txt"
    diff -u "$work/licence-src.txt" "$work/licence-deb.txt" > "$work/licence.diff" || {
        cat "$work/licence.diff"
        fail "the copyright file's licence text is not the one in LICENSE"
    }
    head -n 3 "$source_dir/LICENSE" | grep -q '^MIT License$' || fail "LICENSE is not the MIT licence"
fi

# The changelog: compressed at maximum without a name or time stamp, a Debian changelog whose
# entry is this version, dated the day the build is made from.
changelog=$prefix/share/doc/quorvel/changelog.gz
if [ -f "$changelog" ]; then
    gzip -t "$changelog" || fail "changelog.gz is not a gzip file"
    # Header: flags byte (no FNAME), four bytes of MTIME (zero), XFL 2 (maximum compression).
    [ "$(od -An -tu1 -j3 -N6 "$changelog" | tr -s ' ')" = " 0 0 0 0 0 2" ] ||
        fail "changelog.gz holds a name or time stamp, or is not compressed at -9"
    gzip -dc "$changelog" > "$work/changelog"
    [ "$(dpkg-parsechangelog -l "$work/changelog" -S Source)" = quorvel ] ||
        fail "the changelog is not quorvel's"
    [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
        fail "the changelog's entry is not $version"
    check_build_date "the changelog entry" \
        "$(date -u -d "$(dpkg-parsechangelog -l "$work/changelog" -S Date)" +%Y-%m-%d)"
fi

# quorvel-grab names the version of project().
[ "$("$prefix/bin/quorvel-grab" --version)" = "quorvel-grab (Quorvel) $version" ] ||
    fail "quorvel-grab --version does not say $version"

for size in 16 24 32 48 256; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png
    [ -f "$icon" ] || continue
    [ "$(png_size "$icon")" = "${size}x$size" ] || fail "$icon is $(png_size "$icon"), not ${size}x$size"
done

man_dir=$prefix/share/man
host_page=$man_dir/man1/quorvel-native-host.1.gz
# Every man page is installed by every build: a missing one is a fault, never a check skipped.
[ -f "$host_page" ] || fail "no man page $host_page"
if [ -f "$host_page" ]; then
    gzip -dc "$host_page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z > "$work/host-groff.log" 2>&1
    [ -s "$work/host-groff.log" ] && {
        cat "$work/host-groff.log"
        fail "groff warns about quorvel-native-host.1"
    }
fi
page=$man_dir/man1/quorvel.1.gz
[ -f "$page" ] || fail "no man page $page"
skipped=
if [ -f "$page" ]; then
    gzip -dc "$page" | head -n 1 | grep -q "\"Quorvel $version\"" ||
        fail "quorvel.1 does not name version $version"
    check_build_date "quorvel.1" "$(gzip -dc "$page" | head -n 1 | sed -n 's/^\.TH [^ ]* [^ ]* "\([^"]*\)".*/\1/p')"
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
    else
        skipped="man is not installed (Debian's man-db): the page as man shows it was not checked"
    fi
fi

# The Russian page: UTF-8 (groff reads it through preconv, as man does), dated and versioned as
# the English one, and naming the same keys. The keys are taken from the pages' sources, where
# no line break or hyphen can split them.
ru_page=$man_dir/ru/man1/quorvel.1.gz
if [ -f "$ru_page" ]; then
    gzip -dc "$ru_page" > "$work/ru.1"
    iconv -f UTF-8 -t UTF-8 "$work/ru.1" > /dev/null 2>&1 || fail "ru/quorvel.1 is not UTF-8"
    ru_title=$(grep -m 1 '^\.TH ' "$work/ru.1")
    printf '%s\n' "$ru_title" | grep -q "\"Quorvel $version\"" ||
        fail "ru/quorvel.1 does not name version $version"
    check_build_date "ru/quorvel.1" "$(printf '%s\n' "$ru_title" | sed -n 's/^\.TH [^ ]* [^ ]* "\([^"]*\)".*/\1/p')"
    LC_ALL=C.UTF-8 groff -K utf8 -man -Tutf8 -ww -z "$work/ru.1" > "$work/ru-groff.log" 2>&1
    [ -s "$work/ru-groff.log" ] && {
        cat "$work/ru-groff.log"
        fail "groff warns about ru/quorvel.1"
    }
    # Key names as a user types them: modifiers joined by +, function keys, Esc, Enter.
    keys_in() {
        grep -oE '(Ctrl\+Shift|Ctrl|Alt|Shift)\+([A-Z]|F?[0-9]+|,)|\<F[0-9]+\>|\<Esc\>|\<Enter\>' |
            LC_ALL=C sort -u
    }
    gzip -dc "$page" | keys_in > "$work/keys-en.txt"
    keys_in < "$work/ru.1" > "$work/keys-ru.txt"
    diff -u "$work/keys-en.txt" "$work/keys-ru.txt" > "$work/keys.diff" || {
        cat "$work/keys.diff"
        fail "the Russian page names other keys than the English one (- English, + Russian)"
    }
    # Every key of the README's table of keys is on the pages.
    sed -n '/^### Keys/,/^### /p' "$source_dir/README.md" | grep '^| ' | cut -d '|' -f 2 |
        keys_in > "$work/keys-readme.txt"
    [ "$(wc -l < "$work/keys-readme.txt")" -ge 10 ] || fail "no table of keys found in README.md"
    LC_ALL=C comm -23 "$work/keys-readme.txt" "$work/keys-en.txt" > "$work/keys-missing.txt"
    [ -s "$work/keys-missing.txt" ] &&
        fail "the man pages lack the README's keys: $(tr '\n' ' ' < "$work/keys-missing.txt")"
    if command -v man > /dev/null 2>&1; then
        LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$ru_page" \
            > "$work/ru-man.txt" 2> "$work/ru-man.log" || fail "man -l fails on ru/quorvel.1.gz"
        [ -s "$work/ru-man.log" ] && {
            cat "$work/ru-man.log"
            fail "man warns about ru/quorvel.1.gz"
        }
        # Read as UTF-8, not byte by byte: the headings come out as Cyrillic words.
        for word in ОБЗОР КЛАВИШИ ФАЙЛЫ ОКРУЖЕНИЕ 'КОД ВОЗВРАТА' 'СМОТРИТЕ ТАКЖЕ' Quorvel.conf \
            PathSave Quorvel_skin.jpg XDG_CONFIG_HOME '120 мс' «Источник»; do
            grep -q -- "$word" "$work/ru-man.txt" || fail "the Russian man page does not show $word"
        done
        # Under a Russian locale man finds the Russian pages, quorvel-grab's through its link.
        # MANPATH rather than -M: man looks into a path's language folders only then.
        for name in quorvel quorvel-grab; do
            MANPATH=$man_dir LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -L ru "$name" \
                > "$work/ru-$name.txt" 2> "$work/ru-$name.log" || fail "man -L ru $name finds no page"
            [ -s "$work/ru-$name.log" ] && {
                cat "$work/ru-$name.log"
                fail "man warns about the Russian page of $name"
            }
            grep -q 'КЛАВИШИ' "$work/ru-$name.txt" || fail "man -L ru $name does not show the Russian page"
        done
    fi
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
if [ -n "$skipped" ]; then
    echo "SKIP: $skipped"
    exit 77
fi
echo "install tree ok"
