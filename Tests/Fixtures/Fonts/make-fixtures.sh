#!/usr/bin/env bash
# Remakes the test fonts from DejaVu Sans (Debian packages fonts-dejavu-core
# and fonts-dejavu-extra), each cut down to printable ASCII and renamed so
# that no font of the machine can stand in for it. Needs python3-fonttools.
#   UprightOnly.ttf      family "Orvalis Upright Only", one upright face and
#                        no italic or oblique face
#   TwoFaces-Book.ttf    family "Orvalis Two Faces", the upright face
#   TwoFaces-Oblique.ttf family "Orvalis Two Faces", the oblique face
set -euo pipefail
cd "$(dirname "$0")"
dejavu=/usr/share/fonts/truetype/dejavu

# make <source> <output> <family> <style>
make() {
  /usr/bin/python3 -m fontTools.subset "$1" --unicodes=U+0020-007E --layout-features='' --no-hinting \
    --desubroutinize --name-IDs='*' --output-file="$2"
  /usr/bin/python3 - "$2" "$3" "$4" <<'PY'
import sys
from fontTools.ttLib import TTFont
path, family, style = sys.argv[1:4]
font = TTFont(path)
names = {1: family, 2: style, 3: f"{family} {style}", 4: f"{family} {style}",
         6: (family + "-" + style).replace(" ", ""), 16: family, 17: style}
table = font["name"]
for record in list(table.names):
    if record.nameID in names:
        table.setName(names[record.nameID], record.nameID, record.platformID, record.platEncID, record.langID)
font.save(path)
PY
}

make "$dejavu/DejaVuSans.ttf" UprightOnly.ttf "Orvalis Upright Only" Book
make "$dejavu/DejaVuSans.ttf" TwoFaces-Book.ttf "Orvalis Two Faces" Book
make "$dejavu/DejaVuSans-Oblique.ttf" TwoFaces-Oblique.ttf "Orvalis Two Faces" Oblique
