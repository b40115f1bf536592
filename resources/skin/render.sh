#!/bin/sh
# Remakes skin.ppm (261 x 88) and skin@2x.ppm (522 x 176) from skin.svg. Needs rsvg-convert (librsvg2-bin) and ImageMagick;
# neither is needed to build the program. Binary PPM, not PNG or JPEG: QtGui reads it itself,
# with no image plugin, and as raw pixels it costs a fraction of a PNG's decoding before the
# first paint (the resource compiler compresses it in the program). `render.sh --zoom FILE.png`
# also writes a 3x enlargement for checking the details.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' INT TERM

# At 1x, and at 2x for screens of 1.5 and more device pixels to a pixel.
render() { # WIDTH HEIGHT FILE
    rsvg-convert --width "$1" --height "$2" --format png -o "$tmp/skin.png" "$here/skin.svg"
    # Opaque 8-bit RGB on the skin's face colour; no comment, so a rerun gives the same bytes.
    convert "$tmp/skin.png" -background '#232931' -flatten -strip "PPM:$here/$3"
}
render 261 88 skin.ppm
render 522 176 skin@2x.ppm

if [ "${1:-}" = "--zoom" ] && [ -n "${2:-}" ]; then
    convert "$here/skin.ppm" -filter point -resize 300% "$2"
fi
