#!/bin/sh
# Remakes skin.jpg (261 x 88) and skin@2x.jpg (522 x 176) from skin.svg. Needs rsvg-convert (librsvg2-bin) and ImageMagick;
# neither is needed to build the program. `render.sh --zoom FILE.png` also writes a 3x enlargement
# for checking the details.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' INT TERM

# At 1x, and at 2x for screens of 1.5 and more device pixels to a pixel.
render() { # WIDTH HEIGHT FILE
    rsvg-convert --width "$1" --height "$2" --format png -o "$tmp/skin.png" "$here/skin.svg"
    # Full-resolution colour (no chroma subsampling) keeps the icon edges crisp.
    convert "$tmp/skin.png" -background '#232931' -flatten -strip -sampling-factor 1x1 \
        -quality 92 "$here/$3"
}
render 261 88 skin.jpg
render 522 176 skin@2x.jpg

if [ "${1:-}" = "--zoom" ] && [ -n "${2:-}" ]; then
    convert "$here/skin.jpg" -filter point -resize 300% "$2"
fi
