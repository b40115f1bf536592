#!/bin/sh
# Builds the .deb from the build folder's CPack configuration in a temporary folder, unpacks it
# with dpkg -x and checks its control fields, its maintainer scripts and its file list, and that
# lintian finds no error and no warning in it.
# Usage: deb_package_test.sh CPACK CPACK_CONFIG VERSION ICON_DIR HARDENED
# HARDENED: ON when the build has the release hardening (the default preset, which the package
# is made from); the sanitizer build has not, and is spared the hardening tags.
set -u

cpack=$1
config=$2
version=$3
icon_dir=$4
hardened=$5
here=$(dirname "$0")
. "$here/install_layout.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The package and CPack's staging stay in the temporary folder, away from the build folder.
if ! (cd "$work" && "$cpack" --config "$config" -B "$work/out") > "$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack failed"
    exit 1
fi

set -- "$work"/out/quorvel_*.deb
if [ "$#" -ne 1 ] || [ ! -f "$1" ]; then
    ls -l "$work/out"
    echo "FAIL: expected one quorvel_*.deb, found: $*"
    exit 1
fi
deb=$1
case ${deb##*/} in
    "quorvel_${version}_"*.deb) ;;
    *) fail "the package file ${deb##*/} does not carry the version $version" ;;
esac

field() {
    dpkg-deb -f "$deb" "$1"
}

[ "$(field Package)" = quorvel ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"

# The relations of a field, one a line, versions dropped: "a (>= 1) | b" becomes "a | b".
relations() {
    printf '%s\n' "$1" | tr ',' '\n' | sed 's/([^)]*)//g; s/  */ /g; s/^ //; s/ $//'
}
# $1: the field's name, $2: the relation as relations() prints it. Exactly once: dpkg-shlibdeps'
# entries and a hand-written list must not both name a library.
expect_relation() {
    count=$(relations "$(field "$1")" | grep -cxF -- "$2")
    [ "$count" -eq 1 ] || fail "$1 names '$2' $count times, not once: $(field "$1")"
}
# What dpkg-shlibdeps finds in the program and the sound module, and what it cannot see.
for package in libqt6core6 libqt6widgets6 libqt6gui6 libqt6multimedia6 libxcb1 libc6 \
    qt6-wayland; do
    expect_relation Depends "$package"
done
for relation in qt6-translations-l10n 'xdotool | wtype' 'xclip | wl-clipboard'; do
    expect_relation Recommends "$relation"
done
expect_relation Suggests libnotify-bin
duplicates=$(relations "$(field Depends)" | sed 's/ .*//' | LC_ALL=C sort | uniq -d)
[ -z "$duplicates" ] || fail "Depends names these more than once: $duplicates"

# The package ships no public library, so it needs no maintainer script (no ldconfig).
dpkg-deb --ctrl-tarfile "$deb" | tar -t > "$work/control-files.txt"
for script in preinst postinst prerm postrm triggers; do
    grep -qx "\./$script" "$work/control-files.txt" && fail "the package has a $script"
done

# lintian: no error, no warning, and in a hardened build none of the hardening tags (they are
# only informational, so they are named here).
if ! command -v lintian > /dev/null 2>&1; then
    fail "lintian is not installed (tools/deps.sh installs it)"
else
    lintian --display-info --fail-on error,warning "$deb" > "$work/lintian.txt" 2>&1
    lintian_status=$?
    faults='^[EW]: '
    [ "$hardened" = ON ] && faults="$faults|^[A-Z]: [^ ]+: hardening-"
    grep -E "$faults" "$work/lintian.txt" > "$work/lintian-faults.txt"
    if [ -s "$work/lintian-faults.txt" ]; then
        cat "$work/lintian-faults.txt"
        fail "lintian finds faults in ${deb##*/}"
    elif [ "$lintian_status" -ne 0 ]; then
        cat "$work/lintian.txt"
        fail "lintian exits with status $lintian_status"
    fi
fi

root=$work/root
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
{ expected_install_files "$icon_dir" | sed 's|^|usr/|'; expected_config_files; } |
    check_file_list "$root" "$work" || failures=$((failures + 1))
for manifest in "$root/etc/chromium/native-messaging-hosts/org.example.quorvel.json" \
    "$root/usr/lib/mozilla/native-messaging-hosts/org.example.quorvel.json"; do
    [ -f "$manifest" ] || continue
    host=$(manifest_host_path "$manifest")
    [ "$host" = /usr/bin/quorvel-native-host ] || fail "${manifest#"$root"} names the host $host"
done

# The programs are executable and everything belongs to root, whoever built the package.
dpkg-deb -c "$deb" > "$work/contents.txt"
for program in quorvel quorvel-window quorvel-grab quorvel-native-host; do
    grep -q "^-rwxr-xr-x root/root .* \./usr/bin/$program\$" "$work/contents.txt" ||
        fail "usr/bin/$program is not an executable owned by root: $(grep "/usr/bin/$program\$" "$work/contents.txt")"
done
if grep -v ' root/root ' "$work/contents.txt" | grep -q .; then
    fail "entries not owned by root/root: $(grep -v ' root/root ' "$work/contents.txt")"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package ok: ${deb##*/}"
