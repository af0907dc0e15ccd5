#!/usr/bin/env python3
"""Draws the pictures of the preset sheets and the droplet's icon.

Plain Python (zlib only): each picture is a few filled shapes, rendered at
four times the size and averaged down for smooth edges. Run it again after a
change, from this folder: python3 make-pictures.py

  RemovePresetUp.png, RemovePresetDown.png, RemovePresetOver.png
      the remove button of a preset row: a round button with a minus, 14 x 14
  Droplet/Droplet.icns
      the droplet's icon: an icon file ('icns') holding one 128 x 128 PNG
      picture under the type 'ic07'
"""
import math
import os
import struct
import zlib

SCALE = 4


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.w, self.h = width * SCALE, height * SCALE
        self.pixels = [[(0, 0, 0, 0)] * self.w for _ in range(self.h)]

    def fill(self, inside, color):
        # inside(x, y) in picture units, sampled at sub-pixel centres.
        for sy in range(self.h):
            y = (sy + 0.5) / SCALE
            row = self.pixels[sy]
            for sx in range(self.w):
                if inside((sx + 0.5) / SCALE, y):
                    row[sx] = color + (255,)

    def png_bytes(self):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for x in range(self.width):
                acc = [0, 0, 0, 0]
                for sy in range(y * SCALE, (y + 1) * SCALE):
                    for sx in range(x * SCALE, (x + 1) * SCALE):
                        r, g, b, a = self.pixels[sy][sx]
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
                n = SCALE * SCALE
                if acc[3] == 0:
                    raw += bytes((0, 0, 0, 0))
                else:
                    raw += bytes((acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], acc[3] // n))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def remove_button(fill, glyph):
    canvas = Canvas(14, 14)
    canvas.fill(circle(7, 7, 6.5), fill)
    canvas.fill(lambda x, y: 3.5 <= x <= 10.5 and 6.0 <= y <= 8.0, glyph)
    return canvas.png_bytes()


def droplet_icon():
    size = 128
    canvas = Canvas(size, size)
    # A drop: a circle below, narrowing to a point above.
    cx, cy, r = 64.0, 80.0, 38.0
    tip = 14.0

    def drop(x, y):
        if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
            return True
        if tip <= y <= cy:
            # The sides meet the circle where their tangent touches it.
            half = r * (y - tip) / (cy - tip)
            return abs(x - cx) <= half * 0.78
        return False

    canvas.fill(drop, (31, 111, 208))
    canvas.fill(circle(50, 86, 9), (160, 200, 245))
    return canvas.png_bytes()


def icns(png):
    entry = b"ic07" + struct.pack(">I", 8 + len(png)) + png
    return b"icns" + struct.pack(">I", 8 + len(entry)) + entry


here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "RemovePresetUp.png"), "wb") as f:
    f.write(remove_button((150, 150, 150), (255, 255, 255)))
with open(os.path.join(here, "RemovePresetDown.png"), "wb") as f:
    f.write(remove_button((90, 90, 90), (235, 235, 235)))
with open(os.path.join(here, "RemovePresetOver.png"), "wb") as f:
    f.write(remove_button((200, 60, 50), (255, 255, 255)))
os.makedirs(os.path.join(here, "Droplet"), exist_ok=True)
with open(os.path.join(here, "Droplet", "Droplet.icns"), "wb") as f:
    f.write(icns(droplet_icon()))
