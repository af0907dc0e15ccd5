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
