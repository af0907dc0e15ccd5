#!/bin/sh
# Remakes the MP3 file fixtures: short files that lame and ffmpeg write, with
# and without tags, and damaged files derived from them. The tests identify
# them and compare the duration and tags with what ffprobe reports.
#
# file-lame-vbr-xing-tags.mp3   lame -V 4, stereo, 44100 Hz, "Xing" tag frame
#                               with table of contents; ID3v2.3 and ID3v1 tags
# file-lame-cbr-info-v1.mp3     lame -b 128, stereo, 44100 Hz, "Info" tag
#                               frame; an ID3v1.1 tag only
# file-ffmpeg-untagged.mp3      ffmpeg (libmp3lame) 128 kbit/s, stereo, 44100
#                               Hz; no tag frame, no ID3 tag
# file-ffmpeg-mono-22050.mp3    ffmpeg (libmp3lame) 32 kbit/s, mono, 22050 Hz,
#                               "Info" tag frame; ID3v2.3 and ID3v1 tags
# file-tags-only.mp3            the ID3v2 and ID3v1 tags of
#                               file-lame-vbr-xing-tags.mp3 without the audio
# file-truncated.mp3            file-lame-cbr-info-v1.mp3 cut in the middle of
#                               a frame (its ID3v1 tag is lost)
# file-overlapping-tags.mp3     an ID3v2 tag whose size covers the whole file,
#                               ending in the bytes of an ID3v1 tag
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Two tones, one per channel, 0.5 s.
sox -R -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth 0.5 sine 440 sine 660

lame --quiet -V 4 --add-id3v2 --tt "Xing Tone" --ta "Orvalis Tests" --tl "Fixtures" --ty 2024 --tn 3/12 \
	--tg "Jazz" --tc "made by lame" "$work/tone.wav" file-lame-vbr-xing-tags.mp3
lame --quiet -b 128 --id3v1-only --tt "Info Tone" --ta "Orvalis Tests" --tl "Fixtures" --ty 1999 --tn 7 \
	--tg "Rock" "$work/tone.wav" file-lame-cbr-info-v1.mp3
ffmpeg -v error -y -i "$work/tone.wav" -map_metadata -1 -c:a libmp3lame -b:a 128k -write_xing 0 \
	-id3v2_version 0 -fflags +bitexact -flags:a +bitexact file-ffmpeg-untagged.mp3
ffmpeg -v error -y -i "$work/tone.wav" -ar 22050 -ac 1 -c:a libmp3lame -b:a 32k -id3v2_version 3 \
	-write_id3v1 1 -metadata title="Mono Tone" -metadata artist="Orvalis Tests" -metadata album="Fixtures" \
	-metadata date=2021 -metadata track=5 -metadata genre="Blues" -fflags +bitexact -flags:a +bitexact \
	file-ffmpeg-mono-22050.mp3

python3 - <<'PY'
tagged = open("file-lame-vbr-xing-tags.mp3", "rb").read()
assert tagged[:3] == b"ID3" and tagged[-128:-125] == b"TAG"
size = 10 + ((tagged[6] << 21) | (tagged[7] << 14) | (tagged[8] << 7) | tagged[9])
open("file-tags-only.mp3", "wb").write(tagged[:size] + tagged[-128:])

info = open("file-lame-cbr-info-v1.mp3", "rb").read()
open("file-truncated.mp3", "wb").write(info[: len(info) // 2 + 201])

# The tag's size field counts everything after its header, so the last 128
# bytes, which start with "TAG", are inside it.
v1 = tagged[-128:]
frame = b"TXXX" + (10).to_bytes(4, "big") + b"\x00\x00" + b"\x00note\x00ab\x00c"
body = frame + b"\x00" * 200 + v1
n = len(body)
header = b"ID3\x03\x00\x00" + bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])
open("file-overlapping-tags.mp3", "wb").write(header + body)
PY
