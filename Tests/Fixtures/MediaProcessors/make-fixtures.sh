#!/bin/sh
# Remakes the fixtures of the processing unit tests. Run from this folder.
set -e

# 16-bit stereo at 48 kHz, 4800 frames: more than one pipeline buffer
# (16384 bytes), with noise so that every bit of a sample matters.
sox -D -n -r 48000 -c 2 -b 16 sox-pcm16-stereo-48k.wav synth 0.1 sine 440 whitenoise gain -3
