#!/usr/bin/env bash
# Makes the fixtures of the session window's editing tests: two short mono
# WAVE files whose INFO texts give each its own title (INAM), with one
# artist (IART) for both. Run from anywhere; it replaces the files it makes.
# Needs sox and ffmpeg.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A short tone without dither, so every run makes the same samples.
sox -D -n -r 8000 -c 1 -b 16 "$work/mono.wav" synth 0.05 sine 440
ffmpeg -v error -y -i "$work/mono.wav" -metadata title="Morning Song" -metadata artist="Fixture Band" \
	-c:a pcm_s16le -bitexact morning.wav
ffmpeg -v error -y -i "$work/mono.wav" -metadata title="Evening Song" -metadata artist="Fixture Band" \
	-c:a pcm_s16le -bitexact evening.wav
