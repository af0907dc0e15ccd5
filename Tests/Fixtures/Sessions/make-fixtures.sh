#!/bin/sh
# Session documents for the session tests, written by python3's plistlib.
#
# stale-bookmarks-585-libraries.ovcf: one root library, 8 children, 64
# grandchildren and 512 leaves, each the same dictionary object (plistlib
# writes an object it meets again as a reference), none with a folder name,
# all located by one bookmark record of a folder that does not exist.
set -e
cd "$(dirname "$0")"
python3 - <<'PYTHON'
import plistlib
record = {'magic': 'Orvalis bookmark', 'version': 1, 'path': '/nonexistent-orvalis/folder',
          'device': 0xFE00, 'inode': 0x3ADE68B1, 'directory': True}
data = plistlib.dumps(record, fmt=plistlib.FMT_BINARY)
library = {'locationBookmarkData': data}
for level in range(3):
    library = {'childLibraries': [library] * 8, 'locationBookmarkData': data}
with open('stale-bookmarks-585-libraries.ovcf', 'wb') as f:
    plistlib.dump({'libraries': [library]}, f, fmt=plistlib.FMT_BINARY)
PYTHON
