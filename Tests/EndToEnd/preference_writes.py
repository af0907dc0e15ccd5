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
quit. In a fourth run, traced again, the divider above the settings pane is
dragged in many small moves: the pane's height is stored once, when the drag
ends (it used to be written at every move of the pointer). Screenshots go to
<screenshots>/PreferenceWrites-<step>.png.

    preference_writes.py --program build/test/Orvalis/Contents/MacOS/orvalis --screenshots build/screenshots
"""

import os
import plistlib
import re
import sys
import time

# The drivers run from the source tree: no bytecode cache is left in it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Desktop, Failure, log, require_tools, run_driver  # noqa: E402
from end_to_end import LICENCE_TITLE, SESSION_WINDOW_TITLE  # noqa: E402

# A start and quit with nothing changed by the user: every value stored then
# (the program's location, the recent documents' category, the browser's
# columns and sort, the window's frame and pane sizes) is stored already.
WRITES_OF_AN_UNCHANGED_START = 0

# The divider between the file list and the settings pane in a new user's
# convert window (900 x 640), from the window's top left corner, and the drag
# made of it: many small moves down, then let go.
DIVIDER_IN_A_NEW_WINDOW = (448, 168)
DIVIDER_DRAG_MOVES = 8
DIVIDER_DRAG_STEP = 6
# That start, drag and quit store the pane's height, once.
WRITES_OF_A_DIVIDER_DRAG = 1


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
            self.dragged_divider()
        finally:
            if self.program is not None and self.program.running():
                log('program output:\n' + self.program.output()[-4000:])
            self.desktop.stop()

    def start_traced(self, name):
        """Starts the program under strace, which records its renames into the returned file."""
        trace = os.path.join(self.desktop.work, name + '.trace')
        wrapper = os.path.join(self.desktop.work, 'orvalis-traced-' + name)
        with open(wrapper, 'w') as script:
            # A leak check cannot run in a traced process: it is off there.
            script.write('#!/bin/sh\n'
                         'ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"; export ASAN_OPTIONS\n'
                         f'exec strace -f -qq -o "{trace}" -e trace=rename,renameat,renameat2 "{self.program_path}"'
                         ' "$@"\n')
        os.chmod(wrapper, 0o755)
        self.program = self.desktop.start_program(wrapper)
        return trace

    def preference_file_writes(self, trace):
        """The renames onto the preferences file that the trace recorded: each one a write of the whole file."""
        with open(trace, 'rb') as source:
            lines = source.read().decode('utf-8', 'replace').splitlines()
        target = re.compile(r'rename(at2?)?\(.*"' + re.escape(self.preferences_path()) + r'"')
        return [line for line in lines if target.search(line) and '= 0' in line]

    def unchanged_start(self):
        path = self.preferences_path()
        if not os.path.isfile(path):
            raise Failure('the first start stored no preferences file')
        inode = os.stat(path).st_ino
        trace = self.start_traced('renames')
        window = self.desktop.wait_for_window(SESSION_WINDOW_TITLE, self.program)
        if window is None:
            raise Failure('no convert session window showed at the second start')
        self.desktop.wait_until_framed(window)
        self.desktop.screenshot('PreferenceWrites-SecondStart')
        self.quit()
        writes = self.preference_file_writes(trace)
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

    def dragged_divider(self):
        """A drag of the divider in many small moves stores the settings pane's height once, when it ends."""
        trace = self.start_traced('divider')
        window = self.desktop.wait_for_window(SESSION_WINDOW_TITLE, self.program)
        if window is None:
            raise Failure('no convert session window showed at the fourth start')
        self.desktop.wait_until_framed(window)
        self.desktop.focus(window)
        x, y = DIVIDER_IN_A_NEW_WINDOW
        self.desktop.xdotool('mousemove', '--window', window, x, y)
        time.sleep(0.2)
        self.desktop.xdotool('mousedown', 1)
        # Each move a turn of its own for the program, as a user's hand makes
        # them.
        for move in range(1, DIVIDER_DRAG_MOVES + 1):
            time.sleep(0.2)
            self.desktop.xdotool('mousemove', '--window', window, x, y + move * DIVIDER_DRAG_STEP)
        time.sleep(0.2)
        self.desktop.xdotool('mouseup', 1)
        time.sleep(0.5)
        self.desktop.screenshot('PreferenceWrites-DividerDragged')
        self.quit()
        with open(self.preferences_path(), 'rb') as source:
            stored = plistlib.load(source)
        if 'convertWindowHSeparatorPos' not in stored:
            raise Failure(f'the drag at {DIVIDER_IN_A_NEW_WINDOW} moved no divider: no pane height was stored')
        writes = self.preference_file_writes(trace)
        log(f'a start, a drag of the divider in {DIVIDER_DRAG_MOVES} moves and a quit wrote the preferences file '
            f'{len(writes)} times; the pane is {stored["convertWindowHSeparatorPos"]} high')
        if len(writes) != WRITES_OF_A_DIVIDER_DRAG:
            raise Failure(f'a drag of the divider wrote the preferences file {len(writes)} times '
                          f'(expected {WRITES_OF_A_DIVIDER_DRAG}):\n' + '\n'.join(writes[:20]))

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
