#!/bin/sh
# Remakes the fixtures of the conversion tests. The six-channel ones: one 5.1 signal, 0.1 s at 48000 Hz, with a
# tone and a level of its own on each channel, written by real tools into
# every format the converter reads, each in the channel order its format
# defines. The conversion tests compare each output channel's level with
# ffmpeg's reading of the source.
#
#   channel   L     R     C     LFE   Ls    Rs
#   tone Hz   300   500   700   60    1100  1300
#   peak      0.5   0.35  0.25  0.18  0.125 0.09   (-6 dB, then about -3 dB apart)
#
# 51.flac     ffmpeg, FLAC, 16 bits (L R C LFE Ls Rs)
# 51.wav      ffmpeg, extensible WAVE, 24 bits, channel mask 0x3F
# 51.aiff     ffmpeg, AIFF, 16 bits, 'CHAN' layout tag 121 (L R C LFE Ls Rs)
# 51.au       ffmpeg, AU, 16 bits (no layout: the WAVE order)
# 51.ogg      oggenc -q 5 from the same signal in WAVE (L C R Ls Rs LFE)
# 51-aac.m4a  ffmpeg, AAC Low Complexity, 384 kbit/s (C L R Ls Rs LFE)
# 51-alac.m4a ffmpeg, Apple Lossless, 16 bits (C L R Ls Rs LFE)
#
# Sources deeper than the FLAC streams that decoders read (24 bits): 440 Hz
# at -6 dB, mono, 48000 Hz, 0.05 s.
# deep-s32.wav    ffmpeg, extensible WAVE, 32-bit integer samples
# deep-float.wav  sox, WAVE format 3, 32-bit floating-point samples
# full-s32.wav    sox, WAVE, 32-bit integer samples with every bit in use:
#                 440 and 660 Hz, stereo, 44100 Hz, 0.1 s (two Apple
#                 Lossless packets)
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ff() {
	ffmpeg -v error -y "$@"
}
bitexact="-fflags +bitexact -flags:a +bitexact"
signal="aevalsrc=0.5*sin(2*PI*300*t)|0.35*sin(2*PI*500*t)|0.25*sin(2*PI*700*t)|0.18*sin(2*PI*60*t)|0.125*sin(2*PI*1100*t)|0.09*sin(2*PI*1300*t):c=5.1:s=48000:d=0.1"

ff -f lavfi -i "$signal" $bitexact -c:a flac -sample_fmt s16 51.flac
ff -f lavfi -i "$signal" $bitexact -c:a pcm_s24le 51.wav
ff -f lavfi -i "$signal" $bitexact -c:a pcm_s16be 51.aiff
ff -f lavfi -i "$signal" $bitexact -c:a pcm_s16be 51.au
ff -f lavfi -i "$signal" $bitexact -c:a pcm_s16le "$work/51-16.wav"
oggenc -Q -q 5 --serial 1 -o 51.ogg "$work/51-16.wav"
ff -f lavfi -i "$signal" $bitexact -c:a aac -b:a 384k 51-aac.m4a
ff -f lavfi -i "$signal" $bitexact -c:a alac -sample_fmt s16p 51-alac.m4a

deep="sine=frequency=440:sample_rate=48000:duration=0.05"
ff -f lavfi -i "$deep" $bitexact -af volume=0.5 -c:a pcm_s32le deep-s32.wav
sox -D -n -r 48000 -c 1 -e floating-point -b 32 deep-float.wav synth 0.05 sine 440 gain -6
sox -D -n -r 44100 -c 2 -e signed-integer -b 32 full-s32.wav synth 0.1 sine 440 sine 660 gain -3

# Sources whose depth is not a whole number of bytes: 440 Hz at -6 dB and
# 660 Hz at -12 dB, stereo, 44100 Hz, 0.2 s. Their samples are written by
# odd-depth.py into an extensible WAVE of 12 valid bits in 16-bit containers
# (20 in 24), the valid bits at the top as the format defines; flac takes that
# file's depth, and flac -d writes the extensible WAVE files back.
# odd-12.flac  flac, 12 bits
# odd-20.flac  flac, 20 bits
# odd-12.wav   flac -d, extensible WAVE, 12 valid bits in 16
# odd-20.wav   flac -d, extensible WAVE, 20 valid bits in 24
for bits in 12 20; do
	python3 odd-depth.py "$bits" "$work/odd-$bits-in.wav"
	flac -s -f -o "odd-$bits.flac" "$work/odd-$bits-in.wav"
	flac -s -f -d -o "odd-$bits.wav" "odd-$bits.flac"
done

# odd-20-alac.m4a  odd-alac.py, Apple Lossless in MPEG-4, 20 bits: the samples
#                  of odd-20.wav in uncompressed frames (the encoders at hand
#                  write only 16 or 24 bits); its configuration leaves the
#                  largest packet unstated (0)
python3 odd-alac.py odd-20.wav odd-20-alac.m4a
