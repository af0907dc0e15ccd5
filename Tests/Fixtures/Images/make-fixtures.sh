#!/bin/sh
# Remakes the picture fixtures of the image tests from ffmpeg's test pattern.
# Run from any folder; writes beside this script.
set -eu
cd "$(dirname "$0")"

ffmpeg="ffmpeg -hide_banner -loglevel error -y"
# 22 x 10: rows of 22 one-bit pixels end mid-byte.
source="testsrc2=size=22x10:rate=1:duration=1"
# The same pattern with a horizontal alpha ramp (0 at the left, 240 at the right).
alpha="format=rgba,geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':a='X*12'"

$ffmpeg -f lavfi -i "$source" -frames:v 1 -pix_fmt rgb24 rgb24.png
$ffmpeg -f lavfi -i "$source" -frames:v 1 -vf "$alpha" -pix_fmt rgba rgba.png
$ffmpeg -f lavfi -i "$source" -frames:v 1 -pix_fmt gray gray.png
$ffmpeg -f lavfi -i "$source" -frames:v 1 -vf "$alpha,format=ya8" -pix_fmt ya8 ya8.png
$ffmpeg -f lavfi -i "$source" -frames:v 1 \
	-vf "$alpha,split[a][b];[a]palettegen=max_colors=32:reserve_transparent=1[p];[b][p]paletteuse=alpha_threshold=128" \
	-pix_fmt pal8 pal8.png
$ffmpeg -f lavfi -i "$source" -frames:v 1 -pix_fmt monob monob.png
$ffmpeg -f lavfi -i "$source" -frames:v 1 -pix_fmt rgb48be rgb48be.png
$ffmpeg -f lavfi -i "$source" -frames:v 1 -vf "$alpha" -pix_fmt rgba64be rgba64be.png
$ffmpeg -f lavfi -i "$source" -frames:v 1 -pix_fmt gray16be gray16be.png

# JPEGs: ffmpeg writes a JFIF header; cjpeg makes the greyscale and progressive ones.
$ffmpeg -f lavfi -i "$source" -frames:v 1 -pix_fmt yuvj444p -q:v 2 rgb.jpg
$ffmpeg -f lavfi -i "$source" -frames:v 1 -pix_fmt rgb24 -f image2 -c:v ppm source.ppm
cjpeg -grayscale -outfile gray.jpg source.ppm
cjpeg -progressive -quality 90 -outfile progressive.jpg source.ppm
rm source.ppm

# Damaged and unusual pictures derived from the good ones.
size=$(wc -c <rgb24.png)
head -c $((size / 2)) rgb24.png >truncated.png
size=$(wc -c <rgb.jpg)
head -c $((size / 2)) rgb.jpg >truncated.jpg
# An APP0 segment that is not JFIF (as an Exif camera picture has): the
# signature test misses it, the decoder does not care.
{ head -c 6 rgb.jpg; printf 'Exif'; tail -c +11 rgb.jpg; } >not-jfif.jpg
# Headers that claim sizes past the decoder's limits (the pixel data stays
# that of the small picture): a PNG 70000 pixels wide, whose RGB rows would
# not fit a bitmap row either, a PNG of 10000 × 10000 pixels, an RGBA PNG
# 16384 pixels wide (within the size limits, but its rows of 65536 bytes are
# one byte longer than a bitmap row can be) and a JPEG of 20000 × 20000 pixels.
python3 - <<'PYTHON'
import struct, zlib

def png_with_size(source, target, width, height):
    data = bytearray(open(source, "rb").read())
    # IHDR: length at 8, type at 12, width and height at 16 and 20, CRC at 29.
    data[16:24] = struct.pack(">II", width, height)
    data[29:33] = struct.pack(">I", zlib.crc32(bytes(data[12:29])))
    open(target, "wb").write(data)

png_with_size("rgb24.png", "too-wide.png", 70000, 10)
png_with_size("rgb24.png", "too-many-pixels.png", 10000, 10000)
png_with_size("rgba.png", "row-too-long.png", 16384, 1)

data = bytearray(open("rgb.jpg", "rb").read())
# Baseline frame header: marker FF C0, length, precision, then height and width.
sof = data.index(b"\xff\xc0")
data[sof + 5:sof + 9] = struct.pack(">HH", 20000, 20000)
open("too-large.jpg", "wb").write(data)

# ffmpeg writes no transparency chunk for RGB or grey: two 6 × 3 pictures
# whose key colour (red, grey 0) is transparent, written chunk by chunk.
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

def png(target, color_type, rows, trns):
    header = struct.pack(">IIBBBBB", 6, 3, 8, color_type, 0, 0, 0)
    pixels = b"".join(b"\0" + bytes(row) for row in rows)
    open(target, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"tRNS", trns) +
                             chunk(b"IDAT", zlib.compress(pixels)) + chunk(b"IEND", b""))

png("rgb-trns.png", 2,
    [sum(([255, 0, 0] if (x + y) % 2 else [x * 40, 100, y * 100] for x in range(6)), []) for y in range(3)],
    struct.pack(">HHH", 255, 0, 0))
png("gray-trns.png", 0, [[0 if (x + y) % 2 else 40 * x + 10 * y for x in range(6)] for y in range(3)],
    struct.pack(">H", 0))
PYTHON
