#!/usr/bin/env bash
# Makes the seed corpora of the fuzz entries: small valid inputs written by
# real tools (Python's plistlib and xml.dom, ffmpeg, cjpeg), one folder per
# entry. Run from anywhere; it replaces the seeds it makes and leaves other
# files alone. Needs python3, ffmpeg, sox, flac and cjpeg (libjpeg-turbo-progs).
# Seeds written by our own writers come from the seed programs of Fuzz/Seeds,
# built in a build folder of the repository (SEED_BUILD, default build/test).
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- Property lists (plistlib): the binary reader, archives, platform values,
# preference files and XML property lists share one set of trees.
python3 - <<'EOF'
import datetime, os, plistlib

trees = {
    "flat": {"name": "Orvalis", "count": 3, "ratio": 0.5, "on": True, "off": False},
    "nested": {"a": {"b": [{"c": "x\u00e9"}, {"d": 2**40}], "e": ["s", "t"]}, "f": 200, "g": 1.5, "h": True},
    "numbers": {"int8": 200, "int16": 40000, "int32": 2**31 + 5, "int64": -1, "big": 2**62,
                "float": 1.25, "numbers": list(range(20))},
    "strings": {"ascii": "plain", "utf16": "\u00e9t\u00e9 \u266b", "empty": "", "long": "x" * 40,
                "list": ["one", "two", "three"], "key with spaces": "value"},
    "data-and-dates": {"data": b"\x00\x01\x02\xff" * 4, "date": datetime.datetime(2026, 3, 1, 12, 30),
                       "datas": [b"a", b"bc"]},
    "arrays": {"empty": [], "strings": ["a", "b"], "dicts": [{"k": 1}, {"k": 2}],
               "arrays": [[1, 2], ["x"]], "mixed": ["s", 1, True]},
    "session": {"version": 3, "libraries": [{"name": "Library 1", "items": [
                    {"path": "/music/a.wav", "duration": 12.5, "selected": True},
                    {"path": "/music/b.flac", "duration": 3.0, "selected": False}]}],
                "settings": {"sampleRate": 44100, "channels": 2, "format": "WAVE"}},
    "many-keys": {"key%03d" % i: i for i in range(40)},
    "deep": {"l1": {"l2": {"l3": {"l4": {"l5": {"l6": "bottom"}}}}}},
    "empty": {},
}

def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)

for name, tree in trees.items():
    binary = plistlib.dumps(tree, fmt=plistlib.FMT_BINARY, sort_keys=False)
    xml = plistlib.dumps(tree, fmt=plistlib.FMT_XML, sort_keys=False)
    write("BinaryPropertyList", name + ".bplist", binary)
    write("Archive", name + ".bplist", binary)
    write("PlatformPropertyList", name + ".bplist", binary)
    write("PlatformPropertyList", name + ".plist", xml)
    write("PreferencesFile", name + ".plist", xml)
    write("XMLPropertyList", name + ".plist", xml)
# A top level that is no dictionary.
write("PlatformPropertyList", "array.bplist", plistlib.dumps([1, "a", {"b": 2}], fmt=plistlib.FMT_BINARY))
write("PlatformPropertyList", "array.plist", plistlib.dumps([1, "a", {"b": 2}], fmt=plistlib.FMT_XML))
EOF

# --- XML documents (xml.dom.minidom) for the XML tree.
python3 - <<'EOF'
import os, plistlib
from xml.dom import minidom

os.makedirs("XMLTree", exist_ok=True)
def write(name, data):
    with open(os.path.join("XMLTree", name), "wb") as f:
        f.write(data)

document = minidom.getDOMImplementation().createDocument(None, "library", None)
root = document.documentElement
root.setAttribute("version", "2")
root.setAttribute("xmlns:o", "urn:orvalis")
for index, title in enumerate(["First & last", "Caf\u00e9 <live>", "\u266b"]):
    item = document.createElement("item")
    item.setAttribute("id", str(index))
    item.setAttribute("o:kind", "audio")
    item.appendChild(document.createTextNode(title))
    root.appendChild(item)
root.appendChild(document.createComment(" a comment "))
root.appendChild(document.createCDATASection("raw <text> & more"))
root.appendChild(document.createProcessingInstruction("render", "mode=\"fast\""))
empty = document.createElement("empty")
root.appendChild(empty)
write("attributes.xml", document.toxml(encoding="utf-8"))
write("pretty.xml", document.toprettyxml(indent="  ", encoding="utf-8"))
write("latin1.xml", document.toxml(encoding="iso-8859-1"))
write("plist.xml", plistlib.dumps({"a": [1, "two", {"three": True}], "b": 1.5}, fmt=plistlib.FMT_XML))

doctype = minidom.getDOMImplementation().createDocumentType("note", None, "note.dtd")
withType = minidom.getDOMImplementation().createDocument(None, "note", doctype)
withType.documentElement.appendChild(withType.createTextNode("hello"))
write("doctype.xml", withType.toxml(encoding="utf-8"))
EOF

# --- Pictures: PNG in every colour type and depth (ffmpeg), the chunks ffmpeg
# does not write (zlib through Python), JPEG from ffmpeg and cjpeg.
mkdir -p PNGImage JPEGImage
ffmpeg -v error -y -f lavfi -i testsrc=size=8x6:rate=1 -frames:v 1 "$work/source.ppm"
for format in rgb24 rgba gray ya8 pal8 monob rgb48be rgba64be gray16be ya16be; do
	ffmpeg -v error -y -i "$work/source.ppm" -pix_fmt "$format" "PNGImage/$format.png"
done
python3 - <<'EOF'
import os, struct, zlib

def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

def png(width, height, depth, colour, rows, extra=b"", interlace=0):
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra +
            chunk(b"IDAT", zlib.compress(b"".join(b"\x00" + row for row in rows))) + chunk(b"IEND", b""))

rgb_rows = [bytes(v for x in range(4) for v in (x * 60, y * 80, 200)) for y in range(3)]
grey_rows = [bytes(x * 60 + y for x in range(4)) for y in range(3)]
seeds = {
    "rgb-trns.png": png(4, 3, 8, 2, rgb_rows, chunk(b"tRNS", struct.pack(">HHH", 0, 80, 200))),
    "gray-trns.png": png(4, 3, 8, 0, grey_rows, chunk(b"tRNS", struct.pack(">H", 60))),
    "text-chunks.png": png(4, 3, 8, 0, grey_rows, chunk(b"tEXt", b"Title\x00Orvalis") +
                           chunk(b"zTXt", b"Comment\x00\x00" + zlib.compress(b"made for the fuzz seeds")) +
                           chunk(b"iTXt", b"Author\x00\x00\x00en\x00Autor\x00Orvalis")),
    "palette-trns.png": png(4, 3, 8, 3, [bytes([0, 1, 2, 1])] * 3,
                            chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255])) + chunk(b"tRNS", bytes([0, 128]))),
    "gamma-time.png": png(4, 3, 8, 0, grey_rows, chunk(b"gAMA", struct.pack(">I", 45455)) +
                          chunk(b"tIME", struct.pack(">HBBBBB", 2026, 3, 1, 12, 30, 0))),
}
for name, data in seeds.items():
    with open(os.path.join("PNGImage", name), "wb") as f:
        f.write(data)
EOF
ffmpeg -v error -y -i "$work/source.ppm" -pix_fmt yuvj420p "JPEGImage/yuv420.jpg"
ffmpeg -v error -y -i "$work/source.ppm" -pix_fmt yuvj444p "JPEGImage/yuv444.jpg"
ffmpeg -v error -y -i "$work/source.ppm" -pix_fmt gray "JPEGImage/gray.jpg"
cjpeg -quality 80 -outfile "JPEGImage/baseline.jpg" "$work/source.ppm"
cjpeg -progressive -outfile "JPEGImage/progressive.jpg" "$work/source.ppm"
cjpeg -grayscale -outfile "JPEGImage/grayscale.jpg" "$work/source.ppm"
cjpeg -restart 1 -optimize -outfile "JPEGImage/restart.jpg" "$work/source.ppm"
cjpeg -arithmetic -outfile "JPEGImage/arithmetic.jpg" "$work/source.ppm"

# --- Atom trees: small MPEG-4 files from ffmpeg (tags, chapters, a video
# track, fragments, 64-bit sizes are not needed: the fuzzer finds those).
mkdir -p AtomTree
tone=(-f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.1")
ffmpeg -v error -y "${tone[@]}" -c:a aac -b:a 16k -metadata title="Tone" -metadata artist="Orvalis" \
	-metadata album="Seeds" -metadata date=2026 -metadata track=3/9 "AtomTree/aac.m4a"
ffmpeg -v error -y "${tone[@]}" -c:a alac "AtomTree/alac.m4a"
ffmpeg -v error -y "${tone[@]}" -c:a pcm_s16be -f mov "AtomTree/pcm.mov"
ffmpeg -v error -y "${tone[@]}" -c:a aac -b:a 16k -movflags +frag_keyframe+empty_moov "AtomTree/fragmented.mp4"
ffmpeg -v error -y -f lavfi -i testsrc=size=16x16:rate=5:duration=0.2 -c:v mpeg4 "AtomTree/video.mp4"

# --- Texts: time texts (format byte, rate byte, text) and number texts.
python3 - <<'EOF'
import os
os.makedirs("TimeText", exist_ok=True)
os.makedirs("ValueText", exist_ok=True)
times = [(0, 0, "1:02:03:04.5"), (1, 0, "01:02:03.25"), (2, 1, "2:03"), (3, 0, "12.5"), (4, 0, "1h 2m 3s"),
         (6, 0, "1d 2h 3m 4.5s"), (7, 0, "441000"), (8, 3, "1500"), (9, 4, "00:01:02:12"),
         (10, 4, "01:00:00:24"), (12, 3, "00:10:00:29"), (3, 0, "-5"), (3, 0, "1e9")]
for index, (form, rate, text) in enumerate(times):
    with open(os.path.join("TimeText", "time-%02d.txt" % index), "wb") as f:
        f.write(bytes([form, rate]) + text.encode("utf-8"))
values = ["0", "-128", "255", "65535", "0x7fffffff", "-9223372036854775808", "18446744073709551615",
          "1.5e3", "-0.25", "nan", "inf", "'WAVE'", "AIFF", "\u00e9t\u00e9", "1 KB", "2.5 MB", "a@b.example",
          "\"a,b\",c", "  42  "]
for index, text in enumerate(values):
    with open(os.path.join("ValueText", "value-%02d.txt" % index), "wb") as f:
        f.write(text.encode("utf-8"))
EOF
# --- Region names files: tab-separated text with CR, LF and CR LF line ends,
# blank lines, empty fields, UTF-8 names, a long line and an unfinished one.
python3 - <<'EOF'
import os
os.makedirs("RegionNamesFile", exist_ok=True)
files = {
    "plain": "Intro\nVerse\nChorus\n",
    "mixed-line-ends": "Intro\r\n\r\nVerse\rChorus\n\n\nBridge\r\n",
    "fields": "1\tIntro\t0:00\n2\tVerse\t0:30\n3\t\t1:00\n4\n",
    "empty-fields": "\t\t\n\ta\t\nb\t\t\tc\n",
    "blank-lines": "\n\r\n  \n\t \nA\n \t\nB",
    "utf8": "\u00c9t\u00e9\t\u00dcber\n\u266b Song\t\u2014\n",
    "wide": "\t".join("f%d" % i for i in range(40)) + "\n",
    "many-lines": "".join("Name %d\n" % i for i in range(60)),
    "no-line-end": "Only",
    "empty": "",
}
for name, text in files.items():
    with open(os.path.join("RegionNamesFile", name + ".txt"), "wb") as f:
        f.write(text.encode("utf-8"))
with open(os.path.join("RegionNamesFile", "bad-utf8.txt"), "wb") as f:
    f.write(b"A\xff\xfe\tB\n\xc3\n\x00C\n")
EOF
# --- Stored media records (plistlib): waveform overviews, fades, loops,
# markers, regions and display settings, alone and nested as a session
# document holds them, with damaged variants.
python3 - <<'EOF'
import os, plistlib
os.makedirs("MediaInfoRecords", exist_ok=True)

def samples(count, rate=44100.0):
    return {"usingType": 0, "sampleRate": rate, "frameRate": 0.0, "sampleCount": count}

def seconds(value):
    return {"usingType": 2, "sampleRate": 0.0, "frameRate": 0.0, "secondCount": value}

overview = {"bitsPerBlock": 8, "channelsPerBlock": 1, "data": bytes([0xF0, 0x10, 0x80, 0x7F, 0xFE, 0x02]),
            "numBlocks": 3, "samplesPerBlock": 256}
metadata = {
    "fades": [{"type": t, "startTime": samples(1000 * i), "duration": seconds(0.5), "channelBitmap": 3,
               "channelCount": 2} for i, t in enumerate([0, 1, 2, 0x10000, 0x10001, 0x10002])],
    "loops": [{"type": 1, "name": "Loop", "startTime": samples(0), "duration": samples(22050), "playCount": 0},
              {"type": 3, "name": "Ping", "startTime": {"usingType": 1, "frameRate": 25.0, "frameCount": 50},
               "duration": seconds(1.0), "playCount": 4}],
    "markers": [{"name": "Start", "time": seconds(0.0)}, {"name": "\u00e9t\u00e9", "time": samples(88200)}],
    "regions": [{"includeInExport": True, "name": "Verse", "startTime": samples(0), "duration": samples(44100),
                 "synchPoint": samples(100), "userTimeStamp": seconds(3.0), "origTimeStamp": seconds(4.0)},
                {"name": "Excluded", "startTime": seconds(2.0), "duration": seconds(1.0),
                 "synchPoint": seconds(0.0), "userTimeStamp": seconds(0.0), "origTimeStamp": seconds(0.0)}],
}
display = {"displayFades": True, "displayLoops": False, "displayMarkers": True, "displayRegions": True,
           "selectionStartTime": samples(4800, 48000.0), "selectionDuration": seconds(2.5),
           "selectionChannelCount": 2, "selectionChannelBitmap": 3, "viewWindowStartTime": seconds(0.0),
           "viewWindowDuration": seconds(10.0), "playHeadCurrentTime": seconds(1.0), "muteChannelBitmap": 0,
           "soloChannelBitmap": 1, "hUnits": 4, "vUnits": 0, "snapToGrid": True, "snapToZeroCrossing": False}
seeds = {
    "overview": overview,
    "overview-damaged": {"data": b"\x80\x7f\x00", "numBlocks": 1000, "samplesPerBlock": 0},
    "metadata": metadata,
    "display-settings": display,
    "session-track": {"audioWaveformOverview": overview, "mediaFileMetadata": metadata, "displaySettings": display},
    "wrong-types": {"data": "text", "numBlocks": -1, "samplesPerBlock": 2**40, "fades": "none",
                    "loops": [1, 2], "markers": [{"name": 5, "time": "noon"}],
                    "regions": [{"includeInExport": False, "startTime": [1], "duration": {"usingType": 0,
                                 "sampleRate": 0.0, "sampleCount": 2**62}}], "hUnits": "four"},
}
for name, tree in seeds.items():
    for suffix, fmt in ((".bplist", plistlib.FMT_BINARY), (".plist", plistlib.FMT_XML)):
        with open(os.path.join("MediaInfoRecords", name + suffix), "wb") as f:
            f.write(plistlib.dumps(tree, fmt=fmt, sort_keys=False))
EOF

# --- Stored metadata values (plistlib): metadata maps keyed by item ids, the
# objects that hold them under "metadataMapInfo" or the older keys, compare
# dictionaries of conditions, and values of the wrong type or out of range.
python3 - <<'EOF'
import datetime, os, plistlib
os.makedirs("MetadataValues", exist_ok=True)

values = {"TIT2": "Intro", "TRCK": 3, "TLEN": "12 tracks", "UI08": 200, "SI32": -5, "Fl32": 0.5,
          "Date": 818025900.0, "Leng": 3725.25, "Size": 2**40, "SmCt": 96000, "SmRt": 48000.0,
          "APIC": b"\x89PNG\r\n\x1a\n" + bytes(8), "Arry": ["a", 1], "Dict": {"k": "v"}, "MP4 ": "m",
          "Bool": True, "When": datetime.datetime(2026, 12, 3, 21, 5)}
conditions = {"contains": {"itemID": 0x54495432, "operation": 2, "value": "intro"},
              "older": {"dataTypeID": 0x5452434B, "operation": 4, "value": 10},
              "date": {"itemID": 0x44617465, "operation": 3, "value": 818025900.0},
              "unknown-operation": {"itemID": 0x53493332, "operation": 200, "value": -1}}
seeds = {
    "map": values,
    "object": {"metadataMapInfo": values, "bitRate": 320000},
    "legacy": {"metaData": {"metaData": values}},
    "source-legacy": {"specified": {"metaData": values}},
    "empty-current-legacy": {"metadataMapInfo": {}, "metaData": {"metaData": {"TIT2": "old"}}},
    "conditions": conditions,
    "session": {"libraries": [{"items": [{"metadataMapInfo": values}]}],
                "settings": {"specified": {"metaData": values}, "conditions": conditions}},
    "wrong-types": {"metadataMapInfo": "text", "metaData": [1], "specified": {"metaData": b"x"},
                    "TIT2": 5, "TRCK": True, "Fl32": b"xx", "Date": "noon", "UI08": [200],
                    "bad": {"itemID": "TIT2", "operation": "x", "value": [1]}},
    "extremes": {"Date": 1e308, "Dat2": -1e308, "Dat3": 1e-300, "Leng": -3e38, "Fl32": 3.5e38,
                 "Size": 2**64 - 1, "SI32": -2**63, "SmCt": 2**64 - 1, "SmRt": 1e-30, "UI08": "99999",
                 "TIT2": "\u00e9t\u00e9 \u266b" * 50, "": "no id", "ab": "short id"},
}
for name, tree in seeds.items():
    for suffix, fmt in ((".bplist", plistlib.FMT_BINARY), (".plist", plistlib.FMT_XML)):
        with open(os.path.join("MetadataValues", name + suffix), "wb") as f:
            f.write(plistlib.dumps(tree, fmt=fmt, sort_keys=False))
EOF

# --- ID3v2 frame bodies: tags that ffmpeg writes into short MP3 files (ID3v2.3
# with ISO-8859-1 and UTF-16, ID3v2.4 with UTF-8; text frames, TXXX and a
# picture), cut into bodies by the splitter kept beside the ID3 test fixtures,
# and bodies of the frames and layouts ffmpeg does not write (version 2.2
# picture, comments, URL, UTF-16 without a mark).
mkdir -p ID3FrameValues
ffmpeg -v error -y -f lavfi -i color=c=red:s=8x8:d=1 -frames:v 1 "$work/cover.png"
for version in 3 4; do
	ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=0.05" -i "$work/cover.png" -map 0:a -map 1:v \
		-c:a libmp3lame -b:a 32k -c:v copy -fflags +bitexact -flags:a +bitexact -id3v2_version "$version" \
		-metadata title="Café ☕" -metadata artist="Seeds" -metadata genre="(17)Rock" \
		-metadata "mood=calm ☕" -metadata:s:v title="Front" -metadata:s:v comment="Cover (front)" \
		"$work/tags-v2$version.mp3"
done
python3 ../../Tests/Fixtures/ID3/split-frames.py ID3FrameValues - "$work/tags-v23.mp3" "$work/tags-v24.mp3"
python3 - <<'EOF'
import os
seeds = {
    "pic-v22.bin": b"\x00JPG\x03Front\x00\xff\xd8\xff\xe0",
    "comm-latin1.bin": b"\x00engDesc\x00Text\x00",
    "comm-utf16.bin": b"\x01eng\xff\xfeA\x00\x00\x00\xff\xfeB\x00\x00\x00",
    "comm-utf16be.bin": b"\x02deu\x00A\x00\x00\x00B",
    "comm-utf8.bin": "\x03fra\u00c9t\u00e9\x00Caf\u00e9".encode("utf-8"),
    "wxxx-utf16.bin": b"\x01\xff\xfeK\x00\x00\x00http://example.com/\x00",
    "text-utf16-no-mark.bin": b"\x01\x00A\x00B",
    "text-bad-utf8.bin": b"\x03Caf\xe9",
}
for name, body in seeds.items():
    with open(os.path.join("ID3FrameValues", name), "wb") as f:
        f.write(body)
EOF

# --- Stored file media information (plistlib): files with audio and video
# tracks as session documents and settings hold them, older forms (legacy
# metadata keys, track settings beside the fields, 16.16 frame sizes) and
# damaged variants (wrong types, mixed track arrays, NaN and huge numbers).
python3 - <<'EOF'
import os, plistlib
os.makedirs("FileMediaInfo", exist_ok=True)

def samples(count, rate=44100.0):
    return {"usingType": 0, "sampleRate": rate, "frameRate": 0.0, "sampleCount": count}

def frames(count, rate=25.0):
    return {"usingType": 1, "sampleRate": 0.0, "frameRate": rate, "frameCount": count}

def fourcc(text):
    return int.from_bytes(text.encode("ascii"), "big")

overview = {"bitsPerBlock": 8, "channelsPerBlock": 1, "data": bytes([0xF0, 0x10, 0x80, 0x7F, 0xFE, 0x02]),
            "numBlocks": 3, "samplesPerBlock": 256}
pcm = {"bitRate": 2304000, "duration": samples(441000, 48000.0), "codecTypeID": fourcc("NONE"),
       "sampleRate": 48000.0, "bitDepth": 24, "channels": 0x0106, "peakValue": 0.9, "RMSValue": 0.2,
       "dataIsBigEndian": True, "dataIsInterleaved": True, "dataIsOffsetBinary": False,
       "audioWaveformOverview": overview}
alac = {"bitRate": 500000, "duration": samples(44100), "codecTypeID": fourcc("alac"), "sampleRate": 44100.0,
        "bitDepth": 16, "channels": 1, "peakValue": -1.0, "RMSValue": -1.0, "dataIsBigEndian": False,
        "dataIsInterleaved": False, "dataIsOffsetBinary": False,
        "metadataMapInfo": {"Cdec": b"\x02\x00\x00\x01", "TIT2": "Take"}}
video = {"bitRate": 2000000, "duration": frames(250), "codecTypeID": fourcc("avc1"), "codecSettings": b"\x01\x02",
         "framerate": 29.97, "frameWidth": 1920.0, "frameHeight": 1080.0}
seeds = {
    "file": {"bitRate": 0, "duration": samples(0), "metadataMapInfo": {"TIT2": "Session", "TRCK": 3},
             "filename": "Take 1.wav", "fileTypeID": fourcc("WAVE"), "fileSettings": b"\x05\x00\x00\x00wav",
             "audioTracks": [pcm, alac], "videoTracks": [video]},
    "empty": {},
    "older": {"metaData": {"metaData": {"TIT2": "Old"}}, "filename": "old.aif", "fileTypeID": fourcc("AIFF"),
              "audioTracks": [{"codecTypeID": fourcc("ima4"), "codecSettings": b"\x01\x00", "sampleRate": -2.0,
                               "bitDepth": 0, "channels": 0}],
              "videoTracks": [{"codecTypeID": fourcc("mp4v"), "frameWidth": 20971520.0,
                               "frameHeight": 15728640.0}]},
    "special-values": {"audioTracks": [{"codecTypeID": fourcc("fPCM"), "sampleRate": -10.0, "bitDepth": 255,
                                        "channels": 0xFFFF},
                                       {"codecTypeID": fourcc("NONE"), "sampleRate": -40.0, "bitDepth": 253,
                                        "channels": 0xFFFD, "dataIsOffsetBinary": True},
                                       {"codecTypeID": fourcc("NONE"), "bitDepth": 12, "channels": 0xFFFE}]},
    "wrong-types": {"filename": 7, "fileTypeID": "WAVE", "fileSettings": "none", "bitRate": "fast",
                    "duration": [1], "metadataMapInfo": [], "audioTracks": [pcm, 5, "x", [1]],
                    "videoTracks": {"frameWidth": 1.0}},
    "tracks-of-strings": {"audioTracks": ["a", "b"], "videoTracks": [1, 2.5]},
    "damaged-track": {"audioTracks": [{"codecTypeID": -1, "sampleRate": 1e300, "bitDepth": 4096,
                                       "channels": -3, "peakValue": "loud", "dataIsInterleaved": "yes",
                                       "audioWaveformOverview": {"data": b"\x80", "numBlocks": 2**32 - 1,
                                                                 "samplesPerBlock": 0},
                                       "duration": {"usingType": 0, "sampleRate": 1e-30,
                                                    "sampleCount": 2**63 - 1}}],
                      "videoTracks": [{"frameWidth": 1e300, "frameHeight": -1e300, "framerate": -1.0,
                                       "duration": {"usingType": 1, "frameRate": 0.0, "frameCount": 5}}]},
}
# NaN has no XML form: binary only.
nan = {"audioTracks": [{"codecTypeID": fourcc("fPCM"), "sampleRate": float("nan"), "peakValue": float("nan"),
                        "RMSValue": float("inf")}],
       "videoTracks": [{"frameWidth": float("nan"), "frameHeight": float("-inf"), "framerate": float("nan")}]}
for name, tree in seeds.items():
    for suffix, fmt in ((".bplist", plistlib.FMT_BINARY), (".plist", plistlib.FMT_XML)):
        with open(os.path.join("FileMediaInfo", name + suffix), "wb") as f:
            f.write(plistlib.dumps(tree, fmt=fmt, sort_keys=False))
with open(os.path.join("FileMediaInfo", "nan.bplist"), "wb") as f:
    f.write(plistlib.dumps(nan, fmt=plistlib.FMT_BINARY, sort_keys=False))
EOF

# --- Stored metadata sources (plistlib): the values typed for export with the
# item-source map of redirections and exclusions, in the current form, the
# older "specified" and "sources" forms, both at once, nested in settings, and
# with values of the wrong type or out of range.
python3 - <<'EOF'
import os, plistlib
os.makedirs("MetadataSource", exist_ok=True)

def fourcc(text):
    return int.from_bytes(text.encode("latin-1"), "big")

values = {"TIT2": "Intro", "TALB": "Seeds", "TYER": 2026, "TRCK": 3, "COMM": b"eng\x00note",
          "Fl32": 0.5, "Arry": ["a", 1], "Dict": {"k": "v"}}
current = {"metadataMapInfo": values,
           "sourceMetadataItemIDsMap": {"TALB": fourcc("TIT2"), "TYER": 1, "COMM": fourcc("TIT2"),
                                        "TIT2": fourcc("TALB")}}
legacy = {"specified": {"metaData": values},
          "sources": [{"item": fourcc("TALB"), "source": fourcc("TIT2")}, {"item": fourcc("TIT2")},
                      {"item": fourcc("TRCK"), "source": 0}, {"item": fourcc("TYER"), "source": 1}]}
seeds = {
    "new": {"sourceMetadataItemIDsMap": {}},
    "current": current,
    "legacy": legacy,
    "both-forms": {"metadataMapInfo": values, "sourceMetadataItemIDsMap": {"TYER": 1},
                   "specified": {"metaData": {"TIT2": "old"}}, "sources": legacy["sources"]},
    "empty-map-legacy-sources": {"sourceMetadataItemIDsMap": {}, "sources": legacy["sources"]},
    "settings": {"metadataSource": current, "other": {"sources": legacy["sources"]}, "version": 3},
    "wrong-types": {"metadataMapInfo": ["x"], "sourceMetadataItemIDsMap": {"TIT2": "TALB", "TALB": [1],
                                                                           "TYER": True, "TRCK": 1.5},
                    "sources": [1, "a", {"item": "TIT2", "source": "x"}, {"source": 1}]},
    "sources-not-dictionaries": {"sourceMetadataItemIDsMap": "none", "sources": ["a", {"item": 1, "source": 2}]},
}
# Keys with control characters have no XML form: binary only.
extremes = {"metadataMapInfo": {"": "no id", "ab": "short", "\u00e9t\u00e9": 1, "\x00\x00\x00\x01": "one"},
            "sourceMetadataItemIDsMap": {"TIT2": 2**64 - 1, "TALB": -1, "TYER": 0, "": 1, "ab": 2**32,
                                         "\x00\x00\x00\x00": fourcc("TIT2")}}
for name, tree in seeds.items():
    for suffix, fmt in ((".bplist", plistlib.FMT_BINARY), (".plist", plistlib.FMT_XML)):
        with open(os.path.join("MetadataSource", name + suffix), "wb") as f:
            f.write(plistlib.dumps(tree, fmt=fmt, sort_keys=False))
with open(os.path.join("MetadataSource", "extremes.bplist"), "wb") as f:
    f.write(plistlib.dumps(extremes, fmt=plistlib.FMT_BINARY, sort_keys=False))
EOF

# --- Stored multi-file media information (plistlib): single files and split
# groups as session documents hold media assets (with the group's records and
# channel map), the older form with the records in the first file, and
# damaged variants (wrong types, maps that do not fit the files, NaN).
python3 - <<'EOF'
import os, plistlib
os.makedirs("MultiFileMediaInfo", exist_ok=True)

def samples(count, rate=48000.0):
    return {"usingType": 0, "sampleRate": rate, "frameRate": 0.0, "sampleCount": count}

def seconds(value):
    return {"usingType": 2, "sampleRate": 0.0, "frameRate": 0.0, "secondCount": value}

def fourcc(text):
    return int.from_bytes(text.encode("ascii"), "big")

def mono(name, count=48000, peak=0.5):
    return {"filename": name, "fileTypeID": fourcc("WAVE"), "fileSettings": b"\x05\x00\x00\x00wav",
            "metadataMapInfo": {"FIda": 1000 + count, "TIT2": name},
            "audioTracks": [{"bitRate": 1152000, "duration": samples(count), "codecTypeID": fourcc("NONE"),
                             "sampleRate": 48000.0, "bitDepth": 24, "channels": 1, "peakValue": peak,
                             "RMSValue": peak / 4, "dataIsBigEndian": False, "dataIsInterleaved": True,
                             "dataIsOffsetBinary": False}]}

records = {
    "fades": [{"type": 0x10001, "startTime": samples(0), "duration": seconds(0.5), "channelBitmap": 63,
               "channelCount": 6}],
    "loops": [{"type": 1, "name": "Loop", "startTime": samples(0), "duration": samples(24000), "playCount": 2}],
    "markers": [{"name": "Hit", "time": samples(4800)}],
    "regions": [{"includeInExport": True, "name": "Intro", "startTime": samples(0), "duration": seconds(1.0),
                 "synchPoint": samples(10), "userTimeStamp": seconds(0.0), "origTimeStamp": seconds(0.0)}],
}
names = ["Mix.L.wav", "Mix.R.wav", "Mix.C.wav", "Mix.LFE.wav", "Mix.Ls.wav", "Mix.Rs.wav"]
split = {"bitRate": 0, "duration": samples(0), "metadataMapInfo": {"TALB": "Seeds"}, "mediaFileMetadata": records,
         "fileInfos": [mono(name, 48000 + 100 * i) for i, name in enumerate(names)], "channelMap": 0x0106}
single = dict(mono("Take.wav"))
single["videoTracks"] = [{"codecTypeID": fourcc("avc1"), "framerate": 25.0, "frameWidth": 1280.0,
                          "frameHeight": 720.0, "duration": {"usingType": 1, "frameRate": 25.0, "frameCount": 25}}]
single["audioTracks"] = single["audioTracks"] * 3
older_first = dict(mono("Old.L.aif"), **records)
older_second = dict(mono("Old.R.aif"), markers=[{"name": "Not the group's", "time": seconds(1.0)}])
seeds = {
    "empty": {},
    "single": {"mediaFileMetadata": {}, "fileInfos": [single]},
    "split-5.1": split,
    "stereo-pair": {"fileInfos": [mono("a.L.wav"), mono("a.R.wav")], "channelMap": 0x0202},
    "older": {"metaData": {"metaData": {"TIT2": "Old"}}, "fileInfos": [older_first, older_second]},
    "map-mismatch": {"fileInfos": [mono("b.L.wav"), mono("b.R.wav")], "channelMap": 0x0106},
    "map-of-single": {"fileInfos": [mono("c.wav")], "channelMap": 1},
    "map-extremes": {"fileInfos": [mono("d.1.wav"), mono("d.2.wav")], "channelMap": -1,
                     "mediaFileMetadata": {"markers": [{"name": 5}]}},
    "wrong-types": {"fileInfos": "two", "channelMap": "5.1", "mediaFileMetadata": [1], "bitRate": "x"},
    "files-of-strings": {"fileInfos": ["a", 1, {"filename": 2}], "channelMap": 2**40},
    "damaged-first-file": {"fileInfos": [{"audioTracks": "x", "fades": [1, 2], "loops": "no",
                                          "markers": [{"time": "noon"}], "regions": {"name": "x"}},
                                         mono("e.R.wav")],
                           "channelMap": 2},
}
# NaN and infinity have no XML form: binary only.
nan = {"duration": {"usingType": 2, "secondCount": float("nan")},
       "fileInfos": [dict(mono("n.L.wav"), duration=seconds(float("inf"))), mono("n.R.wav", peak=float("nan"))],
       "mediaFileMetadata": {"fades": [{"type": 1, "startTime": seconds(float("nan")),
                                        "duration": seconds(float("-inf"))}]},
       "channelMap": 2}
for name, tree in seeds.items():
    for suffix, fmt in ((".bplist", plistlib.FMT_BINARY), (".plist", plistlib.FMT_XML)):
        with open(os.path.join("MultiFileMediaInfo", name + suffix), "wb") as f:
            f.write(plistlib.dumps(tree, fmt=fmt, sort_keys=False))
with open(os.path.join("MultiFileMediaInfo", "nan.bplist"), "wb") as f:
    f.write(plistlib.dumps(nan, fmt=plistlib.FMT_BINARY, sort_keys=False))
EOF

# --- Column settings (plistlib): the convert window's "convertColumnSettings"
# as a whole preference file and as the bare value, stored forms of shown,
# searched and width per item id, and hand-edited damage (wrong types, missing
# ids, duplicates, elements that are no dictionaries, out-of-range numbers).
python3 - <<'EOF'
import os, plistlib
os.makedirs("ColumnSettings", exist_ok=True)

def fourcc(text):
    return int.from_bytes(text.encode("latin-1"), "big")

def column(id, shown=1, searched=0, width=100):
    return {"typeID": fourcc(id), "isDisplayed": shown, "isSearched": searched, "width": width}

columns = [column("Dura", 1, 0, 91), column("BtRt", 0, 1, 103), column("ACdc", 1, 1, 167),
           column("FlNm", 1, 0, 225), column("TIT2", 0, 0, 100), column("Gone", 1, 0, 5)]
seeds = {
    "saved": columns,
    "empty": [],
    "partial": [{"typeID": fourcc("Dura"), "width": 140}, {"typeID": fourcc("BtRt")},
                {"typeID": fourcc("TALB"), "isDisplayed": 2, "isSearched": 2}],
    "duplicates": [column("Dura", 1, 0, 10), column("Dura", 0, 1, 20), column("FlNm"), column("FlNm", 0)],
    "no-ids": [{"isDisplayed": 1, "width": 50}, {"typeID": 0, "isDisplayed": 1}, column("    ")],
    "wrong-types": [{"typeID": "Dura", "isDisplayed": True, "width": 1.5},
                    {"typeID": fourcc("BtRt"), "isDisplayed": "1", "isSearched": [1], "width": b"\x00\x8c"},
                    {"typeID": fourcc("ACdc"), "isDisplayed": {"a": 1}, "isSearched": [{"b": 2}], "width": 3.0},
                    {"typeID": 1.0 * fourcc("FlNm"), "isDisplayed": 1}],
    "not-dictionaries": ["Dura", 5, [column("Dura")], column("TIT2"), True, b"data"],
    "extremes": [column("Dura", -1, 2**63 - 1, 2**64 - 1), column("BtRt", 2**32 + 1, -2**63, -1),
                 {"typeID": 2**64 - 1, "isDisplayed": 1, "width": 70000},
                 {"typeID": -1, "width": 2**32 + 100}],
    "not-an-array": {"typeID": fourcc("Dura"), "width": 10},
    "text": "Dura,BtRt",
}
for name, value in seeds.items():
    for suffix, fmt in ((".bplist", plistlib.FMT_BINARY), (".plist", plistlib.FMT_XML)):
        # The bare value, and a whole preference file holding it.
        with open(os.path.join("ColumnSettings", name + suffix), "wb") as f:
            f.write(plistlib.dumps(value, fmt=fmt, sort_keys=False))
        with open(os.path.join("ColumnSettings", name + "-file" + suffix), "wb") as f:
            f.write(plistlib.dumps({"convertColumnSettings": value, "timeReferenceUnits": 2}, fmt=fmt,
                                   sort_keys=False))
EOF

# --- Encoded audio for the codec decoders: the data chunks of WAVE files that
# ffmpeg writes (IMA ADPCM in blocks of 256 bytes per channel and of 1024
# bytes, PCM of several depths), each behind eight control bytes: flags (bit
# 0: PCM, else IMA ADPCM; bit 1: the format chunk is given), channels, bits,
# buffer size, 16-bit position, 16-bit block size (little-endian).
mkdir -p AudioCodecDecoding
tone=(-f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.07")
ffmpeg -v error -y "${tone[@]}" -ac 1 -c:a adpcm_ima_wav -block_size 256 "$work/ima-mono.wav"
ffmpeg -v error -y "${tone[@]}" -ac 2 -c:a adpcm_ima_wav -block_size 512 "$work/ima-stereo.wav"
ffmpeg -v error -y "${tone[@]}" -ac 2 -c:a adpcm_ima_wav -block_size 1024 "$work/ima-stereo-1024.wav"
ffmpeg -v error -y "${tone[@]}" -ac 1 -c:a pcm_u8 "$work/pcm-8-mono.wav"
ffmpeg -v error -y "${tone[@]}" -ac 2 -c:a pcm_s16le "$work/pcm-16-stereo.wav"
ffmpeg -v error -y "${tone[@]}" -ac 2 -c:a pcm_s24le "$work/pcm-24-stereo.wav"
ffmpeg -v error -y "${tone[@]}" -ac 6 -c:a pcm_s24le "$work/pcm-24-six.wav"
ffmpeg -v error -y "${tone[@]}" -ac 1 -c:a pcm_s32le "$work/pcm-32-mono.wav"
ffmpeg -v error -y "${tone[@]}" -ac 2 -c:a pcm_f64le "$work/pcm-64-stereo.wav"
python3 - "$work" <<'EOF'
import os, struct, sys

work = sys.argv[1]

def data_chunk(path):
    with open(path, "rb") as f:
        riff = f.read()
    offset = 12
    while offset + 8 <= len(riff):
        chunk_id, size = riff[offset:offset + 4], struct.unpack("<I", riff[offset + 4:offset + 8])[0]
        if chunk_id == b"data":
            return riff[offset + 8:offset + 8 + size]
        offset += 8 + size + (size & 1)
    raise SystemExit("no data chunk in " + path)

# name, source, flags, channels, bits, buffer byte, position, block size,
# bytes kept
seeds = [
    ("ima-mono", "ima-mono", 0, 1, 4, 27, 700, 0, None),
    ("ima-stereo", "ima-stereo", 0, 2, 4, 55, 1010, 0, None),
    ("ima-stereo-format", "ima-stereo", 2, 2, 4, 20, 600, 512, None),
    ("ima-stereo-1024", "ima-stereo-1024", 2, 2, 4, 120, 1200, 1024, None),
    ("ima-stereo-1024-truncated", "ima-stereo-1024", 2, 2, 4, 7, 1020, 1024, 1024 + 77),
    ("ima-stereo-truncated", "ima-stereo", 0, 2, 4, 9, 2000, 0, 512 + 100),
    ("ima-stereo-as-mono", "ima-stereo", 0, 1, 4, 200, 5, 0, None),
    ("ima-three-bit-codes", "ima-mono", 2, 1, 3, 30, 0, 256, None),
    ("pcm-8-mono", "pcm-8-mono", 1, 1, 8, 3, 100, 0, None),
    ("pcm-16-stereo", "pcm-16-stereo", 1, 2, 16, 110, 1199, 0, None),
    ("pcm-24-stereo-partial", "pcm-24-stereo", 1, 2, 24, 13, 40, 0, 6 * 50 + 5),
    ("pcm-24-as-20", "pcm-24-stereo", 1, 2, 20, 64, 512, 0, None),
    ("pcm-24-six", "pcm-24-six", 1, 6, 24, 255, 999, 0, None),
    ("pcm-32-mono", "pcm-32-mono", 1, 1, 32, 0, 3, 0, None),
    ("pcm-64-stereo", "pcm-64-stereo", 1, 2, 64, 90, 1000, 0, None),
    ("pcm-no-channels", "pcm-16-stereo", 1, 0, 16, 10, 0, 0, 64),
]
for name, source, flags, channels, bits, buffer, position, block, kept in seeds:
    data = data_chunk(os.path.join(work, source + ".wav"))
    if kept is not None:
        data = data[:kept]
    with open(os.path.join("AudioCodecDecoding", name + ".bin"), "wb") as f:
        f.write(bytes([flags, channels, bits, buffer]) + struct.pack("<HH", position, block) + data)
EOF

# --- Whole ID3 tags: the small MP3 files of the ID3 test fixtures, whose
# tags lame, ffmpeg and mutagen wrote (and make-tags.py, with unsynchronisation,
# extended headers, frame flags and version 2.2); for ID3v1 the last 128 bytes
# of the files lame gave an ID3v1 tag.
mkdir -p ID3v2Tag ID3v1Tag
for file in ../../Tests/Fixtures/ID3/tags/*.mp3; do
	name=$(basename "$file")
	[[ $name == tone.mp3 ]] && continue
	cp "$file" "ID3v2Tag/$name"
done
for name in lame-v10 lame-v11 lame-v23; do
	tail -c 128 "../../Tests/Fixtures/ID3/tags/$name.mp3" >"ID3v1Tag/$name.bin"
done

# --- Split-file extension sets (plistlib): "splitAudioFileExtensionSets"
# values, each after a length byte and a file name to take apart.
python3 - <<'EOF'
import os, plistlib

os.makedirs("SplitAudioFileExtensionSets", exist_ok=True)
def entry(channels, extensions, default=True):
    extension_set = {"extensions": extensions}
    if channels is not None:
        extension_set["channels"] = channels
    return {"isDefault": default, "extensionSet": extension_set}

seeds = {
    "built-in": ("Drums.L.wav", [entry(1, ["M"]), entry(2, ["L", "R"])]),
    "surround": ("Mix_Ls.aiff", [entry(6, ["L", "R", "C", "Lfe", "Ls", "Rs"]), entry(2, ["Left", "Right"], False)]),
    "short-list": ("Take.3.xyz", [entry(6, ["L", "R", "Ls"])]),
    "no-channels": ("Voice_2", [entry(None, ["A", "B"])]),
    "layout-variant": ("x.y.z", [entry(0x0102, ["1", "2"]), entry(0x0201, ["M"])]),
    "empty": ("Drums", []),
}
for name, (filename, value) in seeds.items():
    encoded = filename.encode("utf-8")
    for form, suffix in ((plistlib.FMT_XML, ".plist"), (plistlib.FMT_BINARY, ".bplist")):
        with open(os.path.join("SplitAudioFileExtensionSets", name + suffix), "wb") as f:
            f.write(bytes([len(encoded)]) + encoded + plistlib.dumps(value, fmt=form, sort_keys=False))
EOF

# --- WAVE files: the reader's test fixtures (sox, ffmpeg, crafted and
# damaged; made by Tests/Fixtures/WAVE/make-fixtures.sh), and the chunk
# bodies the shared chunk readers take, cut out of them.
mkdir -p WAVEFile WAVEChunks
cp ../../Tests/Fixtures/WAVE/*.wav ../../Tests/Fixtures/WAVE/*.w64 WAVEFile/
python3 - <<'EOF'
import glob, os, struct

def chunks(data):
    i = 12
    while i + 8 <= len(data):
        cid, n = data[i:i + 4], struct.unpack('<I', data[i + 4:i + 8])[0]
        yield cid, data[i + 8:i + 8 + n]
        i += 8 + n + (n & 1)

for path in sorted(glob.glob('WAVEFile/*.wav')):
    name = os.path.splitext(os.path.basename(path))[0]
    for cid, body in chunks(open(path, 'rb').read()):
        if cid in (b'fmt ', b'bext', b'regn', b'umid', b'minf', b'anno', b'LIST', b'cue ', b'smpl'):
            kind = cid.decode('latin-1').strip().lower()
            with open(os.path.join('WAVEChunks', '%s-%s' % (name, kind)), 'wb') as f:
                f.write(body)
EOF

# --- AIFF files: the reader's test fixtures (sox, ffmpeg, crafted and
# damaged; made by Tests/Fixtures/AIFF/make-fixtures.sh).
mkdir -p AIFFFile
cp ../../Tests/Fixtures/AIFF/*.aiff ../../Tests/Fixtures/AIFF/*.aifc AIFFFile/

# --- Encoded packets for the platform converter: the first packets of the
# converter's test fixtures (ffmpeg and lame; made by
# Tests/Fixtures/Converter/make-fixtures.sh) with their codec configurations,
# in the entry's layout (codec, channels, rate, configuration, packets), and
# made-up QDesign Music 2 and QCELP streams, which no tool here writes.
mkdir -p AudioConverterPackets
python3 - <<'EOF'
import json, os, struct, subprocess

fixtures = "../../Tests/Fixtures/Converter"
codecs = {"mp4a": 0, "aacl": 1, "alac": 2, "alaw": 3, "ulaw": 4, "ima4": 5, "QDM2": 6, "Qclp": 7, ".mp3": 8}
rates = [8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000]

def seed(name, codec, channels, rate, cookie, packets, seek=1):
    data = bytes([codecs[codec], channels - 1, rates.index(rate) + 8 * seek])
    data += struct.pack(">H", len(cookie)) + cookie
    for packet in packets:
        data += struct.pack(">H", len(packet)) + packet
    with open(os.path.join("AudioConverterPackets", name), "wb") as f:
        f.write(data)

# CAF: 'desc', 'kuki', 'pakt' (variable-length sizes) and 'data' chunks.
def caf(path):
    data = open(path, "rb").read()
    at, info = 8, {"cookie": b"", "sizes": []}
    while at + 12 <= len(data):
        kind, size = data[at:at + 4], struct.unpack(">q", data[at + 4:at + 12])[0]
        body = data[at + 12:] if size < 0 else data[at + 12:at + 12 + size]
        if kind == b"desc":
            rate, fmt, _, bpp, fpp, channels = struct.unpack(">d4sIIII", body[:28])
            info.update(rate=int(rate), format=fmt.decode("latin-1"), bpp=bpp, channels=channels)
        elif kind == b"kuki":
            info["cookie"] = body
        elif kind == b"pakt":
            count, i = struct.unpack(">q", body[:8])[0], 24
            for _ in range(count):
                value = 0
                while True:
                    byte = body[i]
                    i += 1
                    value = (value << 7) | (byte & 0x7F)
                    if not byte & 0x80:
                        break
                info["sizes"].append(value)
        elif kind == b"data":
            info["data"] = body[4:]
        at += 12 + len(body)
    if not info["sizes"]:
        # Packets of one size: runs of 8 as the seed's packets.
        run = info["bpp"] * 8
        info["sizes"] = [run] * (len(info["data"]) // run)
    packets, offset = [], 0
    for size in info["sizes"]:
        packets.append(info["data"][offset:offset + size])
        offset += size
    return info, packets

for name in ("alac-stereo", "alac-24bit-mono", "ima4-stereo", "ima4-mono", "alaw-stereo", "ulaw-mono"):
    info, packets = caf(os.path.join(fixtures, name + ".caf"))
    seed(name, info["format"], info["channels"], info["rate"], info["cookie"], packets[:2])

# ADTS: the headers come off; the configuration is the bare
# AudioSpecificConfig of the first header.
def adts(path):
    data, packets, at = open(path, "rb").read(), [], 0
    while at + 7 <= len(data):
        length = ((data[at + 3] & 3) << 11) | (data[at + 4] << 3) | (data[at + 5] >> 5)
        start = 7 if data[at + 1] & 1 else 9
        packets.append(data[at + start:at + length])
        at += length
    profile, index = (data[2] >> 6) + 1, (data[2] >> 2) & 15
    channels = ((data[2] & 1) << 2) | (data[3] >> 6)
    config = (profile << 11) | (index << 7) | (channels << 3)
    return struct.pack(">H", config), packets, [96000, 88200, 64000, 48000, 44100][index], channels

for name in ("aac-stereo", "aac-5.1"):
    config, packets, rate, channels = adts(os.path.join(fixtures, name + ".aac"))
    seed(name, "mp4a", channels, rate, config, packets[:6])
stereo = adts(os.path.join(fixtures, "aac-stereo.aac"))[1]
seed("aac-stereo-descriptor", "mp4a", 2, 44100, open(os.path.join(fixtures, "aac-stereo.esds"), "rb").read(),
     stereo[:6])
# Eight full-range channels: the ES descriptor carries a program config
# element (channel configuration 0); the packets are the MPEG-4 file's, where
# ffprobe places them.
def mp4_packets(path, count):
    table = json.loads(subprocess.run(["ffprobe", "-v", "error", "-show_entries", "packet=pos,size", "-of", "json",
                                       path], check=True, capture_output=True, text=True).stdout)["packets"]
    data = open(path, "rb").read()
    return [data[int(row["pos"]):int(row["pos"]) + int(row["size"])] for row in table[:count]]

octagonal = os.path.join(fixtures, "aac-octagonal.m4a")
seed("aac-octagonal-descriptor", "mp4a", 8, 48000, open(os.path.join(fixtures, "aac-octagonal.esds"), "rb").read(),
     mp4_packets(octagonal, 4))
# Low Delay (object type 23, 44100 Hz, stereo) over Low Complexity packets.
seed("aac-low-delay", "aacl", 2, 44100, bytes([0xBA, 0x10, 0x00]), stereo[:4])

# MPEG audio frames of layers II and III by their headers.
def mpeg(path, count):
    data, packets, at = open(path, "rb").read(), [], 0
    bitrates = {(3, 2): [0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384],
                (3, 3): [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
                (2, 3): [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]}
    sample_rates = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000]}
    while at + 4 <= len(data) and len(packets) < count:
        header = struct.unpack(">I", data[at:at + 4])[0]
        version, layer = (header >> 19) & 3, 4 - ((header >> 17) & 3)
        kbps = bitrates[(version, layer)][(header >> 12) & 15]
        rate = sample_rates[version][(header >> 10) & 3]
        coefficient = 72 if (layer == 3 and version != 3) else 144
        length = coefficient * kbps * 1000 // rate + ((header >> 9) & 1)
        packets.append(data[at:at + length])
        at += length
    return packets, rate

for name, channels in (("mp3-stereo.mp3", 2), ("mp3-mono-22050.mp3", 1), ("mp2-stereo.mp2", 2)):
    packets, rate = mpeg(os.path.join(fixtures, name), 5)
    seed(os.path.splitext(name)[0], ".mp3", channels, rate, b"", packets)

def box(kind, body):
    return struct.pack(">I", len(body) + 8) + kind + body

# QDesign Music 2: 'frma', then 'QDCA' (version, channels, rate, bit rate,
# frames per packet, FFT size, bytes per packet) and 'QDCP'.
qdca = box(b"QDCA", struct.pack(">7I", 1, 1, 22050, 24000, 2048, 256, 256))
qdcp = box(b"QDCP", struct.pack(">4I", 0x3F800000, 9, 0, 0x3F800000))
seed("qdesign2", "QDM2", 1, 22050, box(b"frma", b"QDM2") + qdca + qdcp, [bytes([0x82, 0x00]) + bytes(range(254))] * 3)
# QCELP: full-rate frames, a rate byte (4) and 34 bytes.
seed("qcelp", "Qclp", 1, 8000, b"", [bytes([4]) + bytes((i * 37) & 255 for i in range(34))] * 4)

# Apple Lossless of 32 bits, which ffmpeg does not write: the bare
# configuration (frame length, version, depth, Rice tuning 40 10 14,
# channels, maximum run, maximum frame bytes, bit rate, rate) and two
# uncompressed stereo packets that state their frame counts: the element
# header (pair, instance 0, 12 unused bits, count flag, one shifted byte as
# a pair of 32 bits states, uncompressed flag), the count, the samples in
# full frame by frame, the end tag, padding to a byte.
def bit_fields(fields):
    value, width = 0, 0
    for field, bits in fields:
        value, width = (value << bits) | (field & ((1 << bits) - 1)), width + bits
    pad = -width % 8
    return (value << pad).to_bytes((width + pad) // 8, "big")

def alac_uncompressed(frames):
    fields = [(1, 3), (0, 4), (0, 12), (1, 1), (1, 2), (1, 1), (frames, 32)]
    for frame in range(frames):
        for channel in range(2):
            fields.append(((frame * 0x01020305 * (channel + 1)) ^ (0x80000000 * (frame % 2)), 32))
    return bit_fields(fields + [(7, 3)])

alac32 = struct.pack(">IBBBBBBHIII", 4096, 0, 32, 40, 10, 14, 2, 255, 4096 * 8 + 64, 0, 44100)
seed("alac-32bit-stereo", "alac", 2, 44100, alac32, [alac_uncompressed(16), alac_uncompressed(5)])
EOF

# --- MPEG audio regions for the frame scanner: the MP3 test fixtures (lame
# and ffmpeg, with "Xing" and "Info" tag frames, ID3 tags, MPEG-2 and 2.5,
# layer II, junk and cut-short streams; made by
# Tests/Fixtures/MP3/make-fixtures.sh), and layer I streams, which no tool
# here writes: headers with empty audio data.
mkdir -p MPEGAudioFrames
cp ../../Tests/Fixtures/MP3/*.mp3 ../../Tests/Fixtures/MP3/*.mp2 MPEGAudioFrames/
python3 - <<'EOF'
import struct

# MPEG-1 layer I, 448 kbit/s, 44100 Hz (484 bytes); MPEG-2 layer I, 256
# kbit/s, 16000 Hz, padded (772 bytes).
for name, header, length in (("layer1-mpeg1.mp1", 0xFFFFE000, 484), ("layer1-mpeg2.mp1", 0xFFF7EA00, 772)):
    frame = struct.pack(">I", header) + bytes(length - 4)
    with open("MPEGAudioFrames/" + name, "wb") as f:
        f.write(frame * 6)
EOF

# --- MP3 files: the MP3 reader's fixtures (lame and ffmpeg, with and without
# tags, and damaged; made by Tests/Fixtures/MP3/make-mp3-file-fixtures.sh) and
# the frame scanner's streams.
mkdir -p MP3File
cp ../../Tests/Fixtures/MP3/*.mp3 MP3File/

# --- The MP3 encoder's settings records: the stored version 4 (defaults,
# average, constant) and the older versions 1 to 3 it still reads.
mkdir -p LAMEEncodingSettings
python3 - <<'EOF'
import struct
records = {
    "v4-defaults": bytes([4, 1, 0, 0, 0, 0, 2, 0, 5, 0, 0, 0]) + struct.pack(">III", 128, 0, 0),
    "v4-average-hard-minimum": bytes([4, 0, 1, 1, 1, 1, 1, 3, 2, 0, 0, 0]) + struct.pack(">III", 192, 64, 320),
    "v4-constant-mono": bytes([4, 1, 0, 0, 1, 0, 0, 1, 9, 0, 0, 0]) + struct.pack(">III", 32, 0, 0),
    "v1-constant": bytes([1, 1, 0, 2]) + struct.pack(">I", 224) + bytes([7, 0, 0, 0]),
    "v2-average": bytes([2, 0, 1, 1, 3, 0, 0, 0]) + struct.pack(">III", 160, 96, 224) + bytes([4, 0, 0, 0]),
    "v3-variable": bytes([3, 0, 1, 1, 2, 1, 0, 0]) + struct.pack(">III", 112, 32, 128),
}
for name, record in records.items():
    with open("LAMEEncodingSettings/" + name, "wb") as f:
        f.write(record)
EOF

# --- FLAC files: the reader's test fixtures (flac, with comments, with a
# length left open, crafted and damaged; made by
# Tests/Fixtures/FLAC/make-fixtures.sh).
mkdir -p FLACFile
cp ../../Tests/Fixtures/FLAC/*.flac FLACFile/
# ffmpeg's FLAC of a layout outside FLAC's order: its channels in the order
# of their mask bits and a WAVEFORMATEXTENSIBLE_CHANNEL_MASK comment.
ffmpeg -v error -y -f lavfi -i "sine=f=400:d=0.05" -af "pan=4.0|c0=c0|c1=c0|c2=c0|c3=c0" -c:a flac \
	-fflags +bitexact -map_metadata -1 FLACFile/ff-mask-comment-4.0.flac

# --- Ogg files: the reader's test fixtures (Ogg Vorbis from oggenc and
# ffmpeg with comments, chained, Ogg FLAC from flac, and damaged; made by
# Tests/Fixtures/Ogg/make-fixtures.sh).
mkdir -p OggFile
cp ../../Tests/Fixtures/Ogg/*.ogg ../../Tests/Fixtures/Ogg/*.oga OggFile/

# --- The WAVE file settings records: the stored version 5 (defaults, a
# channel mask with RF64, a custom extension) and the older versions 1 to 4
# it still reads (1 and 2 with UTF-16 text at a fixed size).
mkdir -p WAVEMediaFileSettings
python3 - <<'EOF'
import struct

def utf16(version, header, text, size):
    record = bytes([version]) + header + struct.pack("<H", len(text)) + text.encode("utf-16-le")
    return record + bytes(max(0, size - len(record)))

records = {
    "v5-defaults": bytes([5, 0, 0, 1]) + b"EVAW" + struct.pack("<I", 0),
    "v5-mask-rf64": bytes([5, 1, 1, 0]) + b"46FR" + struct.pack("<I", 0),
    "v5-custom": bytes([5, 0, 4, 1]) + b"46VW" + struct.pack("<I", 5) + "w\u00e4v".encode("utf-8"),
    "v4-mask": bytes([4, 1, 3, 1]) + struct.pack("<I", 0),
    "v3-custom": bytes([3, 4, 0]) + struct.pack("<I", 3) + b"snd",
    "v2-wave": utf16(2, bytes([1, 0]), "x", 515),
    "v1-custom": utf16(1, bytes([4]), "bwav", 514),
}
for name, record in records.items():
    with open("WAVEMediaFileSettings/" + name, "wb") as f:
        f.write(record)
EOF

# --- The settings records of the other file types and codecs, each behind
# the entry's selector byte: the extension-choice records of AU, Sound
# Designer II and AMR (version 2, and version 1 with UTF-16 text at a fixed
# size), QuickTime (versions 3 to 1), AIFF (3 to 1), FLAC and Ogg files (2 and
# 1), MP3 files (3 to 1), the FLAC encoder (1), Vorbis (2 and 1) and the two
# AAC encoders (2, and 1 with quality and bit rate the other way round).
mkdir -p MediaFileSettingsRecords
python3 - <<'EOF'
import struct

AU, SD2, AMR, QUICKTIME, AIFF, FLAC_FILE, OGG, MP3, FLAC_CODEC, VORBIS, AAC_LC, AAC_LD = range(12)

def utf16(version, header, text, size):
    record = bytes([version]) + header + struct.pack("<H", len(text)) + text.encode("utf-16-le")
    return record + bytes(max(0, size - len(record)))

def utf8(version, header, text):
    encoded = text.encode("utf-8")
    return bytes([version]) + header + struct.pack("<I", len(encoded)) + encoded

def flac_codec(adaptive, exhaustive, mid_side, preset, block_size, lpc, max_partition, min_partition):
    return (bytes([1, adaptive, exhaustive, mid_side, preset & 0xFF, 0, 0, 0]) +
            struct.pack(">IIII", block_size, lpc, max_partition, min_partition))

def aac_v2(mode, bitrate, quality):
    return bytes([2, 0, 0, 0]) + struct.pack(">iiI", mode, bitrate, quality)

def aac_v1(mode, quality, bitrate):
    return bytes([1, 0, 0, 0]) + struct.pack(">iIi", mode, quality, bitrate) + bytes(4)

records = {}
for selector, name in ((AU, "au"), (SD2, "sd2"), (AMR, "amr")):
    records[name + "-v2-standard"] = (selector, utf8(2, bytes([0]), ""))
    records[name + "-v2-custom"] = (selector, utf8(2, bytes([1]), "s\u00f6nd"))
    records[name + "-v1-custom"] = (selector, utf16(1, bytes([1]), "snd", 514))
records.update({
    "quicktime-v3-streaming-custom": (QUICKTIME, utf8(3, bytes([1, 1]), "mov")),
    "quicktime-v2-custom": (QUICKTIME, utf16(2, bytes([0, 1]), "qt", 515)),
    "quicktime-v1-streaming": (QUICKTIME, bytes([1, 2])),
    "aiff-v3-defaults": (AIFF, utf8(3, bytes([0, 1]), "")),
    "aiff-v3-custom": (AIFF, utf8(3, bytes([2, 0]), "aifc")),
    "aiff-v2-aiff": (AIFF, utf16(2, bytes([1, 0]), "", 515)),
    "aiff-v1-custom": (AIFF, utf16(1, bytes([2]), "snd", 514)),
    "flac-file-v2-standard": (FLAC_FILE, utf8(2, bytes([0]), "")),
    "flac-file-v2-custom": (FLAC_FILE, utf8(2, bytes([1]), "fla")),
    "flac-file-v1-custom": (FLAC_FILE, utf16(1, bytes([1]), "flc", 514)),
    "ogg-v2-standard": (OGG, utf8(2, bytes([0]), "")),
    "ogg-v2-custom": (OGG, utf8(2, bytes([1]), "oga")),
    "ogg-v1-custom": (OGG, utf16(1, bytes([1]), "ogv", 514)),
    "mp3-v3-defaults": (MP3, utf8(3, bytes([1, 1, 0, 1]), "")),
    "mp3-v3-custom-v2.2": (MP3, utf8(3, bytes([0, 1, 1, 0]), "mpa")),
    "mp3-v2-no-tags": (MP3, utf16(2, bytes([0, 0, 0, 1]), "", 517)),
    "mp3-v1-custom": (MP3, utf16(1, bytes([1]), "mp2", 514)),
    "flac-codec-v1-preset5": (FLAC_CODEC, flac_codec(0, 0, 1, 5, 4608, 8, 3, 3)),
    "flac-codec-v1-preset8": (FLAC_CODEC, flac_codec(0, 1, 1, 8, 4608, 12, 6, 0)),
    "flac-codec-v1-preset0": (FLAC_CODEC, flac_codec(0, 0, 0, 0, 1152, 0, 2, 2)),
    "vorbis-v2-quality": (VORBIS, bytes([2, 0, 0, 1]) + struct.pack(">IIIf", 128000, 6000, 250000, 0.5)),
    "vorbis-v2-managed": (VORBIS, bytes([2, 1, 1, 0]) + struct.pack(">IIIf", 160000, 96000, 192000, 0.3)),
    "vorbis-v1-average": (VORBIS, bytes([1, 0, 0, 0]) + struct.pack(">If", 112000, -0.1)),
})
for selector, name in ((AAC_LC, "aac-lc"), (AAC_LD, "aac-ld")):
    records[name + "-v2-variable"] = (selector, aac_v2(3, -1, 127))
    records[name + "-v2-constant"] = (selector, aac_v2(0, 128000, 64))
    records[name + "-v2-constrained"] = (selector, aac_v2(2, 48000, 96))
    records[name + "-v1-average"] = (selector, aac_v1(1, 32, 96000))
for name, (selector, record) in records.items():
    with open("MediaFileSettingsRecords/" + name, "wb") as f:
        f.write(bytes([selector]) + record)
EOF

# --- AAC Low Delay encoding: the settings record in every bit-rate control
# mode and both stored versions, before samples of a tone, of noise and of
# values at full scale, in the entry's layout (layout byte, record length,
# record, signed-byte samples).
mkdir -p AACLowDelayEncoding
python3 - <<'EOF'
import math, os, random, struct

def aac_v2(mode, bitrate, quality):
    return bytes([2, 0, 0, 0]) + struct.pack(">iiI", mode, bitrate, quality)

def aac_v1(mode, quality, bitrate):
    return bytes([1, 0, 0, 0]) + struct.pack(">iIi", mode, quality, bitrate) + bytes(4)

channels = [1, 2, 6, 8]
rates = [22050, 24000, 32000, 44100, 48000, 16000]
random.seed(7)

def samples(kind, count, width):
    out = bytearray()
    for i in range(count):
        for c in range(width):
            if kind == "tone":
                value = int(60 * math.sin(2 * math.pi * (i + 3 * c) / 11))
            elif kind == "noise":
                value = random.randint(-128, 127)
            else:
                value = 127 if (i // 4) % 2 == 0 else -128
            out.append(value & 0xFF)
    return bytes(out)

def seed(name, width, rate, record, kind, count):
    layout = channels.index(width) | (rates.index(rate) << 2)
    data = bytes([layout, len(record)]) + record + samples(kind, count, width)
    with open(os.path.join("AACLowDelayEncoding", name), "wb") as f:
        f.write(data)

seed("constant-stereo-48000", 2, 48000, aac_v2(0, 128000, 127), "tone", 60)
seed("average-mono-44100", 1, 44100, aac_v2(1, 64000, 127), "noise", 60)
seed("constrained-5.1-32000", 6, 32000, aac_v2(2, 96000, 100), "tone", 30)
seed("variable-7.1-24000", 8, 24000, aac_v2(3, -1, 20), "noise", 20)
seed("constant-low-rate-full-scale-22050", 2, 22050, aac_v2(0, 16000, 0), "square", 60)
seed("version1-average-stereo-48000", 2, 48000, aac_v1(1, 127, 192000), "noise", 40)
seed("empty-record-refused-16000", 2, 16000, b"", "tone", 20)
seed("no-samples-stereo-44100", 2, 44100, aac_v2(0, 128000, 127), "tone", 0)
EOF

# --- Asset libraries: documents that our own writer makes (the seed program
# Fuzz/Seeds/MediaAssetLibrary.cpp: libraries located in the shared fuzz tree
# /tmp/orvalis-fuzz-MediaAssetLibrary, alone, as a borrowing collection and
# in a session-style archive), their XML forms (plistlib), and damaged
# variants (plistlib): folder names that would leave the tree, wrong types,
# duplicate children, extreme IDs, older keys, classic paths, foreign
# bookmark data, deep trees. The seed program is built in SEED_BUILD (a build
# folder of this repository, relative to it; default build/test, configured
# when missing).
seed_build=${SEED_BUILD:-build/test}
[[ $seed_build == /* ]] || seed_build=../../$seed_build
[[ -f $seed_build/CMakeCache.txt ]] || cmake -S ../.. -B "$seed_build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$seed_build" --target seeds_MediaAssetLibrary >/dev/null
mkdir -p MediaAssetLibrary
"$seed_build/Fuzz/seeds_MediaAssetLibrary" MediaAssetLibrary
python3 - <<'EOF'
import copy, os, plistlib

folder = "MediaAssetLibrary"
def load(name):
    with open(os.path.join(folder, name + ".bplist"), "rb") as f:
        return plistlib.load(f)

def write(name, tree, xml=True):
    with open(os.path.join(folder, name + ".bplist"), "wb") as f:
        f.write(plistlib.dumps(tree, fmt=plistlib.FMT_BINARY, sort_keys=False))
    if xml:
        with open(os.path.join(folder, name + ".plist"), "wb") as f:
            f.write(plistlib.dumps(tree, fmt=plistlib.FMT_XML, sort_keys=False))

# The XML forms of what our writer made.
for name in ("music", "drums-child", "offline", "empty", "favourites", "session"):
    with open(os.path.join(folder, name + ".plist"), "wb") as f:
        f.write(plistlib.dumps(load(name), fmt=plistlib.FMT_XML, sort_keys=False))

music = load("music")
def variant(change, xml=True):
    tree = copy.deepcopy(music)
    change(tree)
    return tree

def child(tree):
    return tree["childLibraries"][0]

for name, value in (("dotdot", ".."), ("dot", "."), ("empty", ""), ("slash", "Dr/ums")):
    write("child-folder-name-" + name, variant(lambda t: child(t).__setitem__("folderName", value)))
write("child-folder-name-nul", variant(lambda t: child(t).__setitem__("folderName", "Drums\x00..")), xml=False)
write("child-without-folder-name", variant(lambda t: (child(t).pop("folderName"),
                                                      child(t).__setitem__("locationPath", "/tmp"))))
write("duplicate-children", variant(lambda t: t.__setitem__("childLibraries", [child(t), copy.deepcopy(child(t))])))

def older_keys(tree):
    tree["objects"] = tree.pop("mediaAssets")
    tree["mediaAssets"] = []
    tree["metaData"] = tree.pop("metadataMapInfo", {})
write("older-keys", variant(older_keys))

def wrong_types(tree):
    tree["name"] = 5
    tree["locationPath"] = ["not", "a", "path"]
    tree["locationBookmarkData"] = "text"
    child(tree)["folderName"] = 3
    child(tree)["mediaAssets"] = [1, "x", {"ID": "seven"}]
    tree["mediaAssets"][0]["fileInfos"] = {"filename": "Solo.wav"}
write("wrong-types", variant(wrong_types))

def extreme_ids(tree):
    for asset, value in zip(tree["mediaAssets"], (0xFFFFFFFF, 0, -1)):
        asset["ID"] = value
    child(tree)["mediaAssets"][0]["ID"] = 2**40
write("extreme-ids", variant(extreme_ids))

def classic_path(tree):
    tree.pop("locationBookmarkData")
    tree["locationPath"] = "Macintosh HD:tmp:orvalis-fuzz-MediaAssetLibrary:Music:"
write("classic-path", variant(classic_path))

def foreign_bookmark(tree):
    tree["locationBookmarkData"] = b"book\x00\x00\x00\x00mark" + bytes(range(64))
    tree["locationAlias"] = b"\x00\x00\x00\x00\x01\x12\x00\x02" + bytes(32)
write("foreign-bookmark", variant(foreign_bookmark))
write("alias-only", variant(lambda t: t.__setitem__("locationAlias", t.pop("locationBookmarkData"))))

def deep(tree):
    level = {"name": "Bottom", "folderName": "Loops", "mediaAssets": [copy.deepcopy(tree["mediaAssets"][0])]}
    for depth in range(24):
        level = {"name": "Level %d" % depth, "folderName": "Drums", "childLibraries": [level]}
    tree["childLibraries"] = [level]
write("deep", variant(deep))

# Each level names two children of one folder, which are merged: 2^6 leaves
# that read as one chain.
def wide(tree):
    level = {"folderName": "Loops"}
    for depth in range(6):
        level = {"folderName": "Drums", "childLibraries": [level, level]}
    tree["childLibraries"] = [level]
write("wide", variant(wide))
EOF

# --- Processing settings: documents that our own writers make (the seed
# program Fuzz/Seeds/MediaAssetProcessSettings.cpp: settings with defaults and
# with every field set, in a session-style archive and a droplet's data, the
# stored preset and naming option lists, automatic region, trim and gain
# settings), their XML forms (plistlib), and damaged variants (plistlib):
# only the older keys, wrong types everywhere, empty and foreign time values,
# pipelines whose entries are no dictionaries or name unknown plug-ins, NaN
# and huge numbers, an application that is not registered, foreign bookmark
# data. Built in SEED_BUILD as the asset library seeds are.
seed_build=${SEED_BUILD:-build/test}
[[ $seed_build == /* ]] || seed_build=../../$seed_build
[[ -f $seed_build/CMakeCache.txt ]] || cmake -S ../.. -B "$seed_build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$seed_build" --target seeds_MediaAssetProcessSettings >/dev/null
mkdir -p MediaAssetProcessSettings
"$seed_build/Fuzz/seeds_MediaAssetProcessSettings" MediaAssetProcessSettings
python3 - <<'EOF'
import copy, os, plistlib

folder = "MediaAssetProcessSettings"
def load(name):
    with open(os.path.join(folder, name + ".bplist"), "rb") as f:
        return plistlib.load(f)

def write(name, tree, xml=True):
    with open(os.path.join(folder, name + ".bplist"), "wb") as f:
        f.write(plistlib.dumps(tree, fmt=plistlib.FMT_BINARY, sort_keys=False))
    if xml:
        with open(os.path.join(folder, name + ".plist"), "wb") as f:
            f.write(plistlib.dumps(tree, fmt=plistlib.FMT_XML, sort_keys=False))

# The XML forms of what our writers made.
for name in ("defaults", "filled", "session", "droplet", "presets", "naming-options", "auto-regions", "trim",
             "gain"):
    with open(os.path.join(folder, name + ".plist"), "wb") as f:
        f.write(plistlib.dumps(load(name), fmt=plistlib.FMT_XML, sort_keys=False))

filled = load("filled")
def variant(change):
    tree = copy.deepcopy(filled)
    change(tree)
    return tree

def older_keys(tree):
    tree["destination"] = tree.pop("destinationBookmarkData")
    tree["metadata"] = tree.pop("metadataSource")
write("older-keys", variant(older_keys))

def wrong_types(tree):
    for key, value in (("destinationOption", "one"), ("namingOption", [4]), ("openWithEnabled", "yes"),
                       ("openWithApplication", 7), ("normalizeSettings", "peak"), ("metadataSource", [1]),
                       ("forceSampleRateSampleRate", "48000"), ("fileMediaInfo", 3),
                       ("destinationBookmarkData", "bookmark")):
        tree[key] = value
    tree["exportSpecifiedPortionSettings"]["duration"] = "30"
    tree["exportRegionsSettings"]["autoRegionSettings"]["regionNames"] = [1, {"a": 2}, "name"]
    tree["extendAudioForTailsSettings"]["minSilenceDuration"] = []
write("wrong-types", variant(wrong_types))

def times(tree):
    portion = tree["exportSpecifiedPortionSettings"]
    portion["duration"] = {}
    portion["start"] = {"usingType": 0, "sampleCount": 2**40, "sampleRate": 0.0}
    portion["fadeInDuration"] = {"usingType": 1, "frameCount": 10, "frameRate": -25.0}
    portion["fadeOutDuration"] = {"usingType": 9, "secondCount": 1.0}
    tree["exportRegionsSettings"]["autoRegionSettings"]["minSilenceDuration"] = {}
write("times", variant(times))

def pipelines(tree):
    entries = tree["audioPipeline"]["audioPipeline"]
    entries += ["not a plug-in", 3, {}, {"familyType": "HaLv", "pluginName": 5, "pluginSettings": "x"},
                {"familyType": 2**40, "pluginName": "", "pluginSettings": {"nested": {"deep": [1, 2]}}}]
write("pipelines", variant(pipelines))
write("pipeline-not-nested", variant(lambda t: t.__setitem__("audioPipeline", t["audioPipeline"]["audioPipeline"])))

def extremes(tree):
    tree["normalizeSettings"]["targetLevel"] = float("nan")
    tree["forceSampleRateSampleRate"] = float("inf")
    tree["namingOption"] = 2**40
    tree["ditheringOption"] = -1
    tree["extendAudioForTailsSettings"]["mode"] = 300
    tree["exportRegionsSettings"]["options"] = 2**64 - 1
# NaN and infinity have no XML form: binary only.
write("extremes", variant(extremes), xml=False)

write("unknown-application", variant(lambda t: t.__setitem__("openWithApplication", "org.orvalis.Gone.desktop")))
write("foreign-bookmark", variant(lambda t: t.__setitem__("destinationBookmarkData",
                                                          b"book\x00\x00\x00\x00mark" + bytes(range(64)))))

presets = load("presets")
presets["DBMediaObjectConvertSettingsPresets"] += [{}, {"name": 5}, {"name": "Only a name"}]
write("presets-damaged", presets)
naming = load("naming-options")
naming["namingOptionsFactoryItems"] += [{"items": "x"}, {"separator": 4, "items": [{"typeID": "TIT2"}, 7]},
                                        {"name": "Many", "items": [{"typeID": 2, "text": "x" * 40}] * 30}]
write("naming-options-damaged", naming)
EOF

# --- MPEG-4 audio files: the reader's fixtures, made by ffmpeg (AAC mono,
# stereo with the movie atom first and 5.1, Apple Lossless of 16 and 24 bits,
# every tag with a PNG cover, a JPEG cover) and the damaged files derived
# from them (Tests/Fixtures/MP4/make-fixtures.sh); the item lists of the
# tagged ones as the bodies of 'ilst' atoms, with cover art item data; and
# the MPEG-4 file settings records (the stored version 2, the older version
# 1 with UTF-16 text at its fixed size).
mkdir -p MP4MediaFile MP4Metadata MP4MediaFileSettings
cp ../../Tests/Fixtures/MP4/*.m4a MP4MediaFile/
cp ../../Tests/Fixtures/Converter/aac-octagonal.m4a MP4MediaFile/
# ffmpeg's AAC of 4.1: a program configuration element with a single
# channel at the sides, whose channels have no places this program names.
ffmpeg -v error -y -f lavfi -i "sine=f=400:d=0.05" -af "pan=4.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0" -c:a aac \
	-b:a 128k -fflags +bitexact MP4MediaFile/ff-aac-program-4.1.m4a
python3 - <<'EOF'
import struct

def find(data, path, start=0, end=None):
    """The body of the atom at the path ('meta' has 4 bytes of its own)."""
    end = len(data) if end is None else end
    while start + 8 <= end:
        size, kind = struct.unpack(">I4s", data[start:start + 8])
        if size < 8:
            return None
        if kind == path[0]:
            body = start + 8 + (4 if kind == b"meta" else 0)
            return data[body:start + size] if len(path) == 1 else find(data, path[1:], body, start + size)
        start += size
    return None

for name in ("tags", "cover-jpeg", "aac-mono"):
    data = open("../../Tests/Fixtures/MP4/%s.m4a" % name, "rb").read()
    items = find(data, [b"moov", b"udta", b"meta", b"ilst"])
    with open("MP4Metadata/%s.ilst" % name, "wb") as f:
        f.write(items)
png = open("../../Tests/Fixtures/Images/gray.png", "rb").read()
jpeg = open("../../Tests/Fixtures/Images/gray.jpg", "rb").read()
for name, data in (("cover-png", b"image/png\0" + png), ("cover-jpeg", b"image/jpeg\0" + jpeg),
                   ("cover-empty", b"\0")):
    with open("MP4Metadata/" + name, "wb") as f:
        f.write(data)

def utf16(choice, text, size):
    record = bytes([1, choice]) + struct.pack("<H", len(text)) + text.encode("utf-16-le")
    return record + bytes(max(0, size - len(record)))

records = {
    "v2-m4a": bytes([2, 0]) + struct.pack("<I", 0),
    "v2-custom": bytes([2, 1]) + struct.pack("<I", 4) + "m\u00f6v".encode("utf-8"),
    "v1-custom": utf16(1, "m4b", 514),
}
for name, record in records.items():
    with open("MP4MediaFileSettings/" + name, "wb") as f:
        f.write(record)
EOF

# --- AU files: the reader's test fixtures (sox and ffmpeg in every encoding,
# through pipes with the unknown size, and damaged; made by
# Tests/Fixtures/AU/make-fixtures.sh).
mkdir -p AUMediaFile
cp ../../Tests/Fixtures/AU/*.au AUMediaFile/

# --- Resource forks and Sound Designer II files: the SD2 test fixtures
# (libsndfile's bare forks, forks crafted in AppleDouble stores as macOS
# writes them, damaged forks, and files of our own writer; made by
# Tests/Fixtures/SD2/make-fixtures.sh). The fork entry takes each "._<name>"
# store; the file entry takes both forks in its layout: a big-endian UInt16
# n, n bytes of data fork (its first 4096 bytes at most), then the store.
mkdir -p AppleResourceFork SD2MediaFile
python3 - <<'EOF'
import glob, os, shutil, struct

fixtures = "../../Tests/Fixtures/SD2"
for store in sorted(glob.glob(os.path.join(fixtures, "._*.sd2"))):
    name = os.path.basename(store)[2:]
    shutil.copy(store, os.path.join("AppleResourceFork", os.path.splitext(name)[0]))
    data = open(os.path.join(fixtures, name), "rb").read()[:4096]
    with open(os.path.join("SD2MediaFile", os.path.splitext(name)[0]), "wb") as f:
        f.write(struct.pack(">H", len(data)) + data + open(store, "rb").read())
EOF

# --- Split channel files for the split-file reader: pairs of mono files made
# by sox (equal and unequal lengths, 16 and 24 bits) and by flac (different
# block sizes, so that the two files deliver different frame counts). Each
# seed is a big-endian UInt16 n, the n bytes of the left file, then the right
# file.
mkdir -p SplitFileReader
sine() { sox -D -r 8000 -n -b "$3" -c 1 "$work/$1" synth "$2"s sine "$4" vol 0.5; }
sine l-300.wav 300 16 440
sine r-300.wav 300 16 660
sine r-420.wav 420 16 660
sine l-200-24.wav 200 24 440
sine r-200-24.wav 200 24 550
sine l-3000.wav 3000 16 440
sine r-3000.wav 3000 16 660
flac -s -f --no-padding --no-seektable -b 1152 -o "$work/l-3000.flac" "$work/l-3000.wav"
flac -s -f --no-padding --no-seektable -b 4096 -o "$work/r-3000.flac" "$work/r-3000.wav"
python3 - "$work" <<'EOF'
import os, struct, sys

work = sys.argv[1]
pairs = {
    "equal-16": ("l-300.wav", "r-300.wav"),
    "unequal-16": ("l-300.wav", "r-420.wav"),
    "unequal-reversed-16": ("r-420.wav", "l-300.wav"),
    "equal-24": ("l-200-24.wav", "r-200-24.wav"),
    "flac-block-sizes": ("l-3000.flac", "r-3000.flac"),
    "flac-and-wave": ("l-3000.flac", "r-300.wav"),
}
for name, (left, right) in pairs.items():
    left_bytes = open(os.path.join(work, left), "rb").read()
    right_bytes = open(os.path.join(work, right), "rb").read()
    with open(os.path.join("SplitFileReader", name), "wb") as f:
        f.write(struct.pack(">H", len(left_bytes)) + left_bytes + right_bytes)
EOF

# --- Files an import finds, for the split-file grouping: a byte of set
# choices, then per file a layout byte (channels, audio tracks, video) and its
# name after a length byte; folders of takes as recorders and editors name
# them.
python3 - <<'EOF'
import os

os.makedirs("ImportGrouping", exist_ok=True)
def layout(channels, audio_tracks=1, video=False):
    return channels | (audio_tracks << 4) | (0x40 if video else 0)
mono, stereo = layout(1), layout(2)
seeds = {
    "stereo-pair": (0, [(mono, "Take.L.wav"), (mono, "Take.R.wav")]),
    "pair-and-stereo": (0, [(mono, "Take.L.wav"), (mono, "Take.R.wav"), (stereo, "Take.wav")]),
    "left-over-channel": (2, [(mono, "Take.L.wav"), (mono, "Take.M.wav"), (mono, "Take.R.wav")]),
    "underscores": (0, [(mono, "Drum_L.aif"), (mono, "Drum_R.aif"), (mono, "Drum_M.aif")]),
    "three-channels": (1, [(mono, "Amb.1.wav"), (mono, "Amb.2.wav"), (mono, "Amb.3.wav"), (mono, "Amb.2.wav")]),
    "stereo-with-suffix": (0, [(stereo, "Mix.L.wav"), (mono, "Mix.R.wav")]),
    "movie-and-tracks": (0, [(layout(1, 1, True), "Film.L.mov"), (layout(1, 2), "Film.R.wav"), (layout(0, 0), "Film.mov")]),
    "case-differs": (0, [(mono, "Take.L.wav"), (mono, "take.R.wav")]),
    "paths": (0, [(mono, "/p/a"), (mono, "/p/aa"), (mono, "/p/A"), (mono, "/p/a/x"), (mono, "/p/\u00e9")]),
}
for name, (choices, files) in seeds.items():
    data = bytes([choices])
    for file_layout, filename in files:
        encoded = filename.encode("utf-8")
        data += bytes([file_layout, len(encoded)]) + encoded
    with open(os.path.join("ImportGrouping", name), "wb") as f:
        f.write(data)
EOF

# --- Convert session documents: what the session's own writer saves (the
# seed program Fuzz/Seeds/ConvertSessionDocument.cpp: an empty session, and
# one with libraries in the shared fuzz tree, settings other than the
# defaults and a kept window key), their XML forms (plistlib), a document
# that plistlib makes with keys of a newer version, and damaged variants
# (plistlib): known keys of the wrong type, libraries that are not all
# dictionaries, deep unknown keys. Built in SEED_BUILD as the asset library
# seeds are.
seed_build=${SEED_BUILD:-build/test}
[[ $seed_build == /* ]] || seed_build=../../$seed_build
[[ -f $seed_build/CMakeCache.txt ]] || cmake -S ../.. -B "$seed_build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$seed_build" --target seeds_ConvertSessionDocument >/dev/null
mkdir -p ConvertSessionDocument
"$seed_build/Fuzz/seeds_ConvertSessionDocument" ConvertSessionDocument
python3 - <<'EOF'
import copy, os, plistlib

folder = "ConvertSessionDocument"
def load(name):
    with open(os.path.join(folder, name + ".bplist"), "rb") as f:
        return plistlib.load(f)

def write(name, tree, xml=True):
    with open(os.path.join(folder, name + ".bplist"), "wb") as f:
        f.write(plistlib.dumps(tree, fmt=plistlib.FMT_BINARY, sort_keys=False))
    if xml:
        with open(os.path.join(folder, name + ".plist"), "wb") as f:
            f.write(plistlib.dumps(tree, fmt=plistlib.FMT_XML, sort_keys=False))

for name in ("empty", "filled"):
    with open(os.path.join(folder, name + ".plist"), "wb") as f:
        f.write(plistlib.dumps(load(name), fmt=plistlib.FMT_XML, sort_keys=False))

filled = load("filled")
def variant(change):
    tree = copy.deepcopy(filled)
    change(tree)
    return tree

write("newer-version-keys", variant(lambda t: t.update({"futureFeature": {"level": 3, "names": ["x", "y"]},
                                                        "documentVersion": 7})))
write("libraries-not-array", variant(lambda t: t.__setitem__("libraries", {"name": "Music"})))
write("libraries-mixed", variant(lambda t: t["libraries"].extend(["text", 3, [1, 2]])))
write("libraries-strings", variant(lambda t: t.__setitem__("libraries", ["a", "b"])))
write("settings-not-dictionary", variant(lambda t: t.__setitem__("DBMediaObjectConvertSettings", [1, 2, 3])))
write("no-known-keys", {"sessionWindowState": {"splitViewPosition": 240.0}})
def deep(tree):
    level = {"bottom": b"\x00\x01"}
    for depth in range(40):
        level = {"level %d" % depth: [level]}
    tree["deepState"] = level
write("deep-unknown-key", variant(deep))
EOF

# --- Update feeds: the feed the update check reads (xml.dom writes them).
python3 - <<'EOF'
import os
from xml.dom import minidom

def feed(items, root="rss"):
    document = minidom.Document()
    rss = document.appendChild(document.createElement(root))
    rss.setAttribute("version", "2.0")
    channel = rss.appendChild(document.createElement("channel"))
    title = channel.appendChild(document.createElement("title"))
    title.appendChild(document.createTextNode("Orvalis"))
    for fields in items:
        item = channel.appendChild(document.createElement("item"))
        for name, value in fields:
            element = item.appendChild(document.createElement(name))
            element.appendChild(document.createTextNode(value))
    return document.toxml(encoding="utf-8")

seeds = {
    "newer.xml": feed([[("title", "Orvalis 0.1.0"), ("version", "100"), ("shortVersionString", "0.1.0")],
                       [("title", "Orvalis 2.5.1"), ("version", "251"), ("shortVersionString", "2.5.1"),
                        ("releaseNotesLink", "https://updates.test/notes?version=2.5.1")]]),
    "same.xml": feed([[("version", "100"), ("shortVersionString", "0.1.0")]]),
    "empty.xml": feed([]),
    "only-build.xml": feed([[("version", "3.0")]]),
    "odd-versions.xml": feed([[("shortVersionString", "1.2b")], [("shortVersionString", "01.002.0003")],
                              [("shortVersionString", "..")], [("shortVersionString", "1." + "9" * 40)]]),
    "file-notes.xml": feed([[("version", "4"), ("releaseNotesLink", "file:///etc/passwd")]]),
    "other-root.xml": feed([[("version", "1")]], root="feed"),
}
folder = "UpdateFeed"
os.makedirs(folder, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
EOF

# --- Requests handed to the running program (struct): every kind, with and
# without parameters, settings written by plistlib, paths with spaces and
# non-ASCII letters, and damaged forms (cut, wrong counts, stray bytes).
python3 - <<'EOF'
import os, plistlib, struct

def counted(data):
    return struct.pack("<I", len(data)) + data

def request(kind, flags=0, command=b"", string=None, data=None, paths=(), version=1, magic=b"OVRQ"):
    out = magic + struct.pack("<III", version, kind, flags) + counted(command)
    out += struct.pack("<I", (1 if string is not None else 0) | (2 if data is not None else 0))
    if string is not None:
        out += counted(string)
    if data is not None:
        out += counted(data)
    out += struct.pack("<I", len(paths))
    for path in paths:
        out += counted(path.encode("utf-8"))
    return out

settings = plistlib.dumps({"outputFormat": "WAVE", "rate": 44100}, fmt=plistlib.FMT_BINARY)
paths = ["/music/two words.wav", "/music/Ordner/\u00df.aif", "/music/Folder"]
full = request(2, command=b"Rapid Convert Use Settings", string="Voice".encode(), data=settings, paths=paths)
seeds = {
    "open.bin": request(1, paths=paths),
    "open-option-command.bin": request(1, flags=0x180000, paths=paths[:1]),
    "import.bin": request(2, command=b"Import", paths=paths),
    "use-settings.bin": full,
    "with-options-xml.bin": request(2, command=b"Rapid Convert With Options",
                                    data=plistlib.dumps({"rate": 8000}), paths=paths[2:]),
    "activate.bin": request(3),
    "cut.bin": full[:-5],
    "stray-byte.bin": full + b"\0",
    "settings-array.bin": request(2, command=b"Rapid Convert", data=plistlib.dumps([1, 2]), paths=paths),
    "many-paths.bin": request(1) [:-4] + struct.pack("<I", 0xFFFFFFF0) + counted(b"/a"),
    "relative.bin": request(1, paths=["music/a.wav"]),
    "version-2.bin": request(1, paths=paths, version=2),
}
# The same requests read from a connection of the channel.
for folder in ("RequestMessage", "RequestChannel"):
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
EOF

# --- Preference files that hold what the program reads at start (plistlib):
# recent documents and presets with bookmark records (one naming this
# folder, stale ones naming folders that are gone), the last settings with a
# destination, and values of the wrong types under the same keys.
python3 - <<'EOF'
import os, plistlib

def record(path, device=2049, inode=1234567, directory=False):
    return plistlib.dumps({"magic": "Orvalis bookmark", "version": 1, "path": path, "device": device,
                           "inode": inode, "directory": directory}, fmt=plistlib.FMT_BINARY)

def documents(records):
    return {"maxItemsCount": 10, "items": [{"ID": 0x446F6373, "name": "", "items": records}]}

def preset(name, destination):
    return {"name": name, "destinationOption": 2, "destinationBookmarkData": destination,
            "namingOption": 1, "normalizeEnabled": name.endswith("2")}

seeds = {
    "recent-documents.plist": {"recentItems": documents(
        [{"bookmarkData": record("/tmp", directory=True)}, {"alias": record("/tmp/gone.ovcf")}])},
    "stale-recent-documents.plist": {"recentItems": documents(
        [{"bookmarkData": record("/nonexistent-orvalis-%d/doc.ovcf" % i, inode=1000 + i)} for i in range(20)])},
    "presets.plist": {"DBMediaObjectConvertSettingsPresets": [
        preset("Preset 1", record("/tmp", directory=True)),
        preset("Preset 2", record("/nonexistent-orvalis/out", directory=True)), {"name": 5}, "not a preset"]},
    "last-settings.plist": {"convertLastProcessSettings": {"destinationOption": 2,
                                                           "destinationBookmarkData": record("/tmp", directory=True)},
                            "convertAnalyzeImportedAssetsInBackground": 1},
    "open-with.plist": {"openWithApplications": [
        b"org.gnome.Totem.desktop", b"kde4-org.orvalis.Player.desktop", b"-..-..-bin-true.desktop",
        b"a-" * 500 + b"a.desktop", record("/usr/share/applications/gone.desktop"), "not data"]},
    "wrong-types.plist": {"recentItems": {"maxItemsCount": "many", "items": "none"},
                          "DBMediaObjectConvertSettingsPresets": {"a": 1},
                          "convertLastProcessSettings": [1, 2]},
}
os.makedirs("PreferencesFile", exist_ok=True)
for name, tree in seeds.items():
    with open(os.path.join("PreferencesFile", name), "wb") as f:
        plistlib.dump(tree, f)
EOF

# --- Regression inputs that plistlib rebuilds (Regressions/<Entry>/): a
# preferences file with 20 stale recent documents, whose searches by identity
# once walked the disk record after record at every start, and one with a
# long open-with entry.
python3 - <<'EOF'
import os, plistlib

def record(path, inode):
    return plistlib.dumps({"magic": "Orvalis bookmark", "version": 1, "path": path, "device": 64769,
                           "inode": inode, "directory": False}, fmt=plistlib.FMT_BINARY)

folder = "../Regressions/PreferencesFile"
os.makedirs(folder, exist_ok=True)
items = [{"bookmarkData": record("/nonexistent-orvalis/%d/Session.ovcf" % i, 5000 + i)} for i in range(20)]
with open(os.path.join(folder, "preferences-20-stale-recent-documents.plist"), "wb") as f:
    plistlib.dump({"recentItems": {"maxItemsCount": 10, "items": [{"ID": 0x446F6373, "name": "", "items": items}]}},
                  f)
# An open-with entry "a-a-…-a.desktop" of 20,000 dashes, whose lookup once
# built the whole name once per dash at every start.
with open(os.path.join(folder, "preferences-open-with-20000-dashes.plist"), "wb") as f:
    plistlib.dump({"openWithApplications": [b"a-" * 20000 + b"a.desktop"]}, f)
EOF

echo "make-corpus: seeds written"
