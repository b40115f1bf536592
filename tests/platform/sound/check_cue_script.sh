#!/bin/sh
# Remakes the cues in a temporary folder and compares them with the committed ones.
# Usage: check_cue_script.sh PYTHON SOUNDS_FOLDER
set -eu
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$1" "$2/make_cues.py" "$out"
cmp "$out/101.wav" "$2/101.wav"
cmp "$out/102.wav" "$2/102.wav"
