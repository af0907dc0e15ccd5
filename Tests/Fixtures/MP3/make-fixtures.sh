#!/bin/sh
# Remakes the MPEG audio fixtures: short streams that lame and ffmpeg write,
# and damaged streams derived from them. The tests read their frames and
# compare them with the packets ffprobe reads from the same files.
#
# lame-cbr-info.mp3      lame, MPEG-1 layer III, 128 kbit/s, stereo, 44100 Hz,
#                        with its "Info" tag frame (constant bit rate)
# lame-vbr-xing.mp3      lame -V 4, stereo, 44100 Hz, with its "Xing" tag frame
#                        and table of contents
# lame-untagged.mp3      lame -t: no tag frame, 128 kbit/s
# lame-vbr-tagged.mp3    lame -V 2 with an ID3v2 tag padded to 4096 bytes and
#                        an ID3v1 tag at the end
# lame-mpeg25-mono.mp3   lame, MPEG 2.5 layer III, 16 kbit/s, mono, 8000 Hz
# ffmpeg-cbr.mp3         ffmpeg (libmp3lame), 96 kbit/s, stereo, 44100 Hz,
#                        with an ID3v2.4 tag and an "Info" tag frame
# ffmpeg-mpeg2-mono.mp3  ffmpeg (libmp3lame), MPEG-2 layer III, 32 kbit/s,
#                        mono, 22050 Hz
# ffmpeg-layer2.mp2      ffmpeg, MPEG-1 layer II, 192 kbit/s, stereo, 48000 Hz
# junk-before.mp3        lame-untagged.mp3 after 333 bytes that hold sync
#                        patterns (a lone valid header among them)
# truncated.mp3          lame-untagged.mp3 cut in the middle of a frame
# single-frame.mp3       the first frame of lame-untagged.mp3 alone
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Two tones, one per channel, 0.3 s.
sox -R -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth 0.3 sine 440 sine 660
sox -R -n -r 8000 -c 1 -b 16 "$work/tone-8000.wav" synth 0.5 sine 440

lame --quiet -b 128 "$work/tone.wav" lame-cbr-info.mp3
lame --quiet -V 4 "$work/tone.wav" lame-vbr-xing.mp3
lame --quiet -b 128 -t "$work/tone.wav" lame-untagged.mp3
lame --quiet -V 2 --tt "Tone" --ta "Orvalis Tests" --add-id3v2 --pad-id3v2-size 4096 --id3v1-only \
	"$work/tone.wav" "$work/v1.mp3"
lame --quiet -V 2 --tt "Tone" --ta "Orvalis Tests" --add-id3v2 --pad-id3v2-size 4096 \
	"$work/tone.wav" "$work/v2.mp3"
# The ID3v2 tag of the second, the stream and ID3v1 tag of the first.
python3 - "$work/v1.mp3" "$work/v2.mp3" lame-vbr-tagged.mp3 <<'PY'
import sys
v1 = open(sys.argv[1], "rb").read()
v2 = open(sys.argv[2], "rb").read()
assert v2[:3] == b"ID3" and v1[-128:-125] == b"TAG"
size = 10 + ((v2[6] << 21) | (v2[7] << 14) | (v2[8] << 7) | v2[9])
open(sys.argv[3], "wb").write(v2[:size] + v1)
PY
lame --quiet -m m --resample 8 -b 16 "$work/tone-8000.wav" lame-mpeg25-mono.mp3

ffmpeg -v error -y -i "$work/tone.wav" -c:a libmp3lame -b:a 96k -metadata title="Tone" ffmpeg-cbr.mp3
ffmpeg -v error -y -i "$work/tone.wav" -ar 22050 -ac 1 -c:a libmp3lame -b:a 32k -fflags +bitexact \
	-flags:a +bitexact ffmpeg-mpeg2-mono.mp3
ffmpeg -v error -y -i "$work/tone.wav" -ar 48000 -c:a mp2 -b:a 192k ffmpeg-layer2.mp2

python3 - <<'PY'
untagged = open("lame-untagged.mp3", "rb").read()
# Junk with sync bytes: FF FF FF (bit-rate index 15), FF E0 (reserved
# version), and one header that is valid alone (MPEG-1 layer III, 32 kHz) but
# followed by no frame.
junk = bytearray(b"\x00\xff\xff\xff" * 40)
junk += b"\xff\xe0\x00\x00" + b"\xff\xfb\x98\x44" + bytes(range(256))[:333 - len(junk) - 8]
assert len(junk) == 333
open("junk-before.mp3", "wb").write(bytes(junk) + untagged)
open("truncated.mp3", "wb").write(untagged[:417 * 5 + 200])
open("single-frame.mp3", "wb").write(untagged[:417])
PY
