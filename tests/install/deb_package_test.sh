#!/bin/sh
# Builds the .deb from the build folder's CPack configuration in a temporary folder, unpacks it
# with dpkg -x and checks its control fields and its file list.
# Usage: deb_package_test.sh CPACK CPACK_CONFIG VERSION ICON_DIR
set -u

cpack=$1
config=$2
version=$3
icon_dir=$4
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

# Each wanted package as a whole name in the comma-separated list, with or without a version.
has_relation() {
    printf '%s\n' "$1" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$2"
}
depends=$(field Depends)
for package in libqt6widgets6 libqt6gui6 libqt6multimedia6 libxcb1 libqt6core6 libc6; do
    has_relation "$depends" "$package" || fail "Depends lacks $package: $depends"
done
recommends=$(field Recommends)
for package in xdotool xclip; do
    has_relation "$recommends" "$package" || fail "Recommends lacks $package: $recommends"
done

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
for program in quorvel quorvel-grab quorvel-native-host; do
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
