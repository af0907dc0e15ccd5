# Writes the signal of the odd-depth fixtures (see make-fixtures.sh) as an
# extensible WAVE of the given valid bits in the next whole-byte container.
# Usage: python3 odd-depth.py <valid bits> <output>
import math
import struct
import sys

valid = int(sys.argv[1])
container = 8 * ((valid + 7) // 8)
channels, rate, frames = 2, 44100, 8820
tones = [(440, 0.5), (660, 0.25)]
largest = (1 << (valid - 1)) - 1
data = bytearray()
for i in range(frames):
    for frequency, level in tones:
        value = round(level * largest * math.sin(2 * math.pi * frequency * i / rate))
        data += (value << (container - valid)).to_bytes(container // 8, "little", signed=True)
block = channels * container // 8
pcm = bytes.fromhex("0100000000001000800000aa00389b71")
fmt = struct.pack("<HHIIHHHHI", 0xFFFE, channels, rate, rate * block, block, container, 22, valid, 3) + pcm
body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
with open(sys.argv[2], "wb") as output:
    output.write(b"RIFF" + struct.pack("<I", len(body)) + body)
