#!/bin/sh
# The packages that `make extension` lays beside the unpacked extensions hold exactly the
# folders' files at their top level, and the host manifests name the built host.
# Usage: packages_test.sh BROWSER_BUILD_DIR HOST
set -u
out=$1
host=$2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for pair in chromium:quorvel-chromium.zip firefox:quorvel-firefox.xpi; do
    browser=${pair%%:*}
    package=$out/${pair#*:}
    [ -f "$package" ] || { fail "$package is missing"; continue; }
    in_package=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(n for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/"))))' "$package") ||
        fail "$package is not a zip file"
    in_folder=$(cd "$out/$browser" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
    [ "$in_package" = "$in_folder" ] || fail "$package differs from $browser/: $in_package"
    python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$out/$browser/manifest.json" ||
        fail "$browser/manifest.json is not JSON"
    manifest=$out/hosts/$browser/org.example.quorvel.json
    python3 - "$manifest" "$host" "$browser" <<'PY' || fail "$manifest is wrong"
import json, sys
manifest = json.load(open(sys.argv[1]))
assert manifest["name"] == "org.example.quorvel", manifest
assert manifest["path"] == sys.argv[2], manifest
assert manifest["type"] == "stdio", manifest
key = "allowed_origins" if sys.argv[3] == "chromium" else "allowed_extensions"
assert len(manifest[key]) == 1, manifest
PY
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "packages ok"
