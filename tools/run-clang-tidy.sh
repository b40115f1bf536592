#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy at the root) over the program's own sources, in parallel, with
# the compile commands of a build. Fails on any finding.
#   run-clang-tidy.sh [BUILD_DIR]   (default: build)
# Given the mingw build (build-windows), it checks the Win32 sources (app/win32, ui/win32,
# platform/win32) as clang sees them for the Windows target, with mingw's C++ headers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build}
commands=$build_dir/compile_commands.json
if [ ! -f "$commands" ]; then
    echo "clang-tidy: no $commands; configure the default preset first" >&2
    exit 1
fi

folders='app|core|settings|platform|ui|resources|browser/host|launcher'
checked=$folders
extra_args=()
compiler=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[0]["command"].split()[0])' \
    "$commands")
if [[ $compiler == *mingw32* ]]; then
    # The rest of the program is checked in the default build; these build only for Windows.
    checked='app/win32|ui/win32|platform/win32'
    # clang finds mingw's C headers for the target itself, not g++'s C++ library: its folders
    # are taken from the compiler (the C++ ones only: g++'s own intrinsics are not clang's).
    mapfile -t cxx_includes < <("$compiler" -E -x c++ - -v </dev/null 2>&1 |
        sed -n '/#include <...> search starts here:/,/End of search list./p' | grep '/c++' |
        sed 's/^ *//')
    if [ ${#cxx_includes[@]} -eq 0 ]; then
        echo "clang-tidy: $compiler lists no C++ header folders" >&2
        exit 1
    fi
    extra_args+=(--extra-arg=--target=x86_64-w64-mingw32)
    for folder in "${cxx_includes[@]}"; do
        extra_args+=("--extra-arg=-isystem$folder")
    done
    # A window message carries pointers in its integer parameters (LPARAM, WPARAM, LONG_PTR):
    # Win32's contract, not a choice of this code, so the cast back to a pointer is not flagged.
    extra_args+=(--checks=-performance-no-int-to-ptr)
fi
# Sources under the program's folders only: not tests/, bench/ or generated code in the build.
mapfile -t sources < <(python3 - "$commands" "$root" "$checked" <<'PY'
import json, re, sys
commands, root, folders = sys.argv[1:]
# C++ only: the resource scripts of the Windows build are in the database too.
pattern = re.compile(re.escape(root) + r'/(' + folders + r')/.*\.cpp$')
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
        "${extra_args[@]}" 2>&1) || status=$?
# clang counts the warnings it hid in system headers on every file; only findings are shown.
grep -v -E '^[0-9]+ warnings? generated\.$' <<<"$output" || true
if [ "$status" -ne 0 ]; then
    echo "clang-tidy: findings above" >&2
    exit 1
fi
echo "clang-tidy: ${#sources[@]} files clean"
