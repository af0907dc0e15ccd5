#!/usr/bin/env bash
# Makes the Ogg fixtures: short Ogg Vorbis files written by oggenc and ffmpeg
# with comments, comment headers rewritten by vorbiscomment, a chained stream
# whose second link changes rate and channels, Ogg FLAC written by flac, and
# damaged files derived from the good ones. Run from anywhere; it replaces
# the files it makes. Needs sox, oggenc and vorbiscomment (vorbis-tools),
# ffmpeg, flac and python3. Fixed serial numbers and ffmpeg's bit-exact mode
# make every run write the same bytes.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Sources: short tones, no dither (-D).
sox -D -n -r 44100 -c 2 -b 16 "$work/stereo44.wav" synth 0.3 sine 440 sine 660
sox -D -n -r 44100 -c 2 -b 16 "$work/stereo44-short.wav" synth 0.1 sine 440 sine 660
sox -D -n -r 22050 -c 1 -b 16 "$work/mono22.wav" synth 0.3 sine 330
sox -D -n -r 8000 -c 1 -b 16 "$work/mono8.wav" synth 0.2 sine 440

# --- oggenc: quality mode and managed mode, with comments.
oggenc -Q --serial 1001 -q 2 -t "Tone Title" -a "Tone Artist" -l "Tone Album" -d 2024-05-06 -G Ambient -N 7 \
	-c "COMMENT=First tone" -c "COPYRIGHT=(c) Nobody" -o oggenc-q2-stereo.ogg "$work/stereo44.wav"
oggenc -Q --serial 1002 --managed -b 64 -m 32 -M 96 -t "Managed" -o oggenc-managed-mono.ogg "$work/mono22.wav"
oggenc -Q --serial 1003 -q 0 -t "Low rate" -o oggenc-q0-mono8k.ogg "$work/mono8.wav"

# --- ffmpeg (libvorbis), with metadata in lower case as ffmpeg writes it.
ffmpeg -v error -y -i "$work/mono22.wav" -c:a libvorbis -q:a 3 -flags +bitexact -fflags +bitexact \
	-metadata title="FFmpeg Title" -metadata artist="FFmpeg Artist" -metadata album="FFmpeg Album" \
	-metadata genre="Test" ffmpeg-mono.ogg

# --- Comments rewritten by vorbiscomment: a value holding "=", a field in
# lower case, an unknown field, an empty value and a comment with no "=".
cp oggenc-q0-mono8k.ogg comments-edge.ogg
vorbiscomment -w -R -t "TITLE=a=b" -t "artist=lower case field" -t "FOO=bar" -t "GENRE=" \
	-t "ISRC=US-ABC-12-34567" comments-edge.ogg
python3 - <<'PY'
# vorbiscomment refuses a comment without "=": add one to the comment header
# by hand (the header is small enough to sit in the second page alone).
import struct

def crc32_ogg(data):
    crc = 0
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc

def pages(data):
    i = 0
    while i < len(data):
        assert data[i:i + 4] == b"OggS"
        count = data[i + 26]
        lacing = data[i + 27:i + 27 + count]
        size = 27 + count + sum(lacing)
        yield data[i:i + size]
        i += size

data = open("comments-edge.ogg", "rb").read()
out = []
for index, page in enumerate(pages(data)):
    count = page[26]
    lacing = list(page[27:27 + count])
    body = page[27 + count:]
    if body[:7] == b"\x03vorbis":
        # Packet 1 ends at the first lacing value below 255.
        end = 0
        for k, value in enumerate(lacing):
            end += value
            if value < 255:
                break
        packet, rest = body[:end], body[end:]
        vendor = struct.unpack("<I", packet[7:11])[0]
        position = 11 + vendor
        comments = struct.unpack("<I", packet[position:position + 4])[0]
        extra = b"NOEQUALSSIGN"
        packet = (packet[:position] + struct.pack("<I", comments + 1) + packet[position + 4:-1] +
                  struct.pack("<I", len(extra)) + extra + packet[-1:])
        new_lacing = [255] * (len(packet) // 255) + [len(packet) % 255]
        rest_lacing = lacing[k + 1:]
        lacing = new_lacing + rest_lacing
        body = packet + rest
        header = bytearray(page[:26] + bytes([len(lacing)]) + bytes(lacing))
        header[22:26] = b"\0\0\0\0"
        page = bytes(header) + body
        header[22:26] = struct.pack("<I", crc32_ogg(page))
        page = bytes(header) + body
    out.append(page)
open("comments-edge.ogg", "wb").write(b"".join(out))
PY

# --- Chained streams. ffmpeg cuts pages every 0.1 s here: libvorbisfile
# skips a first link whose audio sits in one page, so each link has several.
link() { # serial, source, output
	ffmpeg -v error -y -i "$2" -c:a libvorbis -q:a 0 -page_duration 100000 -serial_offset "$1" \
		-flags +bitexact -fflags +bitexact "$3"
}
sox -D -n -r 22050 -c 1 -b 16 "$work/mono22-half.wav" synth 0.5 sine 330
link 2001 "$work/mono22-half.wav" "$work/mono-a.ogg"
link 2002 "$work/stereo44.wav" "$work/stereo-b.ogg"
link 2003 "$work/mono22-half.wav" "$work/mono-c.ogg"
# A mono 22050 Hz link, then a stereo 44100 Hz link.
cat "$work/mono-a.ogg" "$work/stereo-b.ogg" >chained-rate-change.ogg
# Stereo, then mono: the second link has fewer channels than the first.
cat "$work/stereo-b.ogg" "$work/mono-a.ogg" >chained-channels-drop.ogg
# Links that keep the format: read as one stream.
cat "$work/mono-a.ogg" "$work/mono-c.ogg" >chained-same-format.ogg

# --- Ogg FLAC from flac.
flac -s -f --ogg --no-padding --serial-number=3001 -T "TITLE=FLAC Title" -T "ARTIST=FLAC Artist" -o flac-ogg-stereo.oga \
	"$work/stereo44-short.wav"
flac -s -f --ogg --no-padding --serial-number=3002 -o flac-ogg-mono.oga "$work/mono8.wav"

# --- Damaged files derived from the good ones.
head -c 4 oggenc-q2-stereo.ogg >damaged-only-capture.ogg
head -c 200 oggenc-q2-stereo.ogg >damaged-cut-in-headers.ogg
WORK=$work python3 - <<'PY'
# "OggS" followed by noise; and a mono link with the body of its second
# audio page flipped, so that its checksum fails and the page is lost (a
# hole in the middle of the stream).
import random
random.seed(7)
open("damaged-oggs-noise.ogg", "wb").write(b"OggS" + bytes(random.randrange(256) for _ in range(600)))
import os
data = bytearray(open(os.path.join(os.environ["WORK"], "mono-a.ogg"), "rb").read())
starts = [i for i in range(len(data) - 4) if data[i:i + 4] == b"OggS"]
victim = starts[3] + 40
for i in range(victim, victim + 16):
    data[i] ^= 0x5A
open("damaged-bad-page.ogg", "wb").write(bytes(data))
PY
# Cut in the middle of the last pages of the mono link.
size=$(stat -c %s "$work/mono-a.ogg")
head -c $((size - 300)) "$work/mono-a.ogg" >damaged-cut-in-audio.ogg
printf 'RIFF\0\0\0\0WAVEfmt ' >not-ogg.ogg
