#!/usr/bin/env bash
# Makes the FLAC fixtures: short streams written by flac in the depths,
# rates and channel counts the reader meets (12 and 20 bits from WAVE files
# whose samples python3 writes, since sox writes no such depths), with
# comments, with a length left open (encoded from a pipe to a pipe), in Ogg,
# and damaged files derived from the good ones. Run from anywhere; it
# replaces the files it makes. Needs sox, flac and python3.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Sources: short tones, no dither (-D), so every run makes the same samples.
sox -D -n -r 44100 -c 2 -b 16 "$work/stereo16.wav" synth 0.3 sine 440 sine 660
sox -D -n -r 48000 -c 1 -b 24 "$work/mono24.wav" synth 0.2 sine 1000
sox -D -n -r 8000 -c 1 -b 8 "$work/mono8.wav" synth 0.2 sine 300
sox -D -n -r 96000 -c 2 -b 24 "$work/stereo24-96k.wav" synth 0.1 sine 1000 sine 1500
# 12 and 20 bits: WAVE_FORMAT_EXTENSIBLE files with the valid bits set,
# samples left-justified in 16- and 24-bit containers.
python3 - "$work" <<'PYTHON'
import math, struct, sys
work = sys.argv[1]
def extensible(path, frames, channels, rate, container, valid):
    size = container // 8
    data = b"".join(((v << (container - valid)) & ((1 << container) - 1)).to_bytes(size, "little")
                    for frame in frames for v in frame)
    fmt = struct.pack("<HHIIHH", 0xFFFE, channels, rate, rate * channels * size, channels * size, container)
    fmt += struct.pack("<HHI", 22, valid, 4 if channels == 1 else 3)
    fmt += bytes.fromhex("0100000000001000800000aa00389b71")
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)
extensible(work + "/mono12.wav", [[round(1500 * math.sin(2 * math.pi * 300 * i / 8000))] for i in range(2400)],
           1, 8000, 16, 12)
extensible(work + "/stereo20.wav", [[round(400000 * math.sin(2 * math.pi * 440 * i / 48000 + c)) for c in (0, 1)]
                                    for i in range(9000)], 2, 48000, 24, 20)
PYTHON

# --- flac: depths, rates and channels.
flac -s -f --no-padding -o flac-16-stereo.flac "$work/stereo16.wav"
flac -s -f --no-padding -o flac-24-mono.flac "$work/mono24.wav"
flac -s -f --no-padding -o flac-8-mono.flac "$work/mono8.wav"
flac -s -f --no-padding -o flac-12-mono.flac "$work/mono12.wav"
flac -s -f --no-padding -o flac-20-stereo.flac "$work/stereo20.wav"
flac -s -f --no-padding -8 --blocksize=1152 -o flac-24-stereo-96k-level8.flac "$work/stereo24-96k.wav"

# --- Comments: known fields in any letter case, a value holding "=", an
# empty value, fields this program does not know, UTF-8 text.
flac -s -f --no-padding -T "TITLE=Tone Title" -T "artist=Fixture Artist" -T "Album=Café Album" \
	-T "COMMENT=level=high" -T "DATE=2024-05-06" -T "TRACKNUMBER=7" -T "GENRE=" -T "composer=Somebody" \
	-T "REPLAYGAIN_TRACK_GAIN=-3.00 dB" -T "ALBUMARTIST=Various" -o flac-tags.flac "$work/stereo16.wav"

# --- A length left open: raw samples from a pipe, the stream to a pipe, so
# STREAMINFO keeps total samples 0 (and no MD5 signature).
sox "$work/stereo16.wav" -t raw - |
	flac -s -f --force-raw-format --endian=little --sign=signed --channels=2 --bps=16 --sample-rate=44100 \
		--no-padding -T "TITLE=Open Length" -o - - >flac-16-unknown-length.flac
sox "$work/mono24.wav" -t raw - |
	flac -s -f --force-raw-format --endian=little --sign=signed --channels=1 --bps=24 --sample-rate=48000 \
		--no-padding -o - - >flac-24-unknown-length.flac

# --- Ogg FLAC.
flac -s -f --ogg --no-padding -T "TITLE=Ogg Tone" -o flac-16-stereo.oga "$work/stereo16.wav"

# --- Damaged files, from the files above. flac's analysis gives the byte
# offset of each frame of the good stream (4 frames: 3 of 4096 samples, 1 of
# 942).
flac -s -f -a -o "$work/good.ana" flac-16-stereo.flac
python3 - "$work/good.ana" <<'PYTHON'
import re, sys
frames = [int(m.group(1)) for m in re.finditer(r"^frame=\d+\toffset=(\d+)", open(sys.argv[1]).read(), re.M)]
def read(name):
    with open(name, "rb") as f:
        return f.read()
def write(name, data):
    with open(name, "wb") as f:
        f.write(data)
good = read("flac-16-stereo.flac")
# Cut inside the frames, inside STREAMINFO, right after the metadata.
write("damaged-truncated.flac", good[: len(good) * 3 // 5])
write("damaged-streaminfo-cut.flac", good[:30])
# Bytes of the second frame changed: a CRC mismatch the decoder passes over.
frame2 = len(good) // 2
write("damaged-frame-crc.flac", good[:frame2] + bytes(b ^ 0x5A for b in good[frame2:frame2 + 64]) + good[frame2 + 64:])
# Cut exactly after the second frame: every frame left is whole, but the
# stream holds 8192 of the 13230 samples its STREAMINFO states.
write("damaged-cut-at-frame.flac", good[: frames[2]])
# One byte of the last frame changed: the damage is met at the stream's end.
write("damaged-last-frame.flac", good[: frames[3] + 400] + bytes([good[frames[3] + 400] ^ 0x5A]) +
      good[frames[3] + 401 :])
# Every frame whole, but one byte of STREAMINFO's MD5 signature of the audio
# changed (bytes 18-33 of the block body).
md5 = bytearray(good)
md5[8 + 18] ^= 0x5A
write("damaged-md5.flac", bytes(md5))
# The marker and then no metadata block.
write("damaged-marker-only.flac", b"fLaC" + bytes(range(256)) * 4)
# STREAMINFO with a sample rate of 0: bits 80-99 of the block body.
body = bytearray(good)
body[8 + 10] = 0
body[8 + 11] = 0
body[8 + 12] &= 0x0F
write("damaged-zero-rate.flac", bytes(body))
# An ID3v2.3 tag in front of the stream (one TIT2 frame, 10 bytes of padding).
frame = b"TIT2" + (1 + 9).to_bytes(4, "big") + b"\x00\x00" + b"\x00ID3 Title"
tag = frame + bytes(10)
size = len(tag)
syncsafe = bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
write("id3-prefixed.flac", b"ID3\x03\x00\x00" + syncsafe + tag + good)
PYTHON
