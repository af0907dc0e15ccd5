# Writes the 20-bit Apple Lossless fixture (see make-fixtures.sh): the
# samples of a stereo WAVE of 20 valid bits in 24-bit containers, in an
# MPEG-4 file whose Apple Lossless stream is 20 bits deep. The encoders at
# hand write only 16 or 24 bits, so every packet is an uncompressed frame:
#   element tag (3 bits, 1: a channel pair), instance tag (4), 12 unused bits,
#   has-size flag (1), shifted bytes (2, 0), uncompressed flag (1, 1),
#   [sample count (32) when the frame is shorter than the frame length],
#   the samples of 20 bits each, channels interleaved, the end tag (3 bits, 7),
#   zero bits to the next byte.
# The configuration leaves the largest packet unstated (0), as the format
# allows, so that a reader must allow for an uncompressed frame.
# Usage: python3 odd-alac.py <input.wav> <output.m4a>
import struct
import sys

BITS, CHANNELS, RATE, FRAME_LENGTH = 20, 2, 44100, 4096


def chunks(data, start, end):
    while start + 8 <= end:
        kind, size = data[start:start + 4], struct.unpack("<I", data[start + 4:start + 8])[0]
        yield kind, data[start + 8:start + 8 + size]
        start += 8 + size + (size & 1)


def samples(path):
    data = open(path, "rb").read()
    body = dict(chunks(data, 12, len(data)))
    channels, rate = struct.unpack("<HI", body[b"fmt "][2:8])
    container = struct.unpack("<H", body[b"fmt "][14:16])[0]
    assert (channels, rate, container) == (CHANNELS, RATE, 24)
    pcm = body[b"data"]
    values = [int.from_bytes(pcm[i:i + 3], "little", signed=True) for i in range(0, len(pcm), 3)]
    assert all((value & 0xF) == 0 for value in values), "more than 20 bits in use"
    return [value >> 4 for value in values]


def frame(values):
    count = len(values) // CHANNELS
    fields = [(1, 3), (0, 4), (0, 12), (int(count != FRAME_LENGTH), 1), (0, 2), (1, 1)]
    if count != FRAME_LENGTH:
        fields.append((count, 32))
    fields += [(value & ((1 << BITS) - 1), BITS) for value in values]
    fields.append((7, 3))
    accumulator, length = 0, 0
    for value, bits in fields:
        accumulator, length = (accumulator << bits) | value, length + bits
    padding = -length % 8
    return (accumulator << padding).to_bytes((length + padding) // 8, "big")


def atom(kind, *parts):
    body = b"".join(parts)
    return struct.pack(">I", 8 + len(body)) + kind + body


def full(version_and_flags, fmt, *values):
    return struct.pack(">I" + fmt, version_and_flags, *values)


values = samples(sys.argv[1])
step = FRAME_LENGTH * CHANNELS
packets = [frame(values[i:i + step]) for i in range(0, len(values), step)]
durations = [len(values[i:i + step]) // CHANNELS for i in range(0, len(values), step)]
length = sum(durations)
seconds = length / RATE
average = int(sum(map(len, packets)) * 8 / seconds)

cookie = struct.pack(">IBBBBBBHIII", FRAME_LENGTH, 0, BITS, 40, 10, 14, CHANNELS, 255, 0,
                     average, RATE)
entry = atom(b"alac", b"\0" * 6, struct.pack(">HHHIHHHHI", 1, 0, 0, 0, CHANNELS, BITS, 0, 0, RATE << 16),
             atom(b"alac", full(0, ""), cookie))
matrix = struct.pack(">9I", 0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000)


def movie(first_offset):
    offsets, offset = [], first_offset
    for packet in packets:
        offsets.append(offset)
        offset += len(packet)
    stbl = atom(b"stbl", atom(b"stsd", full(0, "I", 1), entry),
                atom(b"stts", full(0, "I", len(durations)), *[struct.pack(">II", 1, d) for d in durations]),
                atom(b"stsc", full(0, "IIII", 1, 1, 1, 1)),
                atom(b"stsz", full(0, "II", 0, len(packets)), *[struct.pack(">I", len(p)) for p in packets]),
                atom(b"stco", full(0, "I", len(offsets)), *[struct.pack(">I", o) for o in offsets]))
    minf = atom(b"minf", atom(b"smhd", full(0, "HH", 0, 0)),
                atom(b"dinf", atom(b"dref", full(0, "I", 1), atom(b"url ", full(1, "")))), stbl)
    mdia = atom(b"mdia", atom(b"mdhd", full(0, "IIIIHH", 0, 0, RATE, length, 0x55C4, 0)),
                atom(b"hdlr", full(0, "I4s3I", 0, b"soun", 0, 0, 0), b"\0\0"), minf)
    tkhd = atom(b"tkhd", full(7, "IIIII8sHHHH", 0, 0, 1, 0, length, b"", 0, 0, 0x100, 0), matrix,
                struct.pack(">II", 0, 0))
    mvhd = atom(b"mvhd", full(0, "IIIIIH10s", 0, 0, RATE, length, 0x10000, 0x100, b""), matrix,
                struct.pack(">6II", 0, 0, 0, 0, 0, 0, 2))
    return atom(b"moov", mvhd, atom(b"trak", tkhd, mdia))


ftyp = atom(b"ftyp", b"M4A ", struct.pack(">I", 0), b"M4A mp42isom")
start = len(ftyp) + len(movie(0)) + 8
with open(sys.argv[2], "wb") as output:
    output.write(ftyp + movie(start) + atom(b"mdat", *packets))
