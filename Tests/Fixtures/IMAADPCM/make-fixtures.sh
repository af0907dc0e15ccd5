#!/bin/sh
# Remakes the IMA ADPCM fixtures: WAVE files (format tag 0x0011) that ffmpeg's
# adpcm_ima_wav encoder writes with 256 bytes per channel and block, so 505
# frames per block. The tests decode them and compare with what ffmpeg
# decodes from the same file.
#
# sine-mono.wav      440 Hz at half scale, mono, 22050 Hz, 0.1 s (5 blocks)
# sine-stereo.wav    440 Hz left and 1000 Hz right, stereo, 44100 Hz, 0.05 s
# full-scale.wav     a full-scale square wave and full-scale noise, stereo,
#                    8000 Hz: the predictor reaches both ends of its range
# truncated.wav      sine-stereo.wav cut inside its last block (the RIFF and
#                    data sizes still state the whole block)
# samples-per-block-497.wav
#                    sine-mono.wav declaring 497 frames per block (see below)
# blocks-1024-mono.wav, blocks-1024-stereo.wav
#                    ffmpeg's own block size (1024 bytes: 2041 mono or 1017
#                    stereo frames per block), 440 Hz, 0.3 s
set -eu
cd "$(dirname "$0")"

encode() {
	# $1 output, $2 block size, then the input options
	output=$1
	block=$2
	shift 2
	ffmpeg -v error -y "$@" -c:a adpcm_ima_wav -block_size "$block" -fflags +bitexact -flags:a +bitexact "$output"
}

encode sine-mono.wav 256 -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=0.1" -af volume=0.5 -ac 1
encode sine-stereo.wav 512 -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=0.05" \
	-f lavfi -i "sine=frequency=1000:sample_rate=44100:duration=0.05" \
	-filter_complex "[0:a][1:a]amerge=inputs=2" -ac 2
encode full-scale.wav 512 -f lavfi -i "aevalsrc=if(lt(mod(t*100\,1)\,0.5)\,1\,-1):s=8000:d=0.2" \
	-f lavfi -i "anoisesrc=color=white:amplitude=1:sample_rate=8000:duration=0.2:seed=7" \
	-filter_complex "[0:a][1:a]amerge=inputs=2" -ac 2

encode blocks-1024-mono.wav 1024 -f lavfi -i "sine=frequency=440:sample_rate=16000:duration=0.3" -ac 1
encode blocks-1024-stereo.wav 1024 -f lavfi -i "sine=frequency=440:sample_rate=16000:duration=0.3" -ac 2

# The last block loses all but its headers, its first group and half of its
# second group.
size=$(stat -c %s sine-stereo.wav)
head -c $((size - 512 + 8 + 8 + 4)) sine-stereo.wav >truncated.wav

# sine-mono.wav with wSamplesPerBlock (format chunk offset 18, file offset
# 38) lowered from 505 to 497: each block's last group is padding that is
# not part of the audio (sox reads 5 × 497 frames).
cp sine-mono.wav samples-per-block-497.wav
printf '\361\001' | dd of=samples-per-block-497.wav bs=1 seek=38 conv=notrunc 2>/dev/null
