#!/bin/sh
# Remakes the folder of files the end-to-end test imports: one short stereo
# tone (0.25 s at 44100 Hz, a pitch of its own in each file) written by the
# real tool of each format (each named after its format and pitch, so that
# their outputs differ in name), a damaged file and a file that is no audio.
#
# Import/wave-440.wav   sox, WAVE, 16 bits, 440 Hz
# Import/aiff-550.aiff  sox, AIFF, 16 bits, 550 Hz
# Import/flac-660.flac  flac from sox's WAVE, 660 Hz
# Import/mp3-770.mp3    lame -V 2 from sox's WAVE, 770 Hz
# Import/m4a-880.m4a    ffmpeg, AAC Low Complexity 128 kbit/s, 880 Hz
# Import/ogg-990.ogg    oggenc -q 3 from sox's WAVE, 990 Hz
# Import/damaged.wav    the first 30 bytes of a WAVE file: its fmt chunk cut short
# Import/notes.txt      a text file named as what it is
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf Import
mkdir Import

tone() {
	sox -D -n -r 44100 -c 2 -b 16 "$2" synth 0.25 sine "$1" gain -6
}

tone 440 Import/wave-440.wav
tone 550 Import/aiff-550.aiff
tone 660 "$work/660.wav"
flac -s -f -o Import/flac-660.flac "$work/660.wav"
tone 770 "$work/770.wav"
lame --quiet -V 2 "$work/770.wav" Import/mp3-770.mp3
ffmpeg -v error -y -f lavfi -i "sine=frequency=880:sample_rate=44100:duration=0.25" -ac 2 \
	-fflags +bitexact -flags:a +bitexact -c:a aac -b:a 128k Import/m4a-880.m4a
tone 990 "$work/990.wav"
oggenc -Q -q 3 --serial 1 -o Import/ogg-990.ogg "$work/990.wav"
head -c 30 Import/wave-440.wav > Import/damaged.wav
printf 'Notes for the session: these are not audio.\n' > Import/notes.txt
