#!/usr/bin/env python3
# Draws OV.png, the program's picture (alerts): a rounded slate square with a
# light stylised waveform, 128 x 128 RGBA, 4 x 4 supersampled. Run from this
# folder: python3 make-icon.py
import struct
import zlib

SIZE, SCALE = 128, 4
BACKGROUND = (0x4A, 0x5D, 0x6E)
STROKE = (0xF2, 0xF2, 0xF2)
POINTS = [(18, 64), (34, 64), (44, 30), (56, 98), (68, 22), (80, 106), (92, 42), (102, 64), (110, 64)]
HALF_WIDTH = 3.5
RADIUS, INSET = 24, 4


def inside_square(x, y):
    lo, hi = INSET + RADIUS, SIZE - INSET - RADIUS
    cx, cy = min(max(x, lo), hi), min(max(y, lo), hi)
    return INSET <= x <= SIZE - INSET and INSET <= y <= SIZE - INSET and (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS ** 2


def near_line(x, y):
    for (x1, y1), (x2, y2) in zip(POINTS, POINTS[1:]):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / float(dx * dx + dy * dy)))
        if (x - x1 - t * dx) ** 2 + (y - y1 - t * dy) ** 2 <= HALF_WIDTH ** 2:
            return True
    return False


rows = bytearray()
for py in range(SIZE):
    rows.append(0)
    for px in range(SIZE):
        cover = stroke = 0
        for sy in range(SCALE):
            for sx in range(SCALE):
                x, y = px + (sx + 0.5) / SCALE, py + (sy + 0.5) / SCALE
                if inside_square(x, y):
                    cover += 1
                    stroke += near_line(x, y)
        samples = SCALE * SCALE
        if cover == 0:
            rows += bytes(4)
            continue
        mix = stroke / cover
        colour = [round(b + (s - b) * mix) for b, s in zip(BACKGROUND, STROKE)]
        rows += bytes(colour + [round(255 * cover / samples)])


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


with open('OV.png', 'wb') as out:
    out.write(b'\x89PNG\r\n\x1a\n')
    out.write(chunk(b'IHDR', struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0)))
    out.write(chunk(b'IDAT', zlib.compress(bytes(rows), 9)))
    out.write(chunk(b'IEND', b''))
