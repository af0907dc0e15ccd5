#!/usr/bin/env bash
# Makes the WAVE fixtures: small files written by sox and ffmpeg in every
# form the WAVE reader accepts or refuses, files with markers, regions,
# loops and production chunks crafted byte by byte (python3), and damaged
# files derived from the good ones. Run from anywhere; it replaces the files
# it makes. Needs sox, ffmpeg and python3.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Sources: short tones, no dither (-D), so every run makes the same samples.
sox -D -n -r 44100 -c 2 -b 16 "$work/stereo.wav" synth 0.02 sine 440 sine 660
sox -D -n -r 8000 -c 1 -b 16 "$work/mono.wav" synth 0.05 sine 440

# --- sox: accepted forms.
sox -D -n -r 8000 -c 1 -b 8 -e unsigned-integer sox-pcm8-mono.wav synth 0.02 sine 440
sox -D -n -r 44100 -c 2 -b 16 sox-pcm16-stereo.wav synth 0.02 sine 440 sine 660
sox -D -n -r 48000 -c 1 -b 24 sox-pcm24-mono.wav synth 0.02 sine 440
sox -D -n -r 96000 -c 2 -b 32 -e signed-integer sox-pcm32-stereo.wav synth 0.01 sine 440 sine 660
sox -D -n -r 44100 -c 2 -b 32 -e floating-point sox-float32-stereo.wav synth 0.02 sine 440 sine 660
sox -D -n -r 48000 -c 6 -b 16 sox-pcm16-6ch.wav synth 0.01 sine 440 sine 550 sine 660 sine 770 sine 880 sine 990
sox "$work/mono.wav" -e a-law sox-alaw-mono.wav
sox "$work/stereo.wav" -e u-law sox-ulaw-stereo.wav
sox "$work/mono.wav" -e ima-adpcm sox-ima-mono.wav
sox "$work/stereo.wav" -e ima-adpcm sox-ima-stereo.wav

# --- ffmpeg: accepted forms (24 and 32 bits come out extensible).
ffmpeg -v error -y -i "$work/mono.wav" -c:a pcm_u8 ff-pcm8-mono.wav
ffmpeg -v error -y -i "$work/stereo.wav" -c:a pcm_s16le ff-pcm16-stereo.wav
ffmpeg -v error -y -i "$work/stereo.wav" -c:a pcm_s24le ff-pcm24-stereo.wav
ffmpeg -v error -y -i "$work/mono.wav" -c:a pcm_s32le ff-pcm32-mono.wav
ffmpeg -v error -y -i "$work/mono.wav" -c:a pcm_alaw ff-alaw-mono.wav
ffmpeg -v error -y -i "$work/stereo.wav" -c:a pcm_mulaw ff-ulaw-stereo.wav
ffmpeg -v error -y -i "$work/mono.wav" -c:a adpcm_ima_wav ff-ima-mono.wav
ffmpeg -v error -y -i "$work/stereo.wav" -c:a adpcm_ima_wav ff-ima-stereo.wav
# 5.1 with the back surrounds (mask 0x3F, a named layout) and with the side
# surrounds (mask 0x60F, which has no configuration word of its own).
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=0.02:sample_rate=48000" -ac 6 -c:a pcm_s16le \
	ff-pcm16-51back.wav
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=0.02:sample_rate=48000" \
	-af "pan=5.1(side)|FL=c0|FR=0.5*c0|FC=0.25*c0|LFE=0.1*c0|SL=0.3*c0|SR=0.2*c0" -c:a pcm_s16le ff-pcm16-51side.wav
# Broadcast WAVE and INFO texts.
ffmpeg -v error -y -i "$work/stereo.wav" -write_bext 1 -metadata description="A test tone" \
	-metadata originator="Fixture Maker" -metadata originator_reference="REF123" \
	-metadata origination_date=2024-05-06 -metadata origination_time=07:08:09 -metadata time_reference=123456 \
	-c:a pcm_s16le ff-bext.wav
ffmpeg -v error -y -i "$work/stereo.wav" -metadata title="Tone Title" -metadata artist="Fixture Artist" \
	-metadata comment="Café comment" -c:a pcm_s16le ff-info.wav

# --- Refused forms.
sox -D -n -r 44100 -c 1 -b 64 -e floating-point sox-float64-mono.wav synth 0.01 sine 440
ffmpeg -v error -y -i "$work/stereo.wav" -c:a pcm_f32le ff-float32-extensible.wav
ffmpeg -v error -y -i "$work/stereo.wav" -rf64 always -c:a pcm_s16le ff-rf64.wav
sox "$work/stereo.wav" sox-wave64.w64

# --- Crafted files and damaged files, from the files above.
python3 - <<'EOF'
import struct

def chunk(cid, body):
    data = cid + struct.pack('<I', len(body)) + body
    return data + (b'\0' if len(body) % 2 else b'')

def riff(*chunks):
    body = b'WAVE' + b''.join(chunks)
    return b'RIFF' + struct.pack('<I', len(body)) + body

def chunks_of(path):
    data = open(path, 'rb').read()
    found, i = [], 12
    while i + 8 <= len(data):
        cid, n = data[i:i + 4], struct.unpack('<I', data[i + 4:i + 8])[0]
        found.append((cid, data[i + 8:i + 8 + n]))
        i += 8 + n + (n & 1)
    return found

def body_of(path, cid):
    return next(b for c, b in chunks_of(path) if c == cid)

def write(name, data):
    with open(name, 'wb') as f:
        f.write(data)

def fmt_pcm(channels, rate, bits):
    align = channels * bits // 8
    return struct.pack('<HHIIHH', 1, channels, rate, rate * align, align, bits)

# 8000 Hz mono 16-bit, 1000 frames of a ramp.
pcm = b''.join(struct.pack('<h', (i * 37) % 20000 - 10000) for i in range(1000))
fmt = fmt_pcm(1, 8000, 16)

# Markers, regions and loops.
def labl(name, text):
    return chunk(b'labl', struct.pack('<I', name) + text + b'\0')
def ltxt(name, length, purpose, text):
    return chunk(b'ltxt', struct.pack('<II', name, length) + purpose + b'\0' * 8 + text + b'\0')
def cue(points):
    return chunk(b'cue ', struct.pack('<I', len(points)) +
                 b''.join(struct.pack('<II4sIII', n, 0, b'data', 0, 0, off) for n, off in points))
def smpl(loops):
    return chunk(b'smpl', struct.pack('<9I', 0, 0, 125000, 60, 0, 0, 0, len(loops), 0) +
                 b''.join(struct.pack('<6I', i, t, s, e, 0, p) for i, t, s, e, p in loops))

adtl = chunk(b'LIST', b'adtl' +
             labl(1, b'Intro') +
             ltxt(2, 300, b'rgn ', b'Verse') +
             labl(2, b'Verse label') +
             # Point 3: a region at 0 spanning the whole file is the file, not
             # a region; its label makes it a marker.
             ltxt(3, 1000, b'rgn ', b'Whole') +
             labl(3, b'Start') +
             ltxt(4, 0, b'mark', 'Caf\u00e9'.encode()) +
             chunk(b'note', struct.pack('<I', 1) + b'ignored\0'))
write('crafted-markers.wav', riff(
    chunk(b'fmt ', fmt),
    chunk(b'data', pcm),
    cue([(1, 100), (2, 200), (3, 0), (4, 900), (5, 950)]),
    adtl,
    # Forward, alternating, backward, an unknown type, and one whose end lies
    # before its start (dropped).
    smpl([(1, 0, 10, 110, 0), (2, 1, 200, 400, 3), (3, 2, 500, 600, 1), (4, 9, 700, 800, 0),
          (5, 0, 900, 800, 0)])))

# Region list with the whole-file record, production chunks, an annotation,
# an ID3 chunk and INFO texts.
def region(start, end, synch, user, orig, name):
    return (bytes(range(16)) + struct.pack('<qqQQQ', start, end, synch, user, orig) +
            bytes([len(name)]) + name + b'\0' * (31 - len(name)))
def regn(records, order='<'):
    return chunk(b'regn', struct.pack(order + 'I', len(records)) + b''.join(records))
def region_be(start, end, synch, user, orig, name):
    return (bytes(range(16)) + struct.pack('>qqQQQ', start, end, synch, user, orig) +
            bytes([len(name)]) + name + b'\0' * (31 - len(name)))
id3_frame = b'TIT2' + struct.pack('>I', 10) + b'\0\0' + b'\0ID3 Title'
id3 = b'ID3\x03\x00\x00' + bytes([0, 0, 0, len(id3_frame)]) + id3_frame
info = chunk(b'LIST', b'INFO' + chunk(b'INAM', b'Info Name\0') + chunk(b'IART', b'Joe\0') +
             chunk(b'IXYZ', b'unknown\0') + chunk(b'ICMT', b'Caf\xe9\0'))
write('crafted-production.wav', riff(
    chunk(b'fmt ', fmt),
    chunk(b'data', pcm),
    regn([region(0, 1000, 0, 4000, 8000, b' '),
          region(100, 400, 150, 0, 0, b'First region'),
          region(-50, 50, 0, 0, 0, b'Starts early'),
          region(900, 5000, 0, 0, 0, b'Runs long'),
          region(600, 500, 0, 0, 0, b'Backwards')]),
    chunk(b'umid', bytes(range(16)) + struct.pack('<Q', 0x0102030405060708)),
    chunk(b'minf', struct.pack('<QQ', 0x1122334455667788, 0)),
    chunk(b'omfi', b'opaque production data'),
    chunk(b'anno', 'Annotation \u266b'.encode()),
    chunk(b'ID3 ', id3),
    info))
# A region list whose records are big-endian, as some writers of the other
# container's order make them.
write('crafted-regn-bigendian.wav', riff(
    chunk(b'fmt ', fmt),
    chunk(b'data', pcm),
    regn([region_be(0, 1000, 0, 2000, 3000, b' '), region_be(250, 750, 0, 0, 0, b'Big')], '>')))
# A broadcast-wave description one byte short of its fixed part: plain WAVE.
bext = body_of('ff-bext.wav', b'bext')
write('crafted-bext-601.wav', riff(chunk(b'fmt ', fmt), chunk(b'bext', bext[:601]), chunk(b'data', pcm)))
# The 16-byte format chunk whose bits come from the field, an odd-length
# unknown chunk with its pad byte, and a second data chunk that replaces
# the first.
write('crafted-odd-chunk.wav', riff(chunk(b'fmt ', fmt), chunk(b'abcd', b'odd'), chunk(b'data', pcm)))
write('crafted-two-data.wav', riff(chunk(b'fmt ', fmt), chunk(b'data', pcm[:200]), chunk(b'data', pcm[:600])))

# --- Damaged files.
good = open('sox-pcm16-stereo.wav', 'rb').read()
sfmt = body_of('sox-pcm16-stereo.wav', b'fmt ')
sdata = body_of('sox-pcm16-stereo.wav', b'data')
write('damaged-truncated-header.wav', good[:30])
# Cut inside a frame: the file plays to its last whole frame.
write('damaged-truncated-data.wav', riff(chunk(b'fmt ', sfmt), chunk(b'data', sdata))[:44 + 403])
write('damaged-size-past-end.wav',
      riff(chunk(b'fmt ', sfmt))[:] + b'data' + struct.pack('<I', 0x7FFFFFF0) + sdata[:400])
write('damaged-zero-channels.wav', riff(chunk(b'fmt ', struct.pack('<HHIIHH', 1, 0, 44100, 176400, 4, 16)),
                                        chunk(b'data', sdata)))
write('damaged-zero-rate.wav', riff(chunk(b'fmt ', struct.pack('<HHIIHH', 1, 2, 0, 176400, 4, 16)),
                                    chunk(b'data', sdata)))
write('damaged-absurd-rate.wav', riff(chunk(b'fmt ', struct.pack('<HHIIHH', 1, 2, 0xFFFFFFFF, 176400, 4, 16)),
                                      chunk(b'data', sdata)))
write('damaged-pcm-40-bits.wav', riff(chunk(b'fmt ', struct.pack('<HHIIHH', 1, 2, 44100, 441000, 10, 40)),
                                      chunk(b'data', sdata)))
write('damaged-too-many-channels.wav', riff(chunk(b'fmt ', struct.pack('<HHIIHH', 1, 300, 8000, 4800000, 600, 16)),
                                            chunk(b'data', sdata)))
write('damaged-format-short.wav', riff(chunk(b'fmt ', sfmt[:14]), chunk(b'data', sdata)))
write('damaged-no-format.wav', riff(chunk(b'data', sdata)))
write('damaged-no-data.wav', riff(chunk(b'fmt ', sfmt), chunk(b'JUNK', b'\0' * 64)))
write('damaged-unknown-format.wav', riff(chunk(b'fmt ', struct.pack('<HHIIHH', 0x1234, 2, 44100, 176400, 4, 16)),
                                         chunk(b'data', sdata)))
write('damaged-huge-list.wav', riff(chunk(b'fmt ', sfmt), chunk(b'data', sdata)) +
      b'LIST' + struct.pack('<I', 0xFFFFFFF0) + b'INFO' + chunk(b'INAM', b'cut\0'))
ima = body_of('sox-ima-mono.wav', b'fmt ')
write('damaged-ima-geometry.wav', riff(chunk(b'fmt ', ima[:12] + struct.pack('<H', 3) + ima[14:]),
                                       chunk(b'data', body_of('sox-ima-mono.wav', b'data'))))
EOF
