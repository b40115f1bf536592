#!/usr/bin/env bash
# Builds the fuzzers in a clang tree of their own and runs each for a fixed time over its seeds
# and kept inputs. A broken rule leaves its input in BUILD/artifacts/<target>/: copy it into
# tests/fuzz/regressions/<target>/.
#   run_fuzzer.sh SOURCE_DIR BUILD_DIR SECONDS [TARGET...]   (all targets when none is named)
# FUZZ_SEED fixes libFuzzer's random seed (the test suite's short run sets it, so a test run
# explores the same inputs each time and fails only for a change); unset, each run draws one.
set -euo pipefail
source_dir=$1
build_dir=$2
seconds=$3
shift 3
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(host_message name_rules resident_message resident_report settings_file values
        wav_image x_selection)
fi

sanitizers=address,undefined
cmake -S "$source_dir" -B "$build_dir" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,$sanitizers -fno-sanitize-recover=undefined" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,$sanitizers -fno-sanitize-recover=undefined" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizers" \
    -DQUORVEL_FUZZ=ON -DQUORVEL_WERROR=OFF >"$build_dir.configure.log" 2>&1 ||
    { cat "$build_dir.configure.log"; exit 1; }
binaries=()
for target in "${targets[@]}"; do
    binaries+=("quorvel_${target}_fuzzer")
done
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}" --target "${binaries[@]}"

# The settings file's rules parse through QSettings in temporary files: a memory folder is faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi

failed=()
for target in "${targets[@]}"; do
    corpus=$build_dir/corpus/$target
    artifacts=$build_dir/artifacts/$target
    mkdir -p "$corpus" "$artifacts"
    seeds=()
    for kept in "$source_dir/tests/fuzz/corpus/$target" "$source_dir/tests/fuzz/regressions/$target"; do
        [ -d "$kept" ] && seeds+=("$kept")
    done
    # QSettings keeps parsed files in a cache of its own, so every input of the settings file
    # looks like a leak and libFuzzer would scan the whole heap after each: leaks are checked
    # once at the end instead.
    leaks=1
    [ "$target" = settings_file ] && leaks=0
    echo "== $target: ${seconds}s"
    # The kept inputs seed the run; what the run finds goes to the build's corpus only.
    if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build_dir/quorvel_${target}_fuzzer" -max_total_time="$seconds" -max_len=4096 \
        -seed="${FUZZ_SEED:-0}" \
        -timeout=30 -detect_leaks=$leaks -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$corpus" "${seeds[@]}"; then
        failed+=("$target")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "broken: ${failed[*]} (inputs in $build_dir/artifacts/)"
    exit 1
fi
