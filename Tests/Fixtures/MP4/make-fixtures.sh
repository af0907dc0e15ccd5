#!/bin/sh
# Remakes the MPEG-4 audio fixtures: a tenth of a second of tone from ffmpeg
# as AAC (mono, stereo with the movie atom first, 5.1) and Apple Lossless (16
# and 24 bits), one file with every tag ffmpeg writes and a PNG cover, one
# with a JPEG cover. The damaged files are derived from them below.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tone() {
	# $1 rate, $2 channel layout
	echo "sine=frequency=440:duration=0.1:sample_rate=$1,aformat=channel_layouts=$2"
}

ff() {
	ffmpeg -v error -y "$@"
}

ff -f lavfi -i "$(tone 44100 mono)" -c:a aac -b:a 32k -fflags +bitexact -flags:a +bitexact \
	-metadata title="Tiny Title" -metadata artist="Tiny Artist" aac-mono.m4a
# A tone that turns into white noise, at 256 kbit/s in one channel:
# libavcodec's encoder then writes packets past the standard's 768 bytes a
# channel (819 here).
ff -filter_complex "sine=frequency=1628:duration=0.3:sample_rate=44100,volume=0.6[a];anoisesrc=color=white:amplitude=0.35:seed=7:sample_rate=44100:duration=0.3[b];[a][b]concat=n=2:v=0:a=1" \
	-c:a aac -b:a 256k -fflags +bitexact -flags:a +bitexact aac-mono-256k-tone-then-noise.m4a
ff -f lavfi -i "$(tone 48000 stereo)" -c:a aac -b:a 64k -fflags +bitexact -flags:a +bitexact \
	-movflags +faststart aac-stereo-faststart.m4a
# A different tone in each of the six channels, so that their order shows.
ff -f lavfi -i "aevalsrc=0.3*sin(440*2*PI*t)|0.3*sin(550*2*PI*t)|0.3*sin(660*2*PI*t)|0.3*sin(110*2*PI*t)|0.3*sin(880*2*PI*t)|0.3*sin(990*2*PI*t):c=5.1:s=48000:d=0.1" \
	-c:a aac -b:a 192k -fflags +bitexact -flags:a +bitexact aac-5.1.m4a
ff -f lavfi -i "$(tone 44100 stereo)" -c:a alac -sample_fmt s16p -fflags +bitexact alac-16.m4a
ff -f lavfi -i "$(tone 48000 mono)" -af aformat=sample_fmts=s32 -c:a alac -sample_fmt s32p \
	-bits_per_raw_sample 24 -fflags +bitexact -movflags +faststart alac-24.m4a

ff -f lavfi -i "color=c=red:s=8x8" -frames:v 1 "$work/cover.png"
ff -f lavfi -i "color=c=blue:s=8x8" -frames:v 1 "$work/cover.jpg"
ff -f lavfi -i "$(tone 44100 mono)" -i "$work/cover.png" -map 0:a -map 1:v -c:a aac -b:a 32k -c:v copy \
	-disposition:v attached_pic -fflags +bitexact -flags:a +bitexact \
	-metadata title="All Tags" -metadata artist="The Artist" -metadata album="The Album" \
	-metadata album_artist="Album Artist" -metadata composer="The Writer" -metadata date=2021 \
	-metadata genre="Jazz" -metadata track="3/12" -metadata disc="1/2" -metadata comment="A comment" \
	-metadata copyright="(c) Orvalis" -metadata description="A description" -metadata grouping="Group" \
	-metadata lyrics="La la" -metadata compilation=1 -metadata gapless_playback=1 -metadata show="The Show" \
	-metadata network="The Network" -metadata episode_id="E1" -metadata keywords="tone" -metadata season_number=3 \
	tags.m4a
ff -f lavfi -i "$(tone 44100 mono)" -i "$work/cover.jpg" -map 0:a -map 1:v -c:a aac -b:a 32k -c:v copy \
	-disposition:v attached_pic -fflags +bitexact -flags:a +bitexact -metadata title="Blue" cover-jpeg.m4a

python3 - <<'PY'
import struct

CONTAINERS = {b"moov", b"trak", b"mdia", b"minf", b"stbl", b"udta", b"dinf", b"edts"}


def parse(data, start, end):
    """[type, header, body or children] of the atoms between start and end."""
    atoms = []
    while start + 8 <= end:
        size, kind = struct.unpack(">I4s", data[start:start + 8])
        body = data[start + 8:start + size]
        if kind in CONTAINERS:
            atoms.append([kind, parse(data, start + 8, start + size)])
        else:
            atoms.append([kind, body])
        start += size
    return atoms


def build(atoms):
    out = b""
    for kind, content in atoms:
        body = build(content) if isinstance(content, list) else content
        out += struct.pack(">I4s", len(body) + 8, kind) + body
    return out


def find(atoms, *path):
    for kind, content in atoms:
        if kind == path[0]:
            return content if len(path) == 1 else find(content, *path[1:])
    raise KeyError(path)


def replace(atoms, path, function):
    for atom in atoms:
        if atom[0] == path[0]:
            if len(path) == 1:
                atom[0], atom[1] = function(atom[0], atom[1])
            else:
                replace(atom[1], path[1:], function)


def derive(source, name, path, function):
    atoms = parse(open(source, "rb").read(), 0, len(open(source, "rb").read()))
    replace(atoms, path, function)
    open(name, "wb").write(build(atoms))


STBL = (b"moov", b"trak", b"mdia", b"minf", b"stbl")
source = "aac-mono.m4a"
data = open(source, "rb").read()

# The chunk offsets as 64-bit 'co64' (the movie atom is last, so no offset
# moves).
def to_co64(kind, body):
    count = struct.unpack(">I", body[4:8])[0]
    offsets = struct.unpack(">%dI" % count, body[8:8 + 4 * count])
    return b"co64", body[:8] + struct.pack(">%dQ" % count, *offsets)
derive(source, "co64.m4a", STBL + (b"stco",), to_co64)

# The esds box claims 8 bytes, less than its own header.
def esds_size_8(kind, body):
    body = bytearray(body)
    struct.pack_into(">I", body, 44, 8)
    return kind, bytes(body)
derive(source, "esds-size-8.m4a", STBL + (b"stsd",), esds_size_8)

# 'stts' counts more packets than 'stsz' has sizes for.
def long_stts(kind, body):
    count = struct.unpack(">I", body[4:8])[0]
    entries = [struct.unpack(">II", body[8 + 8 * i:16 + 8 * i]) for i in range(count)]
    entries[0] = (entries[0][0] + 1000, entries[0][1])
    return kind, body[:8] + b"".join(struct.pack(">II", *entry) for entry in entries)
derive(source, "stts-longer-than-stsz.m4a", STBL + (b"stts",), long_stts)

# Counts no file can hold: four billion packets of four billion frames each,
# every packet one byte.
def absurd_stts(kind, body):
    return kind, body[:4] + struct.pack(">III", 1, 0xFFFFFFFF, 0xFFFFFFFF)
def absurd_stsz(kind, body):
    return kind, body[:4] + struct.pack(">II", 1, 0xFFFFFFFF)
derive(source, "absurd-counts.m4a", STBL + (b"stts",), absurd_stts)
derive("absurd-counts.m4a", "absurd-counts.m4a", STBL + (b"stsz",), absurd_stsz)

# The movie's time scale is 0.
def zero_time_scale(kind, body):
    body = bytearray(body)
    struct.pack_into(">I", body, 12, 0)
    return kind, bytes(body)
derive(source, "zero-time-scale.m4a", (b"moov", b"mvhd"), zero_time_scale)

# A 'free' atom before 'ftyp'; a file without a movie atom; a file cut in the
# middle of its packets (the movie atom first).
open("free-first.m4a", "wb").write(struct.pack(">I4s", 8, b"free") + data)
atoms = parse(data, 0, len(data))
open("no-moov.m4a", "wb").write(build([atom for atom in atoms if atom[0] != b"moov"]))
faststart = open("aac-stereo-faststart.m4a", "rb").read()
open("truncated-mdat.m4a", "wb").write(faststart[:len(faststart) - 200])
PY
