#!/usr/bin/env bash
# Makes the AU fixtures: small files written by sox and ffmpeg in every
# encoding the AU reader accepts or refuses, written to a file and through a
# pipe (whose header keeps the unknown data size 0xFFFFFFFF), and damaged
# files derived from the good ones (python3). Run from anywhere; it replaces
# the files it makes. Needs sox, ffmpeg and python3.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Sources: short tones, no dither (-D), so every run makes the same samples.
sox -D -n -r 44100 -c 2 -b 16 "$work/stereo.wav" synth 0.02 sine 440 sine 660
sox -D -n -r 8000 -c 1 -b 16 "$work/mono.wav" synth 0.05 sine 440

# --- sox: every encoding it writes. sox puts its annotation "Processed by
# SoX" between the header and the audio.
sox -D -n -r 8000 -c 1 -b 8 -e signed-integer sox-pcm8-mono.au synth 0.02 sine 440
sox -D -n -r 44100 -c 2 -b 16 sox-pcm16-stereo.au synth 0.02 sine 440 sine 660
sox -D -n -r 48000 -c 1 -b 24 sox-pcm24-mono.au synth 0.02 sine 440
sox -D -n -r 96000 -c 2 -b 32 -e signed-integer sox-pcm32-stereo.au synth 0.01 sine 440 sine 660
sox -D -n -r 8000 -c 1 -e u-law sox-ulaw-mono.au synth 0.02 sine 440
sox -D -n -r 22050 -c 2 -e a-law sox-alaw-stereo.au synth 0.02 sine 440 sine 660
# Through a pipe: sox cannot go back to the header, the data size stays
# unknown.
sox -D -n -r 16000 -c 1 -b 16 -t au - synth 0.02 sine 440 2>/dev/null | cat >sox-pipe-pcm16-mono.au
sox -D -n -r 8000 -c 2 -e u-law -t au - synth 0.02 sine 440 sine 660 2>/dev/null | cat >sox-pipe-ulaw-stereo.au

# --- ffmpeg: every encoding it writes, to a file and through a pipe.
ffmpeg -v error -y -i "$work/mono.wav" -c:a pcm_s8 ff-pcm8-mono.au
ffmpeg -v error -y -i "$work/stereo.wav" -c:a pcm_s16be ff-pcm16-stereo.au
ffmpeg -v error -y -i "$work/stereo.wav" -c:a pcm_s24be ff-pcm24-stereo.au
ffmpeg -v error -y -i "$work/mono.wav" -c:a pcm_s32be ff-pcm32-mono.au
ffmpeg -v error -y -i "$work/mono.wav" -c:a pcm_alaw ff-alaw-mono.au
ffmpeg -v error -y -i "$work/stereo.wav" -c:a pcm_mulaw ff-ulaw-stereo.au
ffmpeg -v error -y -i "$work/stereo.wav" -c:a pcm_s16be -f au - | cat >ff-pipe-pcm16-stereo.au

# --- Refused encodings: floating-point samples.
sox -D -n -r 44100 -c 1 -b 32 -e floating-point sox-float32-mono.au synth 0.01 sine 440
ffmpeg -v error -y -i "$work/mono.wav" -c:a pcm_f32be ff-float32-mono.au
ffmpeg -v error -y -i "$work/mono.wav" -c:a pcm_f64be ff-float64-mono.au

# --- Damaged files, from the files above.
python3 - <<'PYTHON'
import struct

def header(path):
    return bytearray(open(path, "rb").read())

def write(name, data):
    with open(name, "wb") as f:
        f.write(bytes(data))

source = header("ff-pcm16-stereo.au")

def with_field(offset, value):
    data = bytearray(source)
    data[offset:offset + 4] = struct.pack(">I", value)
    return data

write("damaged-truncated-header.au", source[:20])
# 1000 bytes of audio declared, 200 present.
write("damaged-size-past-end.au", with_field(8, 1000)[:32 + 200])
write("damaged-zero-channels.au", with_field(20, 0))
write("damaged-too-many-channels.au", with_field(20, 300))
write("damaged-zero-rate.au", with_field(16, 0))
write("damaged-absurd-rate.au", with_field(16, 4000000000))
write("damaged-data-offset-in-header.au", with_field(4, 8))
write("damaged-data-offset-past-end.au", with_field(4, 100000))
# G.721 ADPCM, which no codec here reads.
write("damaged-unknown-encoding.au", with_field(12, 23))
PYTHON
