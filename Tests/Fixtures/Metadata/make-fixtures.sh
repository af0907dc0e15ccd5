#!/bin/sh
# Remakes the tagged sources of the metadata conversion matrix: a tenth of a
# second of mono tone at 22050 Hz in each tag format, tagged by the tool that
# writes that format. Every source carries the same fields where its format
# has them:
#   title    Tïtle One        artist  The Artist     album  The Album
#   genre    Ambient          comment A comment      track  3
#   year     2011
# The broadcast-wave source carries a description and an origination date
# instead (its format has no other tag fields).
#
# (The names differ in more than their extensions, so that the outputs of
# one conversion of them all do not collide.)
#
# info.wav        ffmpeg: RIFF INFO (INAM IART IPRD IGNR ICMT IPRT ICRD)
# bext.wav        ffmpeg -write_bext 1: a 'bext' chunk
# id3.aiff        mutagen: an 'ID3 ' chunk, version 2.3, with a comment frame
#                 (ffmpeg would put the comment into a user text frame) and
#                 a year frame
# tags-flac.flac  flac --tag: Vorbis comments
# tags-mp3.mp3    lame --tt/--ta/--tl/--tg/--tc/--tn/--ty: ID3v1 and ID3v2
#                 tags in ISO-8859-1 (lame reads its arguments in the
#                 locale's encoding)
# tags-ogg.ogg    oggenc -t/-a/-l/-G/-N/-d/-c: Vorbis comments
# tags-m4a.m4a    ffmpeg (AAC): MPEG-4 item atoms
set -e
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sox -n -r 22050 -c 1 -b 16 "$work/tone.wav" synth 0.1 sine 440

ffmpeg -v error -y -i "$work/tone.wav" -map_metadata -1 -fflags +bitexact -c:a pcm_s16le \
	-metadata title="Tïtle One" -metadata artist="The Artist" -metadata album="The Album" \
	-metadata genre="Ambient" -metadata comment="A comment" -metadata track=3 -metadata date=2011 info.wav
ffmpeg -v error -y -i "$work/tone.wav" -map_metadata -1 -fflags +bitexact -c:a pcm_s16le -write_bext 1 \
	-metadata description="A broadcast description" -metadata originator="Fixture Maker" \
	-metadata origination_date=2011-05-03 -metadata origination_time=07:08:09 bext.wav
ffmpeg -v error -y -i "$work/tone.wav" -map_metadata -1 -fflags +bitexact -c:a pcm_s16be id3.aiff
/usr/bin/python3 - <<'EOF_PY'
from mutagen.aiff import AIFF
from mutagen.id3 import TIT2, TPE1, TALB, TCON, COMM, TRCK, TYER
f = AIFF("id3.aiff")
f.add_tags()
f.tags.add(TIT2(encoding=1, text="Tïtle One"))
f.tags.add(TPE1(encoding=1, text="The Artist"))
f.tags.add(TALB(encoding=1, text="The Album"))
f.tags.add(TCON(encoding=1, text="Ambient"))
f.tags.add(COMM(encoding=1, lang="eng", desc="", text="A comment"))
f.tags.add(TRCK(encoding=1, text="3"))
f.tags.add(TYER(encoding=1, text="2011"))
f.save(v2_version=3)
EOF_PY
flac -s -f --tag=TITLE="Tïtle One" --tag=ARTIST="The Artist" --tag=ALBUM="The Album" --tag=GENRE=Ambient \
	--tag=COMMENT="A comment" --tag=TRACKNUMBER=3 --tag=DATE=2011 -o tags-flac.flac "$work/tone.wav"
LC_ALL=C.UTF-8 lame --quiet --add-id3v2 --id3v2-latin1 --tt "Tïtle One" --ta "The Artist" --tl "The Album" --tg Ambient \
	--tc "A comment" --tn 3 --ty 2011 "$work/tone.wav" tags-mp3.mp3
oggenc -Q -t "Tïtle One" -a "The Artist" -l "The Album" -G Ambient -N 3 -d 2011 -c "COMMENT=A comment" \
	-o tags-ogg.ogg "$work/tone.wav"
ffmpeg -v error -y -i "$work/tone.wav" -map_metadata -1 -fflags +bitexact -c:a aac -b:a 32k \
	-metadata title="Tïtle One" -metadata artist="The Artist" -metadata album="The Album" \
	-metadata genre="Ambient" -metadata comment="A comment" -metadata track=3 -metadata date=2011 tags-m4a.m4a
