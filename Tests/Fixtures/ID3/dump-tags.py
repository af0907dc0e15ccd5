"""Prints what mutagen reads from the tags of an MP3 file, one frame a line,
texts as hex UTF-8, fields separated by tabs.

Usage: dump-tags.py MP3_FILE        the ID3v2 tag, frames as stored
       dump-tags.py --v1 MP3_FILE   the ID3v1 tag, as mutagen's v1 parser
                                    turns it into frames

    text frames (T...):  id, first text
    URL frames (W...):   id, URL
    COMM, USLT:          id, language, description, text
    TXXX:                id, description, first text
    WXXX:                id, description, URL
    APIC:                id, MIME type, picture type, description, picture
                         bytes as hex
    other frames:        id

Version 2.2 frames are listed under their version 2.3 ids (mutagen reads
them so); version 2.3 frames are not turned into version 2.4 ones. Frames
mutagen cannot read (encrypted) are left out.
"""
import sys

from mutagen.id3 import ID3, ParseID3v1


def hexed(text):
    return str(text).encode("utf-8").hex()


def first(frame):
    return frame.text[0] if frame.text else ""


def fields(frame):
    frame_id = frame.FrameID
    if frame_id in ("COMM", "USLT"):
        text = first(frame) if frame_id == "COMM" else frame.text
        return [hexed(frame.lang), hexed(frame.desc), hexed(text)]
    if frame_id == "TXXX":
        return [hexed(frame.desc), hexed(first(frame))]
    if frame_id == "WXXX":
        return [hexed(frame.desc), hexed(frame.url)]
    if frame_id == "APIC":
        return [hexed(frame.mime), str(int(frame.type)), hexed(frame.desc), frame.data.hex()]
    if frame_id.startswith("T"):
        return [hexed(first(frame))]
    if frame_id.startswith("W"):
        return [hexed(frame.url)]
    return []


def main():
    if sys.argv[1] == "--v1":
        with open(sys.argv[2], "rb") as f:
            data = f.read()
        frames = list((ParseID3v1(data[-128:]) or {}).values())
    else:
        frames = list(ID3(sys.argv[1], translate=False, load_v1=False).values())
    for frame in frames:
        print("\t".join([frame.FrameID] + fields(frame)))


main()
