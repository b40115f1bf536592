#!/bin/sh
# Remakes the icon images: quorvel-{256,48,32,24}.png from quorvel.svg and quorvel-16.png from its
# own pixel-grid drawing quorvel-16.svg. Needs rsvg-convert (librsvg2-bin) and ImageMagick; neither
# is needed to build the program.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' INT TERM

render() { # SOURCE SIZE
    rsvg-convert --width "$2" --height "$2" --format png -o "$tmp/$2.png" "$here/$1"
    # Plain 32-bit RGBA without time stamps, so that a remake of an unchanged drawing is identical.
    convert "$tmp/$2.png" -strip -define png:exclude-chunks=date,time PNG32:"$here/quorvel-$2.png"
}

for size in 256 48 32 24; do
    render quorvel.svg "$size"
done
render quorvel-16.svg 16
