#!/bin/sh
# Remakes the picture fixtures of the image tests from ffmpeg's test pattern.
# Run from any folder; writes beside this script.
set -eu
cd "$(dirname "$0")"

ffmpeg="ffmpeg -hide_banner -loglevel error -y"
# 21 x 9: odd sizes catch row-length mistakes; 1-bit rows end mid-byte.
source="testsrc2=size=21x9:rate=1"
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
