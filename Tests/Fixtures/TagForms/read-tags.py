#!/usr/bin/python3
# Prints every tag field of each file given, as its family's own reader
# (mutagen) sees it, one line each: path, a tab, field, a tab, value. A
# field that holds several values gives one line for each, so that a value
# carried twice shows twice.
#   ID3v2 (MP3, and the 'ID3 ' chunk of AIFF and WAVE), frames as they stand
#     (a version 2.3 year stays TYER): the frame id (COMM as its text); the
#     line "ID3v2" gives the tag's version (2.3)
#   MPEG-4: the item atom ("\xa9nam"), 'trkn' and 'disk' as number/total
#   FLAC and Ogg: the comment's field name in upper case
#   RIFF INFO (read here; mutagen has no reader for it): "INFO:" and the id
import struct
import sys

import mutagen
from mutagen.aiff import AIFF
from mutagen.id3 import ID3
from mutagen.mp4 import MP4
from mutagen.wave import WAVE


def out(path, field, value):
    print("%s\t%s\t%s" % (path, field, value))


def id3_lines(path, tags):
    if tags is None:
        return
    out(path, "ID3v2", "%d.%d" % tags.version[:2])
    for frame in tags.values():
        if frame.FrameID in ("COMM", "TXXX"):
            for text in frame.text:
                out(path, frame.FrameID, text)
        elif hasattr(frame, "text"):
            for text in frame.text:
                out(path, frame.FrameID, str(text))
        else:
            out(path, frame.FrameID, "<%d bytes>" % len(frame._writeData()))


def info_lines(path):
    with open(path, "rb") as f:
        data = f.read()
    position = 12
    while position + 8 <= len(data):
        chunk, size = struct.unpack("<4sI", data[position:position + 8])
        body = data[position + 8:position + 8 + size]
        if chunk == b"LIST" and body[:4] == b"INFO":
            inner = 4
            while inner + 8 <= len(body):
                item, length = struct.unpack("<4sI", body[inner:inner + 8])
                text = body[inner + 8:inner + 8 + length].split(b"\0")[0]
                out(path, "INFO:" + item.decode("latin-1"), text.decode("utf-8"))
                inner += 8 + length + (length & 1)
        position += 8 + size + (size & 1)


for path in sys.argv[1:]:
    lower = path.lower()
    if lower.endswith(".mp3"):
        try:
            id3_lines(path, ID3(path, translate=False, load_v1=False))
        except mutagen.id3.ID3NoHeaderError:
            pass
    elif lower.endswith((".aif", ".aiff")):
        id3_lines(path, AIFF(path, translate=False, load_v1=False).tags)
    elif lower.endswith(".wav"):
        id3_lines(path, WAVE(path, translate=False, load_v1=False).tags)
        info_lines(path)
    elif lower.endswith((".m4a", ".mp4")):
        for key, values in (MP4(path).tags or {}).items():
            for value in values:
                if key in ("trkn", "disk"):
                    value = "%d/%d" % value
                out(path, key, value)
    else:
        f = mutagen.File(path)
        for key, value in (f.tags or []):
            out(path, key.upper(), value)
