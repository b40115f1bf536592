#!/bin/sh
# Remakes skin.png (261 x 88) and skin@2x.png (522 x 176) from skin.svg. Needs rsvg-convert (librsvg2-bin) and ImageMagick;
# neither is needed to build the program. PNG, not JPEG: QtGui reads it without an image plugin,
# which the start would otherwise load, and it is lossless at a smaller size. `render.sh --zoom
# FILE.png` also writes a 3x enlargement for checking the details.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' INT TERM

# At 1x, and at 2x for screens of 1.5 and more device pixels to a pixel.
render() { # WIDTH HEIGHT FILE
    rsvg-convert --width "$1" --height "$2" --format png -o "$tmp/skin.png" "$here/skin.svg"
    # Opaque 8-bit RGB on the skin's face colour; no metadata, so a rerun gives the same bytes.
    convert "$tmp/skin.png" -background '#232931' -flatten -strip "PNG24:$here/$3"
}
render 261 88 skin.png
render 522 176 skin@2x.png

if [ "${1:-}" = "--zoom" ] && [ -n "${2:-}" ]; then
    convert "$here/skin.png" -filter point -resize 300% "$2"
fi
