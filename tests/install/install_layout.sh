# Shared by the install checks: the files an installation holds, relative to its prefix.
# Sourced, not run. $1: the folder of the program's icons in the source tree.

expected_install_files() {
    icon_dir=$1
    printf '%s\n' \
        bin/quorvel \
        bin/quorvel-grab \
        bin/quorvel-native-host \
        bin/quorvel-window \
        lib/mozilla/native-messaging-hosts/org.example.quorvel.json \
        lib/quorvel/quorvel-sound.so \
        share/applications/org.example.Quorvel.desktop \
        share/metainfo/org.example.Quorvel.metainfo.xml \
        share/man/man1/quorvel.1.gz \
        share/man/man1/quorvel-grab.1.gz \
        share/man/man1/quorvel-native-host.1.gz \
        share/man/man1/quorvel-window.1.gz \
        share/man/ru/man1/quorvel.1.gz \
        share/man/ru/man1/quorvel-grab.1.gz \
        share/man/ru/man1/quorvel-window.1.gz \
        share/doc/quorvel/copyright \
        share/doc/quorvel/changelog.gz \
        share/doc/quorvel/examples/quorvel.kwinrule \
        share/doc/quorvel/examples/sway-quorvel.conf \
        share/doc/quorvel/examples/bind-quorvel-hotkey.sh \
        share/quorvel/autostart/quorvel-resident.desktop \
        lib/systemd/user/quorvel-resident.service
    for size in 16 24 32 48 256; do
        printf 'share/icons/hicolor/%sx%s/apps/org.example.Quorvel.png\n' "$size" "$size"
    done
    for browser in chromium firefox; do
        for file in manifest.json background.js capture.js _locales/ru/messages.json \
            icons/quorvel-16.png icons/quorvel-32.png icons/quorvel-48.png; do
            printf 'share/quorvel/browser/%s/%s\n' "$browser" "$file"
        done
    done
    printf '%s\n' share/quorvel/browser/chromium/service_worker.js
    if [ -f "$icon_dir/quorvel.svg" ]; then
        printf '%s\n' share/icons/hicolor/scalable/apps/org.example.Quorvel.svg
    fi
}

# The configuration files, relative to the system's root for a /usr install (the .deb) and to
# the prefix for any other.
expected_config_files() {
    printf '%s\n' etc/chromium/native-messaging-hosts/org.example.quorvel.json
}

# The "path" of a browser host manifest.
manifest_host_path() {
    sed -n 's/^ *"path": "\(.*\)",$/\1/p' "$1"
}

# The files under a folder, relative to it, one a line, sorted.
files_below() {
    (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
}

# Compares the files under $1 with the expected list on stdin, using the scratch folder $2.
check_file_list() {
    LC_ALL=C sort > "$2/expected.txt"
    files_below "$1" > "$2/found.txt"
    if ! diff -u "$2/expected.txt" "$2/found.txt" > "$2/difference.txt"; then
        echo "FAIL: the installed files differ from the expected list (- expected, + found):"
        tail -n +3 "$2/difference.txt"
        return 1
    fi
}

# The width and height of a PNG file, from its header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}
