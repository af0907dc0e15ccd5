#!/usr/bin/env python3
# Remakes the divider pictures of the split views: a grip of three dots
# across a 9 x 9 square (the square's width is the dividers' thickness).
# Plain RGBA PNG written with zlib only.
import struct
import zlib
from pathlib import Path

SIZE = 9
DOT = (0x6e, 0x6e, 0x6e, 0xff)


def dots(horizontal):
    pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for along in (1, 4, 7):
        for a in (along, along + 1) if along < 7 else (along,):
            for across in (3, 4, 5):
                x, y = (a, across) if horizontal else (across, a)
                if x < SIZE and y < SIZE:
                    pixels[y][x] = DOT
    return pixels


def png(pixels):
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


here = Path(__file__).resolve().parent
(here / "SeparatorHorizontal.png").write_bytes(png(dots(True)))
(here / "SeparatorVertical.png").write_bytes(png(dots(False)))
