#!/usr/bin/env python3
"""Draws the toolkit's button pictures as PNG files in this folder.

Plain Python (zlib only): each picture is a few filled shapes, rendered at
four times the size and averaged down for smooth edges. Run it again after a
change: python3 make-pictures.py
"""
import math
import os
import struct
import zlib

SCALE = 4

STYLES = {
    # background top, background bottom, border, glyph
    "Active": ((236, 236, 236), (200, 200, 200), (120, 120, 120), (48, 48, 48)),
    "ActiveDown": ((170, 170, 170), (140, 140, 140), (90, 90, 90), (16, 16, 16)),
    "Inactive": ((242, 242, 242), (228, 228, 228), (190, 190, 190), (178, 178, 178)),
}
ACCENT = (31, 111, 208)
ACCENT_DOWN = (18, 72, 150)


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width * SCALE, height * SCALE
        self.width, self.height = width, height
        self.pixels = [[(0, 0, 0, 0)] * self.w for _ in range(self.h)]

    def fill(self, inside, color):
        # inside(x, y) in picture units, sampled at sub-pixel centres.
        for sy in range(self.h):
            y = (sy + 0.5) / SCALE
            row = self.pixels[sy]
            for sx in range(self.w):
                if inside((sx + 0.5) / SCALE, y):
                    row[sx] = color + (255,) if len(color) == 3 else color

    def fill_gradient(self, inside, top, bottom):
        for sy in range(self.h):
            y = (sy + 0.5) / SCALE
            t = y / self.height
            color = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
            row = self.pixels[sy]
            for sx in range(self.w):
                if inside((sx + 0.5) / SCALE, y):
                    row[sx] = color

    def png(self, path):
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
                alpha = acc[3]
                if alpha == 0:
                    raw += bytes(4)
                else:
                    raw += bytes((acc[0] // alpha, acc[1] // alpha, acc[2] // alpha, alpha // (SCALE * SCALE)))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                    chunk(b"IEND", b""))


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def thick_line(x0, y0, x1, y1, half):
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * half, dx / length * half
    return polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])


W, H = 30, 24


def button(glyph, style, accent=None):
    top, bottom, border, ink = STYLES[style]
    c = Canvas(W, H)
    c.fill(rounded_rect(0.5, 0.5, W - 0.5, H - 0.5, 5), border)
    c.fill_gradient(rounded_rect(1.5, 1.5, W - 1.5, H - 1.5, 4), top, bottom)
    c.fill(glyph, accent if accent is not None else ink)
    return c


PLAY = polygon([(11, 6), (21, 12), (11, 18)])
PAUSE = union(rect(10, 6, 13.5, 18), rect(16.5, 6, 20, 18))
FWD = union(polygon([(7, 7), (15, 12), (7, 17)]), polygon([(15, 7), (23, 12), (15, 17)]))
REW = union(polygon([(23, 7), (15, 12), (23, 17)]), polygon([(15, 7), (7, 12), (15, 17)]))
LOOP = union(minus(rounded_rect(6, 6, 24, 18, 5), union(rounded_rect(8.2, 8.2, 21.8, 15.8, 3), rect(12, 4, 15, 9))),
             polygon([(15, 4.5), (19.5, 7.1), (15, 9.7)]))
LOOP_ONE_BADGE = union(circle(22.5, 17.5, 4.6))
LOOP_ONE_DIGIT = union(rect(22, 15, 23.4, 20.2), polygon([(20.6, 16.4), (22, 14.8), (23.4, 14.8), (22, 16.8)]))
EDIT = union(thick_line(10, 18, 20, 8, 1.9), polygon([(7.5, 20.5), (8.3, 16.4), (11.6, 19.7)]))
CREATE_SET = union(minus(rect(7, 6, 19, 16), rect(8.5, 7.5, 17.5, 14.5)), rect(17.6, 10.5, 19.3, 20.5),
                   rect(13.5, 14.6, 23.4, 16.3))
TAG = minus(polygon([(7, 8), (17, 8), (23, 12), (17, 16), (7, 16)]), circle(18, 12, 1.5))
UNTAG = union(minus(polygon([(7, 8), (17, 8), (23, 12), (17, 16), (7, 16)]),
                    polygon([(8.5, 9.4), (16.6, 9.4), (20.5, 12), (16.6, 14.6), (8.5, 14.6)])),
              thick_line(8, 19, 22, 5, 1.0))

def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    pictures = {}
    for stem, glyph in (("Play", PLAY), ("Fwd", FWD), ("Rew", REW), ("Edit", EDIT), ("CreateSet", CREATE_SET),
                        ("Tag", TAG), ("Untag", UNTAG)):
        for style in ("Active", "ActiveDown", "Inactive"):
            pictures[f"{stem}Button{style}"] = button(glyph, style)
    for style in ("Active", "ActiveDown"):
        pictures[f"PauseButton{style}"] = button(PAUSE, style)
    for state in ("Off", "All", "One"):
        for down in ("", "Down"):
            style = "ActiveDown" if down else "Active"
            accent = None if state == "Off" else (ACCENT_DOWN if down else ACCENT)
            c = button(LOOP, style, accent)
            if state == "One":
                c.fill(LOOP_ONE_BADGE, accent)
                c.fill(LOOP_ONE_DIGIT, (255, 255, 255))
            pictures[f"LoopButtonActive{state}{down}"] = c
    # The add and remove buttons of lists: a round button with a plus or a
    # minus, in a 32 by 32 square with room around it.
    for name, glyph in (("AddTemplate", union(rect(11, 15, 21, 17), rect(15, 11, 17, 21))),
                        ("RemoveTemplate", rect(11, 15, 21, 17))):
        c = Canvas(32, 32)
        c.fill(circle(16, 16, 9.5), (140, 140, 140))
        c.fill_gradient(circle(16, 16, 8.5), (250, 250, 250), (222, 222, 222))
        c.fill(glyph, (60, 60, 60))
        pictures[name] = c
    for name, canvas in sorted(pictures.items()):
        canvas.png(os.path.join(folder, name + ".png"))
        print(name)


if __name__ == "__main__":
    main()
