"""Writes ID3v2 tags with what lame, ffmpeg and mutagen never write, each in
front of the audio of an MP3 file without tags.

Usage: make-tags.py TONE_MP3 COVER_PNG COVER_JPG OUTPUT_FOLDER

    v22.mp3          a version 2.2 tag (three-character frame ids), with a
                     picture, a comment, user-defined text and URL, a frame
                     the 2.2 table does not list (TFT) and padding
    v23-unsync.mp3   a version 2.3 tag unsynchronised as a whole (UTF-16 texts
                     and a JPEG picture hold FF bytes)
    v23-extended.mp3 a version 2.3 tag with an extended header (with CRC)
    v24-flags.mp3    a version 2.4 tag with an extended header and frame
                     flags: a group byte, a compressed frame, an encrypted
                     frame, a picture unsynchronised on its own with a data
                     length indicator, a text with a data length indicator
    v23-quirks.mp3   a version 2.3 tag whose extended-header flag is set
                     without an extended header, with a frame of an unknown
                     id, a grouped frame and a compressed one

mutagen reads them, except the group bytes, which it does not expect
(dump-tags.py shows what it reads).
"""
import struct
import sys
import zlib


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def unsynchronise(data):
    out = bytearray()
    for i, b in enumerate(data):
        out.append(b)
        if b == 0xFF and (i + 1 == len(data) or data[i + 1] == 0x00 or data[i + 1] >= 0xE0):
            out.append(0x00)
    return bytes(out)


def latin1(text):
    return b"\x00" + text.encode("latin-1")


def utf16(text):
    return b"\x01" + b"\xff\xfe" + text.encode("utf-16-le")


def utf8(text):
    return b"\x03" + text.encode("utf-8")


def frame22(frame_id, body):
    return frame_id.encode("ascii") + struct.pack(">I", len(body))[1:] + body


def frame23(frame_id, body, flags=0):
    return frame_id.encode("ascii") + struct.pack(">IH", len(body), flags) + body


def frame24(frame_id, body, flags=0):
    return frame_id.encode("ascii") + syncsafe(len(body)) + struct.pack(">H", flags) + body


def tag(major, flags, frames):
    return b"ID3" + bytes([major, 0, flags]) + syncsafe(len(frames)) + frames


def main():
    tone, png_path, jpg_path, folder = sys.argv[1:5]
    audio = open(tone, "rb").read()
    png = open(png_path, "rb").read()
    jpg = open(jpg_path, "rb").read()

    frames = b"".join([
        frame22("TT2", latin1("Version 2.2 Title")),
        frame22("TP1", utf16("\u00c4rtist \u2615")),
        frame22("TAL", latin1("Album 22")),
        frame22("TYE", latin1("1999")),
        frame22("TRK", latin1("7")),
        frame22("TCO", latin1("(17)")),
        frame22("COM", b"\x00eng" + b"\x00" + b"Comment 22"),
        frame22("TXX", b"\x00key22\x00value22"),
        frame22("WAR", b"http://example.com/artist"),
        frame22("TFT", latin1("not in the table")),
        frame22("PIC", b"\x00PNG\x03Cover 22\x00" + png),
        bytes(20),
    ])
    open(folder + "/v22.mp3", "wb").write(tag(2, 0, frames) + audio)

    frames = b"".join([
        frame23("TIT2", utf16("Unsynchronised \u00ff\u2615")),
        frame23("TPE1", latin1("Plain \u00ff Artist")),
        frame23("APIC", b"\x01image/jpeg\x00\x03" + b"\xff\xfeF\x00r\x00o\x00n\x00t\x00\x00\x00" + jpg),
        frame23("COMM", b"\x01eng" + b"\xff\xfe\x00\x00" + b"\xff\xfe" + "\u00ff\u00ff".encode("utf-16-le")),
    ])
    open(folder + "/v23-unsync.mp3", "wb").write(tag(3, 0x80, unsynchronise(frames)) + audio)

    frames = b"".join([
        frame23("TIT2", latin1("After The Extended Header")),
        frame23("TPE1", latin1("Extended Artist")),
        bytes(10),
    ])
    extended = struct.pack(">IHII", 10, 0x8000, 10, zlib.crc32(frames))
    open(folder + "/v23-extended.mp3", "wb").write(tag(3, 0x40, extended + frames) + audio)

    extended = syncsafe(6) + b"\x01\x00"
    compressed = zlib.compress(latin1("Compressed Artist"))
    picture = b"\x03image/png\x00\x03" + "Vorderseite \u2615".encode("utf-8") + b"\x00" + png
    frames = b"".join([
        extended,
        frame24("TIT2", b"\x07" + utf8("Grouped \u2615 Title"), 0x0040),
        frame24("TPE1", syncsafe(len(latin1("Compressed Artist"))) + compressed, 0x0009),
        frame24("TALB", b"\x80" + latin1("Encrypted Album"), 0x0004),
        frame24("APIC", syncsafe(len(picture)) + unsynchronise(picture), 0x0003),
        frame24("TXXX", syncsafe(len(utf8("key\x00value"))) + utf8("key\x00value"), 0x0001),
        frame24("COMM", b"\x03eng" + b"\x00" + "Kommentar \u2615".encode("utf-8")),
        bytes(30),
    ])
    open(folder + "/v24-flags.mp3", "wb").write(tag(4, 0x40, frames) + audio)

    frames = b"".join([
        frame23("TIT2", latin1("No Extended Header")),
        frame23("XYZW", latin1("unknown frame")),
        frame23("TPE1", b"\x01" + latin1("Grouped Artist"), 0x0020),
        frame23("TALB", struct.pack(">I", len(latin1("Packed Album"))) + zlib.compress(latin1("Packed Album")), 0x0080),
        frame23("TRCK", latin1("4/10")),
    ])
    open(folder + "/v23-quirks.mp3", "wb").write(tag(3, 0x40, frames) + audio)


main()
