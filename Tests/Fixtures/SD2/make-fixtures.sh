#!/usr/bin/env bash
# Makes the Sound Designer II fixtures. Each file is two: the data fork
# "<name>.sd2" (raw big-endian PCM) and its resource fork in "._<name>.sd2".
# libsndfile's sndfile-convert writes files in every sample size it makes
# (it leaves the bare fork in "._<name>", without the AppleDouble wrapping);
# python3 crafts files byte by byte with production resources, AppleDouble
# stores as macOS writes them, and damaged forks. Run from anywhere; it
# replaces the files it makes. Needs sox, sndfile-programs and python3.
#
# The files orvalis-*.sd2 are written by our own writer, in the SD2 test
# CSD2MediaFileTest.OwnFixturesReadBack; they are made again when
# ORVALIS_TEST_PROGRAM names a built test program of Tests/Source/MediaFiles.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Sources: short tones, no dither (-D), so every run makes the same samples.
sox -D -n -r 8000 -c 1 -b 16 "$work/mono8000.wav" synth 0.02 sine 440
sox -D -n -r 44100 -c 2 -b 16 "$work/stereo44100.wav" synth 0.02 sine 440 sine 660
sox -D -n -r 48000 -c 1 -b 24 "$work/mono48000.wav" synth 0.02 sine 440
sox -D -n -r 96000 -c 2 -b 32 "$work/stereo96000.wav" synth 0.01 sine 440 sine 660

# --- libsndfile.
sndfile-convert -pcms8 "$work/mono8000.wav" sndfile-pcm8-mono.sd2
sndfile-convert -pcm16 "$work/stereo44100.wav" sndfile-pcm16-stereo.sd2
sndfile-convert -pcm24 "$work/mono48000.wav" sndfile-pcm24-mono.sd2
sndfile-convert -pcm32 "$work/stereo96000.wav" sndfile-pcm32-stereo.sd2

# --- Crafted and damaged files.
sox -D -n -r 48000 -c 2 -b 16 -e signed-integer -t raw -B "$work/stereo48000.raw" synth 0.01 sine 440 sine 660
python3 - "$work/stereo48000.raw" <<'PYTHON'
import struct, sys

audio = open(sys.argv[1], "rb").read()   # 480 frames, 16-bit stereo

def fork(types):
    """A resource fork of {type: [(id, name, body)]}, laid out as the
    classic Resource Manager does."""
    data = b""
    refs = b""
    names = b""
    entries = b""
    for rtype, resources in types:
        entries += rtype + struct.pack(">HH", len(resources) - 1, len(refs) + 2 + 8 * len(types))
        for rid, name, body in resources:
            name_offset = -1
            if name:
                name_offset = len(names)
                names += bytes([len(name)]) + name
            refs += struct.pack(">hhII", rid, name_offset, len(data), 0)
            data += struct.pack(">I", len(body)) + body
    type_list = struct.pack(">h", len(types) - 1) + entries
    map_length = 28 + len(type_list) + len(refs) + len(names)
    header = struct.pack(">IIII", 256, 256 + len(data), len(data), map_length)
    map_header = header + bytes(6) + struct.pack(">HHH", 0, 28, 28 + len(type_list) + len(refs))
    return header + bytes(240) + data + map_header + type_list + refs + names

def apple_double(fork_bytes, finder_info=bytes(32)):
    entries = [(9, finder_info), (2, fork_bytes)]
    out = struct.pack(">II16sH", 0x00051607, 0x00020000, bytes(16), len(entries))
    offset = len(out) + 12 * len(entries)
    body = b""
    for eid, data in entries:
        out += struct.pack(">III", eid, offset + len(body), len(data))
        body += data
    return out + body

def pstr(text):
    data = text.encode("mac_roman")
    return bytes([len(data)]) + data

def description(size=b"2", rate=b"48000.000000", channels=b"2"):
    return [(1000, b"sample-size", bytes([len(size)]) + size),
            (1001, b"sample-rate", bytes([len(rate)]) + rate),
            (1002, b"channels", bytes([len(channels)]) + channels)]

def region(number, start, end, synch, user, original, name):
    data = name.encode("mac_roman")
    return struct.pack(">IIIIIIB", number, start, end, synch, user, original, len(data)) + data + bytes(31 - len(data))

def write(name, data_fork, store):
    open(name, "wb").write(data_fork)
    open("._" + name, "wb").write(store)

# Production resources as other writers leave them: 'umid' at id 0, a UTF-8
# description without a count byte, 'omfi', and a region list with the
# whole-file entry, two regions, one reaching past the audio and one that
# ends before it starts. The AppleDouble store carries macOS's extended
# attributes after the Finder information.
entries = [region(1, 0, 480, 0, 96000, 48000, "Whole"),
           region(2, 0, 100, 0, 0, 0, "Intro"),
           region(3, 200, 300, 210, 5, 6, "Verse \u00e9"),
           region(4, 400, 1000, 0, 0, 0, "Tail"),
           region(5, 300, 200, 0, 0, 0, "Backwards")]
region_list = struct.pack(">HIIII", 1, 12, 56, 0, len(entries) + 1) + b"".join(entries)
umid = bytes(range(1, 25))
finder_info = b"Sd2fSd2a" + bytes(24) + b"\0\0ATTR" + bytes(100)
production = fork([
    (b"STR ", description()),
    (b"umid", [(0, b"", umid)]),
    (b"mTDs", [(1000, b"", "Take 3 \u2014 caf\u00e9".encode("utf-8"))]),
    (b"omfi", [(1000, b"", b"\x01\x02opaque")]),
    (b"ddRL", [(1000, b"", region_list)]),
])
write("crafted-production.sd2", audio, apple_double(production, finder_info))

# The description as a string resource at id 999; the 'STR ' type listed
# twice, the later list holding the description that counts.
twice = fork([
    (b"STR ", description(rate=b"8000.000000")),
    (b"STR ", description()),
    (b"mTDs", [(999, b"", pstr("Caf\u00e9 take"))]),
])
write("crafted-type-twice.sd2", audio, apple_double(twice))

# 10 bytes of 16-bit stereo: two whole frames and a partial one.
write("crafted-partial-frame.sd2", audio[:10], apple_double(fork([(b"STR ", description())])))

# Descriptions this reader refuses.
write("damaged-sample-size-5.sd2", audio, apple_double(fork([(b"STR ", description(size=b"5"))])))
write("damaged-sample-size-33.sd2", audio, apple_double(fork([(b"STR ", description(size=b"33"))])))
write("damaged-zero-rate.sd2", audio, apple_double(fork([(b"STR ", description(rate=b"0"))])))
write("damaged-zero-channels.sd2", audio, apple_double(fork([(b"STR ", description(channels=b"0"))])))
write("damaged-258-channels.sd2", audio, apple_double(fork([(b"STR ", description(channels=b"258"))])))
write("damaged-no-channels.sd2", audio, apple_double(fork([(b"STR ", description()[:2])])))

# Damaged forks: the last body runs past the fork's end; the AppleDouble
# entry of the fork runs past the store's end.
good = fork([(b"STR ", description())])
cut = bytearray(good)
data_length = struct.unpack(">I", good[8:12])[0]
struct.pack_into(">I", cut, 256 + data_length - 2 - 4, 0x7FFF)
write("damaged-body-past-end.sd2", audio, apple_double(bytes(cut)))
store = bytearray(apple_double(good))
struct.pack_into(">I", store, 26 + 12 + 8, len(good) + 100)
write("damaged-store-entry-past-end.sd2", audio, bytes(store))
PYTHON

# --- Our own writer.
if [[ -n ${ORVALIS_TEST_PROGRAM:-} ]]; then
	ORVALIS_SD2_FIXTURES=$PWD "$ORVALIS_TEST_PROGRAM" --gtest_filter=CSD2MediaFileTest.OwnFixturesReadBack >/dev/null
fi
