#!/bin/sh
# Remakes the fixtures of the waveform picture tests. Run from this folder.
set -e

# One second of a 5 Hz sine at 8 kHz, 16-bit mono, faded in and out over
# 0.2 s: 32 overview blocks of 256 frames (the last one partial) whose
# columns trace a slow, swelling curve. Without dither, so the samples are
# the same on every machine.
sox -D -n -r 8000 -c 1 -b 16 sine-5Hz-faded.wav synth 1 sine 5 fade t 0.2 1 0.2

# The expected picture of the whole file, 160 × 48 pixels, drawn from the
# samples by an independent script.
python3 make-reference.py sine-5Hz-faded.wav 160 48 sine-5Hz-faded-160x48.png
