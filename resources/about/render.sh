#!/bin/sh
# Remakes about.jpg (204 x 80) and about@2x.jpg (408 x 160) from about.svg. Needs rsvg-convert (librsvg2-bin) and ImageMagick;
# neither is needed to build the program. `render.sh --zoom FILE.png` also writes a 3x enlargement
# for checking the details.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' INT TERM

# At 1x, and at 2x for screens of 1.5 and more device pixels to a pixel.
render() { # WIDTH HEIGHT FILE
    rsvg-convert --width "$1" --height "$2" --format png -o "$tmp/about.png" "$here/about.svg"
    convert "$tmp/about.png" -background black -flatten -strip -sampling-factor 1x1 \
        -quality 92 "$here/$3"
}
render 204 80 about.jpg
render 408 160 about@2x.jpg

if [ "${1:-}" = "--zoom" ] && [ -n "${2:-}" ]; then
    convert "$here/about.jpg" -filter point -resize 300% "$2"
fi
