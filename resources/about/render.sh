#!/bin/sh
# Remakes about.jpg (204 x 80) from about.svg. Needs rsvg-convert (librsvg2-bin) and ImageMagick;
# neither is needed to build the program. `render.sh --zoom FILE.png` also writes a 3x enlargement
# for checking the details.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' INT TERM

rsvg-convert --width 204 --height 80 --format png -o "$tmp/about.png" "$here/about.svg"
convert "$tmp/about.png" -background black -flatten -strip -sampling-factor 1x1 -quality 92 \
    "$here/about.jpg"

if [ "${1:-}" = "--zoom" ] && [ -n "${2:-}" ]; then
    convert "$here/about.jpg" -filter point -resize 300% "$2"
fi
