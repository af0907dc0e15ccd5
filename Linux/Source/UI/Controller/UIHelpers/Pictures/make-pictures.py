#!/usr/bin/env python3
# Remakes the pictures of the metadata cells and value sheets: the picture
# shown when no object has one ("NoImage.png"), the one shown when the
# objects' pictures differ ("MultipleImages.png"), and the cells' edit button
# in its normal, pressed and hovered states ("MetaDataEdit*.png"). Plain RGBA
# PNG written with zlib only.
import math
import struct
import zlib
from pathlib import Path


def canvas(size):
    return [[(0, 0, 0, 0)] * size for _ in range(size)]


def blend(pixels, x, y, colour, coverage=1.0):
    if not (0 <= y < len(pixels) and 0 <= x < len(pixels[0])) or coverage <= 0:
        return
    r, g, b, a = colour
    a = a * min(coverage, 1.0) / 255.0
    br, bg, bb, ba = pixels[y][x]
    ba /= 255.0
    oa = a + ba * (1 - a)
    if oa == 0:
        return

    def mix(c, d):
        return int(round((c * a + d * ba * (1 - a)) / oa))

    pixels[y][x] = (mix(r, br), mix(g, bg), mix(b, bb), int(round(oa * 255)))


def rect(pixels, x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            blend(pixels, x, y, colour)


def frame(pixels, x0, y0, x1, y1, colour, width=1):
    rect(pixels, x0, y0, x1, y0 + width, colour)
    rect(pixels, x0, y1 - width, x1, y1, colour)
    rect(pixels, x0, y0, x0 + width, y1, colour)
    rect(pixels, x1 - width, y0, x1, y1, colour)


def line(pixels, x0, y0, x1, y1, colour, width):
    # Anti-aliased by the distance of each pixel centre from the segment.
    for y in range(len(pixels)):
        for x in range(len(pixels[0])):
            px, py = x + 0.5, y + 0.5
            dx, dy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy)))
            d = math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))
            blend(pixels, x, y, colour, width / 2 + 0.5 - d)


def disc(pixels, cx, cy, radius, colour):
    for y in range(len(pixels)):
        for x in range(len(pixels[0])):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            blend(pixels, x, y, colour, radius + 0.5 - d)


def photo(pixels, x0, y0, x1, y1):
    # A small landscape: sky, a sun and a hill, in a dark frame.
    rect(pixels, x0, y0, x1, y1, (0xf4, 0xf4, 0xf4, 0xff))
    rect(pixels, x0 + 4, y0 + 4, x1 - 4, y1 - 4, (0xb8, 0xd4, 0xee, 0xff))
    disc(pixels, x0 + (x1 - x0) * 0.7, y0 + (y1 - y0) * 0.32, (x1 - x0) * 0.09, (0xf2, 0xc1, 0x3c, 0xff))
    for x in range(x0 + 4, x1 - 4):
        top = int(y0 + (y1 - y0) * (0.62 + 0.12 * math.cos((x - x0) / (x1 - x0) * 5.0)))
        rect(pixels, x, top, x + 1, y1 - 4, (0x6f, 0x9a, 0x5a, 0xff))
    frame(pixels, x0, y0, x1, y1, (0x70, 0x70, 0x70, 0xff))


def png(pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def no_image():
    # A dashed empty frame crossed out.
    pixels = canvas(96)
    grey = (0x9a, 0x9a, 0x9a, 0xff)
    for i in range(8, 88, 8):
        rect(pixels, i, 8, i + 5, 10, grey)
        rect(pixels, i, 86, i + 5, 88, grey)
        rect(pixels, 8, i, 10, i + 5, grey)
        rect(pixels, 86, i, 88, i + 5, grey)
    line(pixels, 24, 24, 72, 72, (0xb0, 0xb0, 0xb0, 0xff), 3)
    line(pixels, 72, 24, 24, 72, (0xb0, 0xb0, 0xb0, 0xff), 3)
    return pixels


def multiple_images():
    # Three pictures stacked.
    pixels = canvas(96)
    photo(pixels, 30, 6, 90, 56)
    photo(pixels, 18, 22, 78, 72)
    photo(pixels, 6, 38, 66, 88)
    return pixels


def edit_button(fill, arrow):
    # A round button with a right-pointing arrow.
    pixels = canvas(13)
    disc(pixels, 6.5, 6.5, 6.0, fill)
    line(pixels, 4.5, 4.0, 8.5, 6.5, arrow, 1.6)
    line(pixels, 4.5, 9.0, 8.5, 6.5, arrow, 1.6)
    return pixels


here = Path(__file__).resolve().parent
(here / "NoImage.png").write_bytes(png(no_image()))
(here / "MultipleImages.png").write_bytes(png(multiple_images()))
(here / "MetaDataEditUp.png").write_bytes(png(edit_button((0x8c, 0x8c, 0x8c, 0xff), (0xff, 0xff, 0xff, 0xff))))
(here / "MetaDataEditDown.png").write_bytes(png(edit_button((0x4a, 0x4a, 0x4a, 0xff), (0xff, 0xff, 0xff, 0xff))))
(here / "MetaDataEditOver.png").write_bytes(png(edit_button((0x62, 0x62, 0x62, 0xff), (0xff, 0xff, 0xff, 0xff))))
