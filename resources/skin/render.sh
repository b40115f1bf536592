#!/bin/sh
# Remakes skin.jpg (261 x 88) from skin.svg. Needs rsvg-convert (librsvg2-bin) and ImageMagick;
# neither is needed to build the program. `render.sh --zoom FILE.png` also writes a 3x enlargement
# for checking the details.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' INT TERM

rsvg-convert --width 261 --height 88 --format png -o "$tmp/skin.png" "$here/skin.svg"
# Full-resolution colour (no chroma subsampling) keeps the small words and icon edges crisp.
convert "$tmp/skin.png" -background '#232931' -flatten -strip -sampling-factor 1x1 -quality 92 \
    "$here/skin.jpg"

if [ "${1:-}" = "--zoom" ] && [ -n "${2:-}" ]; then
    convert "$here/skin.jpg" -filter point -resize 300% "$2"
fi
