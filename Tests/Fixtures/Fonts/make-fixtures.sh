#!/usr/bin/env bash
# Remakes UprightOnly.ttf: DejaVu Sans (Debian package fonts-dejavu-core) cut
# down to printable ASCII, with its names changed to the family "Orvalis
# Upright Only", so the test font is a family with one upright face and no
# italic or oblique face anywhere on the machine. Needs python3-fonttools.
set -euo pipefail
cd "$(dirname "$0")"
/usr/bin/python3 -m fontTools.subset /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
  --unicodes=U+0020-007E --layout-features='' --no-hinting --desubroutinize \
  --name-IDs='*' --output-file=UprightOnly.ttf
/usr/bin/python3 - <<'PY'
from fontTools.ttLib import TTFont
font = TTFont("UprightOnly.ttf")
names = {1: "Orvalis Upright Only", 2: "Book", 3: "Orvalis Upright Only Book",
         4: "Orvalis Upright Only", 6: "OrvalisUprightOnly", 16: "Orvalis Upright Only", 17: "Book"}
table = font["name"]
for record in list(table.names):
    if record.nameID in names:
        table.setName(names[record.nameID], record.nameID, record.platformID, record.platEncID, record.langID)
font.save("UprightOnly.ttf")
PY
