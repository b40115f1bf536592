#!/usr/bin/env python3
"""Remakes the two cues 101.wav and 102.wav beside this script (or in the folder given).

Both are PCM mono at 22050 Hz with a 16-byte "fmt " chunk followed by the "data" chunk and
nothing else. "101" (16-bit, 681 samples) is a soft click for ordinary clicks; "102" (8-bit
unsigned, 3020 samples) is a short rising blip that confirms a save. The output is the same on
every run, so the committed files can be checked against this script.
"""

import math
import struct
import sys
from pathlib import Path

RATE = 22050


def wav_image(samples: bytes, bits: int) -> bytes:
    block_align = bits // 8
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * block_align, block_align, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(samples)) + samples
    if len(samples) % 2:
        body += b"\0"  # chunks are padded to an even length
    return b"RIFF" + struct.pack("<I", len(body)) + body


def edge_fade(i: int, count: int, fade_in: int, fade_out: int) -> float:
    """A raised-cosine ramp at both ends, so the cue starts and stops at zero without a pop."""
    gain = 1.0
    if i < fade_in:
        gain *= 0.5 - 0.5 * math.cos(math.pi * i / fade_in)
    left = count - 1 - i
    if left < fade_out:
        gain *= 0.5 - 0.5 * math.cos(math.pi * left / fade_out)
    return gain


def click_101() -> bytes:
    count = 681
    out = bytearray()
    for i in range(count):
        t = i / RATE
        # A damped pair of partials: bright enough to be heard as a click, too short to be a tone.
        decay = math.exp(-t / 0.0045)
        value = 0.7 * math.sin(2 * math.pi * 1650 * t) + 0.3 * math.sin(2 * math.pi * 3300 * t)
        value *= 0.38 * decay * edge_fade(i, count, 22, 110)
        out += struct.pack("<h", round(value * 32767))
    return bytes(out)


def note(i: int, start: int, freq: float, tau: float) -> float:
    """One plucked sine partial with a 3 ms attack, silent before its start."""
    if i < start:
        return 0.0
    t = (i - start) / RATE
    attack = min(1.0, (i - start) / 66)
    attack = 0.5 - 0.5 * math.cos(math.pi * attack)
    value = math.sin(2 * math.pi * freq * t) + 0.15 * math.sin(4 * math.pi * freq * t)
    return value * attack * math.exp(-t / tau)


def blip_102() -> bytes:
    count = 3020
    out = bytearray()
    for i in range(count):
        # Two notes a fifth apart (A5, then E6 over its tail): reads as "done".
        value = 0.8 * note(i, 0, 880.0, 0.030) + note(i, 1100, 1320.0, 0.040)
        value *= 0.45 * edge_fade(i, count, 1, 330)
        out.append(min(255, max(0, 128 + round(value * 127))))
    return bytes(out)


def main() -> None:
    # An optional folder argument writes the pair elsewhere, for comparing with the committed ones.
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent
    (out / "101.wav").write_bytes(wav_image(click_101(), 16))
    (out / "102.wav").write_bytes(wav_image(blip_102(), 8))


if __name__ == "__main__":
    main()
