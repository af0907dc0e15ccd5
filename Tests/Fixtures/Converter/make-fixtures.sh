#!/bin/sh
# Remakes the converter fixtures: short streams of every format the platform
# converter decodes, written by ffmpeg and lame. The tests cut them into
# packets (CAF packet tables, ADTS headers, MPEG frame headers), decode them
# and compare with what ffmpeg decodes from the same file.
#
# alac-stereo.caf        Apple Lossless, 16 bits, stereo, 44100 Hz, 0.45 s
#                        (five packets, the last one short)
# alac-24bit-mono.caf    Apple Lossless, 24 bits, mono, 48000 Hz, 0.1 s
# ima4-stereo.caf        IMA4, stereo, 44100 Hz, 0.25 s
# ima4-mono.caf          IMA4, mono, 22050 Hz, 0.25 s, full-scale square and
#                        noise: the predictor reaches both ends of its range
# alaw-stereo.caf        A-law, stereo, 8000 Hz, full-scale noise (every code)
# ulaw-mono.caf          µ-law, mono, 8000 Hz, full-scale noise (every code)
# aac-stereo.aac         AAC Low Complexity in ADTS frames, stereo, 44100 Hz
# aac-stereo.esds        the ES descriptor that ffmpeg's MP4 writer stores for
#                        aac-stereo.aac (the 'esds' box body after its
#                        version and flags)
# aac-5.1.aac            AAC Low Complexity, 5.1, 48000 Hz, 0.1 s: a tone of
#                        its own on each channel (L 300, R 500, C 700, LFE 60,
#                        Ls 1100, Rs 1300 Hz)
# aac-7.1.aac            AAC Low Complexity, 7.1 (ffmpeg's FL FR FC LFE BL BR
#                        SL SR), 48000 Hz, 0.1 s: a tone on each channel
#                        (300, 500, 700, LFE 60, 1100, 1300, 1500, 1700 Hz)
# aac-octagonal.m4a      AAC Low Complexity, eight full-range channels
#                        (ffmpeg's octagonal FL FR FC BL BR BC SL SR), 48000
#                        Hz, 0.1 s, in MPEG-4: channel configuration 0 with a
#                        program config element in its ES descriptor
# aac-octagonal.esds     that file's ES descriptor, as aac-stereo.esds
# mp3-stereo.mp3         lame, MPEG-1 layer III, 128 kbit/s, stereo, 44100 Hz,
#                        without the tag frame (-t)
# mp3-mono-22050.mp3     lame, MPEG-2 layer III, 32 kbit/s, mono, 22050 Hz,
#                        without the tag frame
# mp3-vbr.mp3            lame -V 4 with its "Xing" tag frame, stereo, 44100 Hz
# mp3-ffmpeg-id3.mp3     ffmpeg (through LAME), MPEG-1 layer III, 96 kbit/s,
#                        mono, 32000 Hz, 0.3 s, behind an ID3v2 tag and with
#                        its "Info" tag frame (a frame count, no table)
# mp2-stereo.mp2         ffmpeg, MPEG-1 layer II, 192 kbit/s, stereo, 48000 Hz
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ff() {
	ffmpeg -v error -y "$@"
}
bitexact="-fflags +bitexact -flags:a +bitexact"

# The body of an MPEG-4 file's 'esds' box after its version and flags.
esds() {
	python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.index(b"esds") - 4
size = struct.unpack(">I", data[at:at + 4])[0]
open(sys.argv[2], "wb").write(data[at + 12:at + size])
PY
}

# Two tones, one per channel, with a little noise: neither channel is
# trivially predictable.
stereo() {
	# $1 rate, $2 seconds
	echo "-f lavfi -i sine=frequency=440:sample_rate=$1:duration=$2 \
-f lavfi -i sine=frequency=1000:sample_rate=$1:duration=$2 \
-f lavfi -i anoisesrc=color=pink:amplitude=0.05:sample_rate=$1:duration=$2:seed=3 \
-filter_complex [0:a][2:a]amix=inputs=2:normalize=0[l];[1:a][2:a]amix=inputs=2:normalize=0[r];[l][r]amerge=inputs=2"
}

# Apple Lossless: tones with little noise, so that five packets of 4096
# frames stay small.
ff -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=0.45" \
	-f lavfi -i "sine=frequency=1000:sample_rate=44100:duration=0.45" \
	-filter_complex "[0:a][1:a]amerge=inputs=2,volume=0.05" -c:a alac -sample_fmt s16p $bitexact alac-stereo.caf
ff -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=0.1" \
	-f lavfi -i "anoisesrc=color=white:amplitude=0.0005:sample_rate=48000:duration=0.1:seed=5" \
	-filter_complex "[0:a][1:a]amix=inputs=2:normalize=0" -c:a alac -sample_fmt s32p -bits_per_raw_sample 24 \
	$bitexact alac-24bit-mono.caf

# shellcheck disable=SC2046
ff $(stereo 44100 0.25) -c:a adpcm_ima_qt $bitexact ima4-stereo.caf
ff -f lavfi -i "aevalsrc=if(lt(mod(t*100\,1)\,0.5)\,0.99\,-0.99):s=22050:d=0.1" \
	-f lavfi -i "anoisesrc=color=white:amplitude=1:sample_rate=22050:duration=0.15:seed=7" \
	-filter_complex "[0:a][1:a]concat=n=2:v=0:a=1" -c:a adpcm_ima_qt $bitexact ima4-mono.caf

ff -f lavfi -i "anoisesrc=color=white:amplitude=1:sample_rate=8000:duration=0.25:seed=11" \
	-f lavfi -i "sine=frequency=300:sample_rate=8000:duration=0.25" \
	-filter_complex "[0:a][1:a]amerge=inputs=2" -c:a pcm_alaw $bitexact alaw-stereo.caf
ff -f lavfi -i "anoisesrc=color=white:amplitude=1:sample_rate=8000:duration=0.25:seed=13" \
	-c:a pcm_mulaw $bitexact ulaw-mono.caf

# shellcheck disable=SC2046
ff $(stereo 44100 0.25) -c:a aac -b:a 96k $bitexact aac-stereo.aac
ff -i aac-stereo.aac -c copy $bitexact "$work/aac-stereo.m4a"
ff -f lavfi -i "sine=frequency=300:sample_rate=48000:duration=0.1" \
	-f lavfi -i "sine=frequency=500:sample_rate=48000:duration=0.1" \
	-f lavfi -i "sine=frequency=700:sample_rate=48000:duration=0.1" \
	-f lavfi -i "sine=frequency=60:sample_rate=48000:duration=0.1" \
	-f lavfi -i "sine=frequency=1100:sample_rate=48000:duration=0.1" \
	-f lavfi -i "sine=frequency=1300:sample_rate=48000:duration=0.1" \
	-filter_complex "[0:a][1:a][2:a][3:a][4:a][5:a]join=inputs=6:channel_layout=5.1:map=0.0-FL|1.0-FR|2.0-FC|3.0-LFE|4.0-BL|5.0-BR" \
	-c:a aac -b:a 192k $bitexact aac-5.1.aac
tones71="0.3*sin(2*PI*300*t)|0.3*sin(2*PI*500*t)|0.3*sin(2*PI*700*t)|0.3*sin(2*PI*60*t)"
tones71="$tones71|0.3*sin(2*PI*1100*t)|0.3*sin(2*PI*1300*t)|0.3*sin(2*PI*1500*t)|0.3*sin(2*PI*1700*t)"
ff -f lavfi -i "aevalsrc=exprs=$tones71:c=7.1:s=48000:d=0.1" -c:a aac -b:a 256k $bitexact aac-7.1.aac
ff -f lavfi -i "aevalsrc=exprs=$tones71:c=octagonal:s=48000:d=0.1" -c:a aac -b:a 256k $bitexact aac-octagonal.m4a
esds "$work/aac-stereo.m4a" aac-stereo.esds
esds aac-octagonal.m4a aac-octagonal.esds

# shellcheck disable=SC2046
ff $(stereo 44100 0.25) -c:a pcm_s16le "$work/stereo-44100.wav"
lame --quiet -t --cbr -b 128 "$work/stereo-44100.wav" mp3-stereo.mp3
lame --quiet -V 4 "$work/stereo-44100.wav" mp3-vbr.mp3
ff -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=0.25" -c:a pcm_s16le "$work/mono-22050.wav"
lame --quiet -t --cbr -b 32 "$work/mono-22050.wav" mp3-mono-22050.mp3
# shellcheck disable=SC2046
ff $(stereo 48000 0.25) -c:a mp2 -b:a 192k $bitexact mp2-stereo.mp2
ff -f lavfi -i "sine=frequency=500:sample_rate=32000:duration=0.3" -c:a libmp3lame -b:a 96k -metadata title=Fixture \
	$bitexact mp3-ffmpeg-id3.mp3
