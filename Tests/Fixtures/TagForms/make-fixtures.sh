#!/bin/sh
# Remakes the tagged sources of the tag-form conversion table: a tenth of a
# second of mono tone at 22050 Hz in each tag family, tagged by that family's
# own tools. Every source carries the same values where its family has a
# field for them:
#   title  Tïtle One     artist  The Artist    album   The Album
#   genre  Ambient       comment A comment     date    2011
#   track  3 of 8        disc    2 of 3 (not in RIFF INFO, which has no disc)
# each in its family's standard form:
#
# v23.mp3          mutagen, ID3v2.3: TYER 2011, TRCK 3/8, TPOS 2/3, COMM
# v24.mp3          mutagen, ID3v2.4: TDRC 2011-05-03, TRCK 3/8, TPOS 2/3
# mp4-tags.m4a     ffmpeg (AAC) without tags, then mutagen: ©day 2011,
#                  trkn (3, 8), disk (2, 3)
# alac-tags.m4a    the same in Apple Lossless
# flac-tags.flac   flac --tag: DATE=2011, TRACKNUMBER=3, TRACKTOTAL=8,
#                  DISCNUMBER=2, DISCTOTAL=3
# vorbis-tags.ogg  oggenc -c: the same comments
# info-tags.wav    ffmpeg: RIFF INFO, IPRT 3/8, ICRD 2011
#
# (The stems differ, so that the outputs of one conversion of them all do
# not collide.)
set -e
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sox -n -r 22050 -c 1 -b 16 "$work/tone.wav" synth 0.1 sine 440

lame --quiet -b 32 "$work/tone.wav" v23.mp3
cp v23.mp3 v24.mp3
ffmpeg -v error -y -i "$work/tone.wav" -map_metadata -1 -fflags +bitexact -c:a aac -b:a 32k mp4-tags.m4a
ffmpeg -v error -y -i "$work/tone.wav" -map_metadata -1 -fflags +bitexact -c:a alac alac-tags.m4a
/usr/bin/python3 - <<'EOF_PY'
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TCON, COMM, TRCK, TPOS, TYER, TDRC
from mutagen.mp4 import MP4
for name, version in (("v23.mp3", 3), ("v24.mp3", 4)):
    tags = ID3()
    tags.add(TIT2(encoding=1 if version == 3 else 3, text="Tïtle One"))
    tags.add(TPE1(encoding=1 if version == 3 else 3, text="The Artist"))
    tags.add(TALB(encoding=1 if version == 3 else 3, text="The Album"))
    tags.add(TCON(encoding=1 if version == 3 else 3, text="Ambient"))
    tags.add(COMM(encoding=1 if version == 3 else 3, lang="eng", desc="", text="A comment"))
    tags.add(TRCK(encoding=0, text="3/8"))
    tags.add(TPOS(encoding=0, text="2/3"))
    if version == 3:
        tags.add(TYER(encoding=0, text="2011"))
    else:
        tags.add(TDRC(encoding=0, text="2011-05-03"))
    tags.save(name, v1=0, v2_version=version)
for name in ("mp4-tags.m4a", "alac-tags.m4a"):
    f = MP4(name)
    f["\xa9nam"] = "Tïtle One"
    f["\xa9ART"] = "The Artist"
    f["\xa9alb"] = "The Album"
    f["\xa9gen"] = "Ambient"
    f["\xa9cmt"] = "A comment"
    f["\xa9day"] = "2011"
    f["trkn"] = [(3, 8)]
    f["disk"] = [(2, 3)]
    f.save()
EOF_PY
flac -s -f --no-padding --tag=TITLE="Tïtle One" --tag=ARTIST="The Artist" --tag=ALBUM="The Album" --tag=GENRE=Ambient \
	--tag=COMMENT="A comment" --tag=DATE=2011 --tag=TRACKNUMBER=3 --tag=TRACKTOTAL=8 \
	--tag=DISCNUMBER=2 --tag=DISCTOTAL=3 -o flac-tags.flac "$work/tone.wav"
oggenc -Q -t "Tïtle One" -a "The Artist" -l "The Album" -G Ambient -d 2011 -N 3 -c "COMMENT=A comment" \
	-c TRACKTOTAL=8 -c DISCNUMBER=2 -c DISCTOTAL=3 -o vorbis-tags.ogg "$work/tone.wav"
ffmpeg -v error -y -i "$work/tone.wav" -map_metadata -1 -fflags +bitexact -c:a pcm_s16le \
	-metadata title="Tïtle One" -metadata artist="The Artist" -metadata album="The Album" \
	-metadata genre="Ambient" -metadata comment="A comment" -metadata track=3/8 -metadata date=2011 \
	info-tags.wav
