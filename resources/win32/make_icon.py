#!/usr/bin/env python3
"""Remakes quorvel.ico, the Windows program's icon, from the icon images in ../icon/.

48, 32, 24 and 16 pixels go in as 32-bit bitmaps with their masks, which every Windows and wine
reads; 256 pixels, for Explorer's large views, as the PNG itself. Needs only Python; the build
embeds the committed quorvel.ico.
"""
import pathlib
import struct
import zlib

HERE = pathlib.Path(__file__).resolve().parent
ICONS = HERE.parent / "icon"
BITMAP_SIZES = (48, 32, 24, 16)


def rgba_rows(png):
    """The rows of an 8-bit RGBA, non-interlaced PNG, as render.sh writes them."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    at, data, header = 8, b"", None
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            data += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour == 6 and interlace == 0, "expects 8-bit RGBA, not interlaced"
    raw = zlib.decompress(data)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(stride):
            left = row[x - 4] if x >= 4 else 0
            up = previous[x]
            corner = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
                near = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                row[x] = (row[x] + near) & 0xFF
        rows.append(bytes(row))
        previous = row
    return width, height, rows


def bitmap_entry(png):
    width, height, rows = rgba_rows(png)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(
        bytes(b for x in range(width) for b in (row[x * 4 + 2], row[x * 4 + 1], row[x * 4],
                                                row[x * 4 + 3]))
        for row in reversed(rows))
    mask_stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x in range(width):
            if row[x * 4 + 3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return width, header + pixels + bytes(mask)


def main():
    entries = [bitmap_entry((ICONS / f"quorvel-{size}.png").read_bytes())
               for size in BITMAP_SIZES]
    entries.append((256, (ICONS / "quorvel-256.png").read_bytes()))
    directory = struct.pack("<HHH", 0, 1, len(entries))
    offset = len(directory) + 16 * len(entries)
    images = b""
    for size, image in entries:
        side = 0 if size >= 256 else size
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
        images += image
    (HERE / "quorvel.ico").write_bytes(directory + images)


if __name__ == "__main__":
    main()
