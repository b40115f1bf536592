#!/bin/sh
# Remakes the icon images: quorvel-{256,48,32,24}.png from quorvel.svg and quorvel-16.png from its
# own pixel-grid drawing quorvel-16.svg, and the @2x images of 48, 32, 24 and 16. Needs rsvg-convert (librsvg2-bin) and ImageMagick; neither
# is needed to build the program.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' INT TERM

render() { # SOURCE SIZE [PIXELS SUFFIX]
    pixels=${3:-$2}
    rsvg-convert --width "$pixels" --height "$pixels" --format png -o "$tmp/$2.png" "$here/$1"
    # Plain 32-bit RGBA without time stamps, so that a remake of an unchanged drawing is identical.
    convert "$tmp/$2.png" -strip -define png:exclude-chunks=date,time \
        PNG32:"$here/quorvel-$2${4:-}.png"
}

for size in 256 48 32 24; do
    render quorvel.svg "$size"
done
render quorvel-16.svg 16
# The @2x images of the sizes the window uses, for screens of 1.5 and more.
for size in 48 32 24; do
    render quorvel.svg "$size" $((size * 2)) @2x
done
render quorvel-16.svg 16 32 @2x
