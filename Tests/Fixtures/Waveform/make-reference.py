#!/usr/bin/env python3
"""Draws the expected waveform picture of a 16-bit mono WAVE file.

The picture is worked out from the samples alone: blocks of 256 frames keep
the smallest and the largest sample's most significant byte (a signed value
on a scale where 127 is full scale); each of the W columns shows the
minimum and maximum of the blocks under it as a filled run of opaque pixels
in the waveform colour, on a transparent background, amplitude 0 on row
H div 2. Arithmetic that the program does in single precision is rounded
to single precision here too.

Usage: make-reference.py input.wav width height output.png
"""

import struct
import sys
import wave
import zlib

SAMPLES_PER_BLOCK = 256
WAVEFORM_RGBA = (0, 0, 133, 255)


def f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def trunc(value):
    return int(value)


def read_blocks(path):
    with wave.open(path, "rb") as audio:
        assert audio.getsampwidth() == 2 and audio.getnchannels() == 1
        frames = audio.readframes(audio.getnframes())
    samples = struct.unpack("<%dh" % (len(frames) // 2), frames)
    blocks = []
    for first in range(0, len(samples), SAMPLES_PER_BLOCK):
        msbs = [sample >> 8 for sample in samples[first:first + SAMPLES_PER_BLOCK]]
        blocks.append((min(msbs), max(msbs)))
    return len(samples), blocks


def min_max(blocks, first, count):
    # Every block from the one holding the first frame to the one holding
    # first + count, both included.
    first_block = first // SAMPLES_PER_BLOCK
    last_block = min((first + count) // SAMPLES_PER_BLOCK, len(blocks) - 1)
    if first_block > len(blocks) - 1:
        return 0.0, 0.0
    low = min(b[0] for b in blocks[first_block:last_block + 1])
    high = max(b[1] for b in blocks[first_block:last_block + 1])
    return f32(low / 127.0), f32(high / 127.0)


def round_half(value):
    return trunc(f32(value + 0.5))


def draw(frame_count, blocks, width, height):
    pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]
    half = height // 2
    per_pixel = f32(frame_count / width)
    scale = f32(half * 1.0)
    for x in range(width):
        first_offset = trunc(f32(x * per_pixel))
        next_offset = trunc(f32((x + 1) * per_pixel))
        first = first_offset
        end = next_offset + (1 if next_offset == first_offset else 0)
        end = min(end, frame_count)
        low, high = min_max(blocks, first, end - first)
        if low > high:
            continue
        rounded_high = round_half(f32(high * scale))
        rounded_low = round_half(f32(low * scale))
        top = max(0, min(height, half - rounded_high))
        bottom = half - rounded_low + (1 if rounded_low == rounded_high else 0)
        bottom = max(0, min(height, bottom))
        rows = bottom - top if bottom - top != 0 else 1
        for y in range(top, min(top + rows, height)):
            pixels[y][x] = WAVEFORM_RGBA
    return pixels


def write_png(path, pixels):
    height = len(pixels)
    width = len(pixels[0])
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as output:
        output.write(b"\x89PNG\r\n\x1a\n")
        output.write(chunk(b"IHDR", header))
        output.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        output.write(chunk(b"IEND", b""))


def main():
    source, width, height, target = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    frame_count, blocks = read_blocks(source)
    write_png(target, draw(frame_count, blocks, width, height))


if __name__ == "__main__":
    main()
