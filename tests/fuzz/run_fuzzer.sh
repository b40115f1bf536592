#!/usr/bin/env bash
# Builds the fuzzer in a clang tree of its own and runs it for a fixed time over the kept
# inputs. A broken rule leaves its input in BUILD/artifacts: copy it into tests/fuzz/regressions.
#   run_fuzzer.sh SOURCE_DIR BUILD_DIR SECONDS [FUZZER KEPT_FOLDER]
# (the fuzzer is quorvel_values_fuzzer over regressions/ unless named)
set -euo pipefail
source_dir=$1
build_dir=$2
seconds=$3
fuzzer=${4:-quorvel_values_fuzzer}
kept=${5:-regressions}

sanitizers=address,undefined
cmake -S "$source_dir" -B "$build_dir" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,$sanitizers -fno-sanitize-recover=undefined" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,$sanitizers -fno-sanitize-recover=undefined" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizers" \
    -DQUORVEL_FUZZ=ON -DQUORVEL_WERROR=OFF >"$build_dir.configure.log" 2>&1 ||
    { cat "$build_dir.configure.log"; exit 1; }
cmake --build "$build_dir" --target "$fuzzer"

corpus=$build_dir/corpus${4:+-$fuzzer}
artifacts=$build_dir/artifacts${4:+-$fuzzer}
mkdir -p "$corpus" "$artifacts"
# The kept inputs seed the run; what the run finds goes to the build's corpus only.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build_dir/$fuzzer" -max_total_time="$seconds" -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$source_dir/tests/fuzz/$kept"
