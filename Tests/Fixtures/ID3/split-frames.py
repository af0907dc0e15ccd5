"""Cuts the ID3v2 tags of MP3 files into one file per frame body.

Usage: split-frames.py FRAMES_FOLDER TSV_FILE|- MP3_FILE...

Each body goes to FRAMES_FOLDER/<mp3 name>-<nn>-<frame id>.bin (a tag alone,
without audio, will do as MP3 file). The TSV file
gets one row per text, APIC, COMM, TXXX and WXXX frame with what mutagen reads
from it (the frame alone, in a tag of its own version), texts as hex UTF-8:

    body file, frame id, id3TagVersion (major version - 2), then
    text frames: text
    TXXX, WXXX:  description, value
    COMM:        language, description, text
    APIC:        MIME type, picture type, description, picture file it holds

With "-" for the TSV file only the bodies are written (mutagen is not needed).

Only the tags these fixtures use are handled: no unsynchronisation, no
extended header, no frame flags that change the body.
"""
import os
import struct
import sys
import tempfile


def syncsafe_decode(b):
    return (b[0] << 21) | (b[1] << 14) | (b[2] << 7) | b[3]


def syncsafe_encode(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def frames(data):
    if data[:3] != b"ID3":
        raise SystemExit("no ID3v2 tag")
    major, flags = data[3], data[5]
    if flags & 0xC0:
        raise SystemExit("unsynchronised tag or extended header")
    end = 10 + syncsafe_decode(data[6:10])
    pos = 10
    while pos + 10 <= end and data[pos] != 0:
        frame_id = data[pos:pos + 4].decode("ascii")
        size_bytes = data[pos + 4:pos + 8]
        size = syncsafe_decode(size_bytes) if major == 4 else struct.unpack(">I", size_bytes)[0]
        if data[pos + 8:pos + 10] != b"\0\0":
            raise SystemExit("frame flags set in " + frame_id)
        yield major, frame_id, data[pos + 10:pos + 10 + size]
        pos += 10 + size


def read_alone(major, frame_id, body):
    """The frame as mutagen reads it from a tag holding only this frame."""
    from mutagen.id3 import ID3

    size = syncsafe_encode(len(body)) if major == 4 else struct.pack(">I", len(body))
    frame = frame_id.encode("ascii") + size + b"\0\0" + body
    tag = b"ID3" + bytes([major, 0, 0]) + syncsafe_encode(len(frame)) + frame
    with tempfile.NamedTemporaryFile(suffix=".mp3", delete=False) as f:
        f.write(tag)
        path = f.name
    try:
        return list(ID3(path).values())[0]
    finally:
        os.unlink(path)


def hexed(text):
    return str(text).encode("utf-8").hex()


def picture_name(data):
    for name in ("cover.png", "cover.jpg"):
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "rb") as f:
            if f.read() == data:
                return name
    return ""


def main():
    folder, tsv_path, inputs = sys.argv[1], sys.argv[2], sys.argv[3:]
    rows = []
    for mp3 in inputs:
        stem = os.path.splitext(os.path.basename(mp3))[0]
        with open(mp3, "rb") as f:
            data = f.read()
        for index, (major, frame_id, body) in enumerate(frames(data)):
            name = "%s-%02d-%s.bin" % (stem, index, frame_id)
            with open(os.path.join(folder, name), "wb") as f:
                f.write(body)
            if tsv_path == "-":
                continue
            frame = read_alone(major, frame_id, body)
            fields = None
            if frame_id == "APIC":
                fields = [hexed(frame.mime), str(int(frame.type)), hexed(frame.desc), picture_name(frame.data)]
            elif frame_id == "COMM":
                fields = [hexed(frame.lang), hexed(frame.desc), hexed(frame.text[0] if frame.text else "")]
            elif frame_id == "TXXX":
                fields = [hexed(frame.desc), hexed(frame.text[0] if frame.text else "")]
            elif frame_id == "WXXX":
                fields = [hexed(frame.desc), hexed(frame.url)]
            elif frame_id.startswith("T"):
                fields = [hexed(frame.text[0] if frame.text else "")]
            if fields is not None:
                rows.append("\t".join([os.path.basename(os.path.normpath(folder)) + "/" + name, frame_id, str(major - 2)] + fields))
    if tsv_path != "-":
        with open(tsv_path, "w") as f:
            f.write("\n".join(rows) + "\n")


main()
