#!/usr/bin/env python3
"""How often the real program writes its preferences file.

The real `orvalis` runs on a virtual screen with a window manager (openbox) and
a fresh home folder. A first start (the licence accepted, the first convert
session window placed) stores what it needs; then the program is started again
and quit without the user changing anything, under strace, which records every
rename. The preferences file is written beside itself and renamed over the old
one, so each rename onto it is one write of the whole file. That second start
and quit find every value they store already stored, so they write the file no
time at all (it used to be rewritten for each value stored, fifteen times),
and the file is still the same file (inode) afterwards. A window moved by the
user in a third run is then stored: the file holds the new place after the
quit. Screenshots go to <screenshots>/PreferenceWrites-<step>.png.

    preference_writes.py --program build/test/Orvalis/Contents/MacOS/orvalis --screenshots build/screenshots
"""

import os
import plistlib
import re
import sys

# The drivers run from the source tree: no bytecode cache is left in it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Desktop, Failure, log, require_tools, run_driver  # noqa: E402
from end_to_end import LICENCE_TITLE, SESSION_WINDOW_TITLE  # noqa: E402

# A start and quit with nothing changed by the user: every value stored then
# (the program's location, the recent documents' category, the browser's
# columns and sort, the window's frame and pane sizes) is stored already.
WRITES_OF_AN_UNCHANGED_START = 0


class PreferenceWrites:
    def __init__(self, arguments):
        self.program_path = os.path.abspath(arguments.program)
        self.desktop = Desktop(os.path.abspath(arguments.screenshots))
        self.program = None

    def preferences_path(self):
        return os.path.join(self.desktop.xdg_folders()['XDG_CONFIG_HOME'], 'Orvalis', 'Orvalis.plist')

    def run(self):
        require_tools('strace')
        try:
            self.desktop.start()
            self.desktop.start_window_manager()
            self.desktop.make_fresh_home()
            self.program, window = self.desktop.start_as_new_user(self.program_path, LICENCE_TITLE,
                                                                  SESSION_WINDOW_TITLE)
            self.desktop.wait_until_framed(window)
            self.quit()
            self.unchanged_start()
            self.moved_window()
        finally:
            if self.program is not None and self.program.running():
                log('program output:\n' + self.program.output()[-4000:])
            self.desktop.stop()

    def unchanged_start(self):
        path = self.preferences_path()
        if not os.path.isfile(path):
            raise Failure('the first start stored no preferences file')
        inode = os.stat(path).st_ino
        trace = os.path.join(self.desktop.work, 'renames.trace')
        wrapper = os.path.join(self.desktop.work, 'orvalis-traced')
        with open(wrapper, 'w') as script:
            # A leak check cannot run in a traced process: it is off there.
            script.write('#!/bin/sh\n'
                         'ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"; export ASAN_OPTIONS\n'
                         f'exec strace -f -qq -o "{trace}" -e trace=rename,renameat,renameat2 "{self.program_path}"'
                         ' "$@"\n')
        os.chmod(wrapper, 0o755)
        self.program = self.desktop.start_program(wrapper)
        window = self.desktop.wait_for_window(SESSION_WINDOW_TITLE, self.program)
        if window is None:
            raise Failure('no convert session window showed at the second start')
        self.desktop.wait_until_framed(window)
        self.desktop.screenshot('PreferenceWrites-SecondStart')
        self.quit()
        with open(trace, 'rb') as source:
            lines = source.read().decode('utf-8', 'replace').splitlines()
        target = re.compile(r'rename(at2?)?\(.*"' + re.escape(path) + r'"')
        writes = [line for line in lines if target.search(line) and '= 0' in line]
        log(f'the second start and quit wrote the preferences file {len(writes)} times')
        if len(writes) > WRITES_OF_AN_UNCHANGED_START:
            raise Failure(f'a start and quit with nothing changed wrote the preferences file {len(writes)} times '
                          f'(expected {WRITES_OF_AN_UNCHANGED_START}):\n' + '\n'.join(writes[:20]))
        if os.stat(path).st_ino != inode:
            raise Failure('a start and quit with nothing changed replaced the preferences file')

    def moved_window(self):
        """A window the user moved is stored: the next start finds its new place."""
        self.program = self.desktop.start_program(self.program_path)
        window = self.desktop.wait_for_window(SESSION_WINDOW_TITLE, self.program)
        if window is None:
            raise Failure('no convert session window showed at the third start')
        self.desktop.wait_until_framed(window)
        with open(self.preferences_path(), 'rb') as source:
            before = plistlib.load(source)
        x, y, _, _ = self.desktop.frame(window)
        self.desktop.xdotool('windowmove', window, x + 40, y + 30)
        self.desktop.wait_until_framed(window)
        self.desktop.screenshot('PreferenceWrites-Moved')
        self.quit()
        with open(self.preferences_path(), 'rb') as source:
            after = plistlib.load(source)
        place = (after.get('convertWindowX'), after.get('convertWindowY'))
        if place == (before.get('convertWindowX'), before.get('convertWindowY')):
            raise Failure(f'the moved window\'s place was not stored: still {place}')

    def quit(self):
        windows = [w for w, _ in self.desktop.windows(SESSION_WINDOW_TITLE)]
        if not windows:
            raise Failure('the program has no window to quit from')
        self.program.quit(windows[-1])
        self.program = None


def main():
    run_driver(PreferenceWrites, __doc__)


if __name__ == '__main__':
    main()
