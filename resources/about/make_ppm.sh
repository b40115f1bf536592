#!/bin/sh
# Remakes about.ppm and about@2x.ppm, the Windows program's About picture, from about.jpg and
# about@2x.jpg: GDI has no JPEG decoder, so the program holds the raw pixels (binary PPM, as the
# skin). Needs djpeg (libjpeg-turbo-progs); the build does not.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
djpeg -pnm "$here/about.jpg" > "$here/about.ppm"
djpeg -pnm "$here/about@2x.jpg" > "$here/about@2x.ppm"
