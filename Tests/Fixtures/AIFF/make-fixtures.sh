#!/usr/bin/env bash
# Makes the AIFF fixtures: small files written by sox and ffmpeg in every
# compression the AIFF reader accepts or refuses, files with markers, loops,
# regions and production chunks crafted byte by byte (python3), and damaged
# files derived from the good ones. Run from anywhere; it replaces the files
# it makes. Needs sox, ffmpeg and python3.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Sources: short tones, no dither (-D), so every run makes the same samples.
sox -D -n -r 44100 -c 2 -b 16 "$work/stereo.wav" synth 0.02 sine 440 sine 660
sox -D -n -r 8000 -c 1 -b 16 "$work/mono.wav" synth 0.05 sine 440

# --- sox: plain AIFF and AIFF-C 'NONE'. No comment: sox would write one
# with the time of day in it ('COMT').
sox -D -n --comment "" -r 8000 -c 1 -b 8 -e signed-integer sox-pcm8-mono.aiff synth 0.02 sine 440
sox -D -n --comment "" -r 44100 -c 2 -b 16 sox-pcm16-stereo.aiff synth 0.02 sine 440 sine 660
sox -D -n --comment "" -r 48000 -c 1 -b 24 sox-pcm24-mono.aiff synth 0.02 sine 440
sox -D -n --comment "" -r 96000 -c 2 -b 32 -e signed-integer sox-pcm32-stereo.aiff synth 0.01 sine 440 sine 660
sox -D -n --comment "" -r 22050 -c 1 -b 16 -e signed-integer sox-none16-mono.aifc synth 0.02 sine 440
sox -D -n --comment "" -r 11025 -c 2 -b 8 -e signed-integer sox-none8-stereo.aifc synth 0.02 sine 440 sine 660

# --- ffmpeg: every other compression it writes.
ffmpeg -v error -y -i "$work/mono.wav" -c:a pcm_s8 ff-pcm8-mono.aiff
ffmpeg -v error -y -i "$work/stereo.wav" -c:a pcm_s16be ff-pcm16-stereo.aiff
ffmpeg -v error -y -i "$work/stereo.wav" -c:a pcm_s24be ff-pcm24-stereo.aiff
ffmpeg -v error -y -i "$work/mono.wav" -c:a pcm_s32be ff-pcm32-mono.aiff
ffmpeg -v error -y -i "$work/mono.wav" -c:a pcm_u8 ff-raw8-mono.aifc
ffmpeg -v error -y -i "$work/stereo.wav" -c:a pcm_s16le ff-sowt16-stereo.aifc
ffmpeg -v error -y -i "$work/mono.wav" -c:a pcm_s16be -tag:a twos ff-twos16-mono.aifc
ffmpeg -v error -y -i "$work/mono.wav" -c:a pcm_alaw ff-alaw-mono.aifc
ffmpeg -v error -y -i "$work/stereo.wav" -c:a pcm_mulaw ff-ulaw-stereo.aifc
ffmpeg -v error -y -i "$work/mono.wav" -c:a adpcm_ima_qt ff-ima4-mono.aifc
ffmpeg -v error -y -i "$work/stereo.wav" -c:a adpcm_ima_qt ff-ima4-stereo.aifc
# 5.1 with the back surrounds: a 12-byte 'CHAN' of layout 121.
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=0.02:sample_rate=48000" -ac 6 -c:a pcm_s16be \
	ff-pcm16-51.aiff
# An ID3v2.4 tag in an 'ID3 ' chunk.
ffmpeg -v error -y -i "$work/stereo.wav" -c:a pcm_s16be -write_id3v2 1 -metadata title="Tone Title" \
	-metadata artist="Fixture Artist" ff-id3.aiff

# --- Refused forms: floating-point samples.
sox -D -n --comment "" -r 44100 -c 1 -b 32 -e floating-point sox-float32-mono.aifc synth 0.01 sine 440
ffmpeg -v error -y -i "$work/mono.wav" -c:a pcm_f64be ff-float64-mono.aifc

# --- Crafted files and damaged files, from the files above.
python3 - <<'EOF'
import struct

def chunk(cid, body):
    data = cid + struct.pack('>I', len(body)) + body
    return data + (b'\0' if len(body) % 2 else b'')

def form(form_type, *chunks):
    body = form_type + b''.join(chunks)
    return b'FORM' + struct.pack('>I', len(body)) + body

def chunks_of(path):
    data = open(path, 'rb').read()
    found, i = [], 12
    while i + 8 <= len(data):
        cid, n = data[i:i + 4], struct.unpack('>I', data[i + 4:i + 8])[0]
        found.append((cid, data[i + 8:i + 8 + n]))
        i += 8 + n + (n & 1)
    return found

def body_of(path, cid):
    return next(b for c, b in chunks_of(path) if c == cid)

def rate80(rate):
    # Normalised: the integer bit of the mantissa set.
    exponent, mantissa = 16383 + 63, int(rate)
    while mantissa < (1 << 63):
        mantissa <<= 1
        exponent -= 1
    return struct.pack('>HQ', exponent, mantissa)

def comm(channels, frames, bits, rate, compression=None, name=b''):
    body = struct.pack('>HIH', channels, frames, bits) + (rate if isinstance(rate, bytes) else rate80(rate))
    if compression is not None:
        pascal = bytes([len(name)]) + name
        body += compression + pascal + (b'\0' if len(pascal) % 2 else b'')
    return chunk(b'COMM', body)

def ssnd(audio, offset=0):
    return chunk(b'SSND', struct.pack('>II', offset, 0) + b'\0' * offset + audio)

fver = chunk(b'FVER', bytes.fromhex('A2805140'))

# A ramp of 6000 mono 16-bit frames at 8000 Hz.
ramp = b''.join(struct.pack('>h', (i * 7) % 65536 - 32768) for i in range(6000))

def region(start, end, synch, user, orig, name):
    return (bytes(range(16)) + struct.pack('>qqQQQ', start, end, synch, user, orig) +
            bytes([len(name)]) + name.ljust(31, b'\0'))

def bext(description, time_reference):
    body = bytearray(602)
    body[0:len(description)] = description
    body[256:256 + 13] = b'Fixture Maker'
    body[320:330] = b'2024-05-06'
    body[330:338] = b'07:08:09'
    body[338:346] = struct.pack('>Q', time_reference)
    return bytes(body)

# Markers (an odd name, an even name with its pad byte, a Mac Roman name),
# a sustain loop between markers 1 and 2 and an unused release loop, regions
# with the whole-file record, the production chunks and a channel layout.
marks = [(1, 1000, b'Begin'), (2, 5000, b'End!'), (3, 2500, b'Caf\x8e')]
mark = struct.pack('>H', len(marks))
for mid, position, name in marks:
    pascal = bytes([len(name)]) + name
    mark += struct.pack('>HI', mid, position) + pascal + (b'\0' if len(pascal) % 2 else b'')
inst = bytes(8) + struct.pack('>HHHHHH', 1, 1, 2, 0, 0, 0)
regn = struct.pack('>I', 2) + region(100, 600, 150, 0, 0, b'Verse') + region(0, 6000, 0, 8000, 16000, b' ')
open('crafted-markers.aiff', 'wb').write(form(b'AIFF',
    comm(1, 6000, 16, 8000),
    chunk(b'CHAN', struct.pack('>III', (100 << 16) | 1, 0, 0) + bytes(20)),
    chunk(b'MARK', mark), chunk(b'INST', inst), chunk(b'regn', regn),
    chunk(b'ANNO', b'Annotated'), chunk(b'bext', bext(b'A crafted tone', 16000)),
    chunk(b'umid', bytes(range(16)) + struct.pack('>Q', 42)),
    chunk(b'minf', struct.pack('>QQ', 0x0102030405060708, 0)),
    chunk(b'omfi', b'opaque'),
    chunk(b'abcd', b'odd'),
    ssnd(ramp)))

# A stereo file with a description-list layout (labels 5 and 6), the audio
# behind an 'SSND' offset, and an odd unknown chunk before it.
stereo = body_of('sox-pcm16-stereo.aiff', b'SSND')[8:]
open('crafted-stereo-layout.aiff', 'wb').write(form(b'AIFF',
    comm(2, len(stereo) // 4, 16, 44100),
    chunk(b'CHAN', struct.pack('>III', 0, 0, 2) + struct.pack('>II12x', 5, 0) + struct.pack('>II12x', 6, 0)),
    chunk(b'xyz1', b'abc'),
    ssnd(stereo, offset=6)))

# An 'ima4' file with a 'wave' chunk (a codec configuration, not needed by
# IMA4) before its audio.
ima = open('ff-ima4-mono.aifc', 'rb').read()
ima_comm = body_of('ff-ima4-mono.aifc', b'COMM')
open('crafted-ima4-wave.aifc', 'wb').write(form(b'AIFC', fver, chunk(b'COMM', ima_comm),
    chunk(b'wave', b'frmaima4'), chunk(b'SSND', body_of('ff-ima4-mono.aifc', b'SSND'))))

# --- Damaged files.
good = open('sox-pcm16-stereo.aiff', 'rb').read()
good_comm = body_of('sox-pcm16-stereo.aiff', b'COMM')
good_ssnd = body_of('sox-pcm16-stereo.aiff', b'SSND')
audio = good_ssnd[8:]

def damaged(name, data):
    open('damaged-' + name, 'wb').write(data)

def with_comm(body, form_type=b'AIFF', compression=None):
    chunks = ([fver] if form_type == b'AIFC' else []) + [chunk(b'COMM', body), ssnd(audio[:400])]
    return form(form_type, *chunks)

damaged('truncated-header.aiff', good[:30])
# Cut inside a frame: the file plays to its last whole frame.
damaged('truncated-data.aiff', form(b'AIFF', chunk(b'COMM', good_comm), ssnd(audio))[:12 + 26 + 16 + 403])
# An 'SSND' that declares far more than the file holds.
past_end = b'AIFF' + chunk(b'COMM', good_comm) + b'SSND' + struct.pack('>III', 0x7FFFFFF0, 0, 0) + audio[:400]
damaged('size-past-end.aiff', b'FORM' + struct.pack('>I', len(past_end)) + past_end)
damaged('no-ssnd.aiff', form(b'AIFF', chunk(b'COMM', good_comm)))
damaged('no-comm.aiff', form(b'AIFF', ssnd(audio[:400])))
damaged('ssnd-offset.aiff', form(b'AIFF', chunk(b'COMM', good_comm),
        chunk(b'SSND', struct.pack('>II', 1000, 0) + audio[:400])))
damaged('ssnd-short.aiff', form(b'AIFF', chunk(b'COMM', good_comm), chunk(b'SSND', b'\0\0\0\0')))
damaged('comm-short.aiff', form(b'AIFF', chunk(b'COMM', good_comm[:10]), ssnd(audio[:400])))
damaged('form-length.aiff', b'FORM' + struct.pack('>I', 2) + good[8:])
damaged('fver.aifc', form(b'AIFC', chunk(b'FVER', bytes.fromhex('A2805141')),
        comm(2, 100, 16, 44100, b'NONE', b'not compressed'), ssnd(audio[:400])))
damaged('zero-channels.aiff', with_comm(struct.pack('>HIH', 0, 100, 16) + good_comm[8:18]))
damaged('zero-rate.aiff', with_comm(struct.pack('>HIH', 2, 100, 16) + bytes(10)))
damaged('infinite-rate.aiff', with_comm(struct.pack('>HIH', 2, 100, 16) + bytes.fromhex('7FFF8000000000000000')))
damaged('negative-rate.aiff', with_comm(struct.pack('>HIH', 2, 100, 16) + bytes.fromhex('C00EAC44000000000000')))
damaged('absurd-rate.aiff', with_comm(struct.pack('>HIH', 2, 100, 16) + bytes.fromhex('4030AC44000000000000')))
damaged('pcm-40-bits.aiff', with_comm(struct.pack('>HIH', 2, 100, 40) + good_comm[8:18]))
damaged('too-many-channels.aiff', with_comm(struct.pack('>HIH', 300, 100, 16) + good_comm[8:18]))
damaged('unknown-compression.aifc', form(b'AIFC', fver, comm(2, 100, 16, 44100, b'abcd', b'?'), ssnd(audio[:400])))
damaged('raw-16-bits.aifc', form(b'AIFC', fver, comm(2, 100, 16, 44100, b'raw ', b''), ssnd(audio[:400])))
# Lists whose counts and names run past their chunks, a short instrument and
# a layout whose description count does not fit: each is ignored, the audio
# reads.
damaged('lists.aiff', form(b'AIFF', chunk(b'COMM', good_comm),
        chunk(b'MARK', struct.pack('>HHI', 1000, 1, 10) + b'\x20ab' + struct.pack('>HI', 2, 20) + b'\x01x'),
        chunk(b'INST', bytes(10)),
        chunk(b'CHAN', struct.pack('>III', 0, 0, 0xFFFFFFFF) + bytes(20)),
        chunk(b'regn', struct.pack('>I', 0xFFFFFFFF) + bytes(88)),
        ssnd(audio[:400])))
# A layout of six channels on a stereo file.
damaged('chan-count.aiff', form(b'AIFF', chunk(b'COMM', good_comm),
        chunk(b'CHAN', struct.pack('>III', (121 << 16) | 6, 0, 0)), ssnd(audio[:400])))
EOF
