#!/bin/sh
# Remakes the ID3 frame-body fixtures: short MP3 files whose ID3v2 tags real
# tools wrote, cut into one file per frame body by split-frames.py, which also
# writes frames.tsv with what mutagen reads from each frame.
#
# ffmpeg writes text frames, TXXX and an attached picture (ID3v2.3 with
# ISO-8859-1 or UTF-16 and a byte-order mark, ID3v2.4 with UTF-8); mutagen
# (Debian's python3-mutagen) adds the frames ffmpeg does not write: COMM and
# WXXX in every encoding, and TXXX as UTF-16 big-endian without a mark.
set -eu
cd "$(dirname "$0")"
PYTHON=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -v error -y -f lavfi -i color=c=red:s=8x8:d=1 -frames:v 1 cover.png
ffmpeg -v error -y -f lavfi -i color=c=blue:s=8x8:d=1 -frames:v 1 cover.jpg

tone() {
	# $1 output, $2 picture, then options
	output=$1
	picture=$2
	shift 2
	ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=0.05" -i "$picture" -map 0:a -map 1:v \
		-c:a libmp3lame -b:a 32k -c:v copy -fflags +bitexact -flags:a +bitexact "$@" "$output"
}

tone "$work/ffmpeg-v23.mp3" cover.png -id3v2_version 3 \
	-metadata title="Café ☕ Title" -metadata artist="Plain Artist" -metadata genre="Rock" \
	-metadata "custom key=custom value" -metadata "clé=Ünïcødé ☕" \
	-metadata:s:v title="Front cover" -metadata:s:v comment="Cover (front)"
tone "$work/ffmpeg-v24.mp3" cover.jpg -id3v2_version 4 \
	-metadata title="Café ☕ Title" -metadata album="Ålbum" \
	-metadata "custom key=☕ value" \
	-metadata:s:v title="Описание" -metadata:s:v comment="Cover (back)"

for version in 3 4; do
	cp "$work/ffmpeg-v2$version.mp3" "$work/mutagen-v2$version.mp3"
	"$PYTHON" - "$work/mutagen-v2$version.mp3" "$version" <<'PY'
import sys
from mutagen.id3 import ID3, COMM, TXXX, WXXX

path, version = sys.argv[1], int(sys.argv[2])
tag = ID3(path)
tag.delall("TXXX")
tag.delall("APIC")
tag.add(COMM(encoding=0, lang="eng", desc="Latin", text=["Plain comment"]))
tag.add(COMM(encoding=1, lang="deu", desc="Wide ☕", text=["Kommentar ☕"]))
tag.add(COMM(encoding=3, lang="fra", desc="Été", text=["Café crème ☕"]))
tag.add(COMM(encoding=0, lang="eng", desc="", text=["No description"]))
tag.add(WXXX(encoding=0, desc="Home", url="http://example.com/a"))
tag.add(WXXX(encoding=1, desc="Wide ☕", url="http://example.com/b"))
tag.add(TXXX(encoding=2, desc="Big endian", text=["☕ BE"]))
tag.save(path, v2_version=version)
PY
done

rm -f frames/*.bin
mkdir -p frames
"$PYTHON" split-frames.py frames frames.tsv "$work"/ffmpeg-v23.mp3 "$work"/ffmpeg-v24.mp3 \
	"$work"/mutagen-v23.mp3 "$work"/mutagen-v24.mp3

# Whole tags, in front of (and for ID3v1 behind) the audio of tiny MP3 files,
# in tags/: the tags lame, ffmpeg and mutagen write, and tags with what those
# tools never write, made by make-tags.py. tone.mp3 is the audio alone, for
# the tags the tests write themselves.
mkdir -p tags
rm -f tags/*.mp3
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=0.05" -ac 1 -ar 44100 -c:a pcm_s16le "$work/tone.wav"
ffmpeg -v error -y -i "$work/tone.wav" -c:a libmp3lame -b:a 32k -fflags +bitexact -flags:a +bitexact \
	-write_xing 0 -id3v2_version 0 -write_id3v1 0 tags/tone.mp3

# lame: ID3v2.3 with UTF-16 texts and an ID3v1.1 tag (ISO-8859-1, "?" for
# what it lacks) behind the audio; ID3v1 alone, as version 1.1 with a track
# and as version 1.0 with a 30-character comment.
export LC_ALL=C.UTF-8
lame --quiet -b 32 --add-id3v2 --tt "Café ☕ Title" --ta "Lame Artist" --tl "Ålbum" --ty 2004 \
	--tc "Lame comment" --tn 3/12 --tg Rock "$work/tone.wav" tags/lame-v23.mp3
lame --quiet -b 32 --id3v1-only --tt "Café Title" --ta "Lame Artist" --tl "Album" --ty 1999 \
	--tc "Short comment" --tn 7 --tg "Hip-Hop" "$work/tone.wav" tags/lame-v11.mp3
lame --quiet -b 32 --id3v1-only --tt "Title" --ta "Artist" --tl "Album" --ty 2010 \
	--tc "A comment exactly thirty chars" --tg Blues "$work/tone.wav" tags/lame-v10.mp3

# ffmpeg: ID3v2.3 (ISO-8859-1 or UTF-16) and ID3v2.4 (UTF-8), with a picture.
# ffmpeg writes its comment as a TXXX frame.
ffmpeg -v error -y -i "$work/tone.wav" -i cover.png -map 0:a -map 1:v -c:a libmp3lame -b:a 32k -c:v copy \
	-fflags +bitexact -flags:a +bitexact -id3v2_version 3 \
	-metadata title="Café ☕ Title" -metadata artist="Plain Artist" -metadata album="Ålbum" -metadata genre="Rock" \
	-metadata date=2004 -metadata track=3/12 -metadata disc=1/2 -metadata composer="Composer" \
	-metadata copyright="2004 Label" -metadata comment="A comment" -metadata "custom key=custom value" \
	-metadata:s:v title="Front cover" -metadata:s:v comment="Cover (front)" tags/ffmpeg-v23.mp3
ffmpeg -v error -y -i "$work/tone.wav" -i cover.jpg -map 0:a -map 1:v -c:a libmp3lame -b:a 32k -c:v copy \
	-fflags +bitexact -flags:a +bitexact -id3v2_version 4 \
	-metadata title="Café ☕ Title" -metadata artist="Ärtist" -metadata album="Ålbum" -metadata genre="Jazz" \
	-metadata date=2005 -metadata track=4 -metadata "custom key=☕ value" \
	-metadata:s:v title="Описание" -metadata:s:v comment="Cover (back)" tags/ffmpeg-v24.mp3

# mutagen: most frames of the family, in both versions; two comments, the
# first of them player data ("iTunNORM"), which the second displaces.
for version in 3 4; do
	cp tags/tone.mp3 "tags/mutagen-v2$version.mp3"
	"$PYTHON" - "tags/mutagen-v2$version.mp3" "$version" <<'PY'
import sys
from mutagen.id3 import (ID3, APIC, COMM, PCNT, POPM, PRIV, TALB, TBPM, TCON, TCOP, TDAT, TENC, TIT2, TKEY,
                         TLEN, TMED, TPE1, TPOS, TRCK, TSRC, TXXX, TYER, UFID, USLT, WOAR, WXXX)

path, version = sys.argv[1], int(sys.argv[2])
wide = 3 if version == 4 else 1
tag = ID3()
tag.add(TIT2(encoding=wide, text=["Mutagen ☕ Title"]))
tag.add(TPE1(encoding=0, text=["Mutagen Artist"]))
tag.add(TALB(encoding=wide, text=["Ålbum ☕"]))
tag.add(TCON(encoding=0, text=["(17)"]))
tag.add(TRCK(encoding=0, text=["5/9"]))
tag.add(TPOS(encoding=0, text=["1/2"]))
tag.add(TBPM(encoding=0, text=["128"]))
tag.add(TLEN(encoding=0, text=["50"]))
tag.add(TYER(encoding=0, text=["2011"]))
tag.add(TDAT(encoding=0, text=["0312"]))
tag.add(TCOP(encoding=0, text=["2011 Label"]))
tag.add(TMED(encoding=0, text=["(CD/DD)"]))
tag.add(TKEY(encoding=0, text=["Am"]))
tag.add(TSRC(encoding=0, text=["USABC1100001"]))
tag.add(TENC(encoding=0, text=["Someone Else"]))
tag.add(WOAR(url="http://example.com/artist"))
tag.add(COMM(encoding=0, lang="eng", desc="iTunNORM", text=[" 00000001 00000002"]))
tag.add(COMM(encoding=wide, lang="deu", desc="Beschreibung", text=["Kommentar ☕"]))
tag.add(TXXX(encoding=wide, desc="Wide ☕", text=["value ☕"]))
tag.add(WXXX(encoding=0, desc="Home", url="http://example.com/home"))
tag.add(USLT(encoding=wide, lang="eng", desc="", text="Lyrics ☕"))
with open("cover.jpg", "rb") as f:
    tag.add(APIC(encoding=wide, mime="image/jpeg", type=3, desc="Mutagen ☕ cover", data=f.read()))
tag.add(PRIV(owner="org.example", data=b"\x01\x02"))
tag.add(POPM(email="someone@example.com", rating=196, count=3))
tag.add(PCNT(count=42))
tag.add(UFID(owner="http://example.com", data=b"id-1"))
tag.save(path, v2_version=version, v23_sep="/")
PY
done

"$PYTHON" make-tags.py tags/tone.mp3 cover.png cover.jpg tags
