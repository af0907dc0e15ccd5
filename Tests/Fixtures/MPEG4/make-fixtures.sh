#!/bin/sh
# Remakes the MPEG-4 fixtures of the atom tree tests: a tenth of a second of
# a 440 Hz tone, mono, with a title and an artist, as AAC and Apple Lossless,
# with the movie atom after the media data (ffmpeg's default) and before it
# (+faststart). The damaged files are derived from them.
set -eu
cd "$(dirname "$0")"

encode() {
	# $1 output, then codec options
	output=$1
	shift
	ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=0.1:sample_rate=44100" -ac 1 "$@" \
		-fflags +bitexact -flags:a +bitexact -metadata title="Tiny Title" -metadata artist="Tiny Artist" "$output"
}

encode aac.m4a -c:a aac -b:a 32k
encode aac-faststart.m4a -c:a aac -b:a 32k -movflags +faststart
encode alac.m4a -c:a alac -sample_fmt s16p
encode alac-faststart.m4a -c:a alac -sample_fmt s16p -movflags +faststart

python3 - <<'PY'
import struct

def atoms(data, start, end):
    """(offset, size, type) of the atoms between start and end."""
    result = []
    while start + 8 <= end:
        size, kind = struct.unpack(">I4s", data[start:start + 8])
        result.append((start, size, kind))
        start += size
    return result

aac = open("aac.m4a", "rb").read()
top = {kind: (offset, size) for offset, size, kind in atoms(aac, 0, len(aac))}
moov_offset, moov_size = top[b"moov"]
free_offset, _ = top[b"free"]
mdat_offset, mdat_size = top[b"mdat"]

# Cut inside the movie atom, and inside the first atom's header.
open("truncated-moov.m4a", "wb").write(aac[:moov_offset + 100])
open("truncated-header.m4a", "wb").write(aac[:5])

# The last atom claims far more than the file holds.
data = bytearray(aac)
struct.pack_into(">I", data, moov_offset, 0x7FFFFFFF)
open("size-past-end.m4a", "wb").write(data)

# The second atom's size says 0, less than its own header.
data = bytearray(aac)
struct.pack_into(">I", data, free_offset, 0)
open("zero-size.m4a", "wb").write(data)

# The track claims 1000 bytes more than the movie atom has left.
children = {kind: (offset, size) for offset, size, kind in atoms(aac, moov_offset + 8, moov_offset + moov_size)}
trak_offset, trak_size = children[b"trak"]
data = bytearray(aac)
struct.pack_into(">I", data, trak_offset, trak_size + 1000)
open("child-past-parent.m4a", "wb").write(data)

# The 'free' placeholder and the media data header become one 16-byte header
# with a 64-bit size; the media data stay where the chunk offsets point.
assert mdat_offset == free_offset + 8
data = bytearray(aac)
data[free_offset:free_offset + 16] = struct.pack(">I4sQ", 1, b"mdat", mdat_size + 8)
open("aac-mdat64.m4a", "wb").write(data)

# A thousand movie atoms nested in each other.
depth = 1000
nested = b"".join(struct.pack(">I4s", 8 * (depth - i), b"moov") for i in range(depth))
open("deep-nesting.m4a", "wb").write(nested)
PY
