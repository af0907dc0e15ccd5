#!/usr/bin/env python3
# Makes the program's desktop icons, hicolor/<N>x<N>/apps/orvalis.png, from its
# picture ../../Resources/OV.png (128 x 128 RGBA): each size is an area average
# of the picture, weighted by alpha so that the transparent corners do not
# darken the edges. Only Python's standard library is used. Run from this
# folder: python3 make-icons.py
import os
import struct
import zlib

SOURCE = os.path.join('..', '..', 'Resources', 'OV.png')
SIZES = (16, 24, 32, 48, 64, 128)


def read_png(path):
    """Width, height and rows of RGBA bytes of an 8-bit RGBA, non-interlaced PNG."""
    with open(path, 'rb') as source:
        data = source.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise SystemExit(f'{path}: not a PNG file')
    position, idat, header = 8, b'', None
    while position < len(data):
        length, kind = struct.unpack('>I4s', data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        position += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        raise SystemExit(f'{path}: expected 8-bit RGBA without interlacing')
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if (pa <= pb and pa <= pc) else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 0xFF
        rows.append(line)
        previous = line
    return width, height, rows


def spans(source_size, size, index):
    """The source pixels that output pixel index covers, with the covered fraction of each."""
    start, end = index * source_size / size, (index + 1) * source_size / size
    result, pixel = [], int(start)
    while pixel < end and pixel < source_size:
        covered = min(end, pixel + 1) - max(start, pixel)
        if covered > 0:
            result.append((pixel, covered))
        pixel += 1
    return result


def scale(width, height, rows, size):
    out = []
    for oy in range(size):
        line = bytearray()
        for ox in range(size):
            total = red = green = blue = alpha = 0.0
            for sy, wy in spans(height, size, oy):
                for sx, wx in spans(width, size, ox):
                    weight = wx * wy
                    r, g, b, a = rows[sy][sx * 4:sx * 4 + 4]
                    total += weight
                    alpha += a * weight
                    red += r * a * weight
                    green += g * a * weight
                    blue += b * a * weight
            if alpha == 0:
                line += bytes(4)
            else:
                line += bytes([round(red / alpha), round(green / alpha), round(blue / alpha), round(alpha / total)])
        out.append(line)
    return out


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_png(path, size, rows):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n')
        out.write(chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)))
        out.write(chunk(b'IDAT', zlib.compress(b''.join(b'\x00' + bytes(row) for row in rows), 9)))
        out.write(chunk(b'IEND', b''))


width, height, rows = read_png(SOURCE)
for size in SIZES:
    write_png(os.path.join('hicolor', f'{size}x{size}', 'apps', 'orvalis.png'), size, scale(width, height, rows, size))
