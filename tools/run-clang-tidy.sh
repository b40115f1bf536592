#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy at the root) over the program's own sources, in parallel, with
# the compile commands of the default build. Fails on any finding.
#   run-clang-tidy.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build}
commands=$build_dir/compile_commands.json
if [ ! -f "$commands" ]; then
    echo "clang-tidy: no $commands; configure the default preset first" >&2
    exit 1
fi

folders='app|core|settings|platform|ui|resources|browser/host|launcher'
# Sources under the program's folders only: not tests/, bench/ or generated code in the build.
mapfile -t sources < <(python3 - "$commands" "$root" "$folders" <<'PY'
import json, re, sys
commands, root, folders = sys.argv[1:]
pattern = re.compile(re.escape(root) + r'/(' + folders + r')/')
for entry in json.load(open(commands)):
    path = entry['file']
    if not path.startswith('/'):
        path = entry['directory'] + '/' + path
    if pattern.match(path):
        print(path)
PY
)
if [ ${#sources[@]} -eq 0 ]; then
    echo "clang-tidy: no sources found in $commands" >&2
    exit 1
fi

jobs=${JOBS:-$(nproc)}
header_filter="^$root/($folders)/"
status=0
output=$(printf '%s\0' "${sources[@]}" |
    xargs -0 -n 1 -P "$jobs" clang-tidy -p "$build_dir" --quiet --header-filter="$header_filter" \
        2>&1) || status=$?
# clang counts the warnings it hid in system headers on every file; only findings are shown.
grep -v -E '^[0-9]+ warnings? generated\.$' <<<"$output" || true
if [ "$status" -ne 0 ]; then
    echo "clang-tidy: findings above" >&2
    exit 1
fi
echo "clang-tidy: ${#sources[@]} files clean"
