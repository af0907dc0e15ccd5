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
ends (it used to be written at every move of the pointer). In a fifth run,
traced too, the window's corner is dragged by the window manager's frame in
as many moves: the window's frame is stored once, when the user lets go (it
used to be written at nearly every move). In a sixth, the corner is dragged
and still held when the program is ended by SIGTERM: the new size is stored
all the same. Screenshots go to <screenshots>/PreferenceWrites-<step>.png.

    preference_writes.py --program build/test/Orvalis/Contents/MacOS/orvalis --screenshots build/screenshots
"""

import os
import plistlib
import re
import signal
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

# The drag of the window's bottom right corner: pressed just inside the
# corner of the window manager's frame (its resize grip), then many small
# moves right and down, each growing the window. The drag stores the frame
# once.
CORNER_INSIDE_THE_FRAME = 2
CORNER_DRAG_MOVES = 8
CORNER_DRAG_STEP = (6, 4)
WRITES_OF_A_CORNER_DRAG = 1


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
            self.dragged_corner()
            self.corner_held_at_a_signal()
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

    def drag_corner(self, window):
        """Presses the window's frame at its bottom right corner and drags it in small moves, each a turn of its
        own for the program as a user's hand makes them, without letting go. Returns the window's size (without
        its frame) that the drag gives it, once the window has it."""
        x, y, width, height = self.desktop.frame(window)
        _, _, client_width, client_height = self.desktop.geometry(window)
        corner_x = x + width - CORNER_INSIDE_THE_FRAME
        corner_y = y + height - CORNER_INSIDE_THE_FRAME
        self.desktop.xdotool('mousemove', corner_x, corner_y)
        time.sleep(0.2)
        self.desktop.xdotool('mousedown', 1)
        step_x, step_y = CORNER_DRAG_STEP
        for move in range(1, CORNER_DRAG_MOVES + 1):
            time.sleep(0.2)
            self.desktop.xdotool('mousemove', corner_x + move * step_x, corner_y + move * step_y)
        dragged = (client_width + CORNER_DRAG_MOVES * step_x, client_height + CORNER_DRAG_MOVES * step_y)
        deadline = time.monotonic() + 60
        while self.desktop.geometry(window)[2:] != dragged:
            if time.monotonic() > deadline:
                self.desktop.xdotool('mouseup', 1)
                raise Failure(f'the drag of the corner at ({corner_x}, {corner_y}) gave the window '
                              f'{self.desktop.geometry(window)[2:]}, not {dragged}')
            time.sleep(0.1)
        return dragged

    def stored_size(self):
        with open(self.preferences_path(), 'rb') as source:
            stored = plistlib.load(source)
        return stored.get('convertWindowWidth'), stored.get('convertWindowHeight')

    def dragged_corner(self):
        """A drag of the window's corner in many small moves stores the window's frame once, when the user lets
        go."""
        trace = self.start_traced('corner')
        window = self.desktop.wait_for_window(SESSION_WINDOW_TITLE, self.program)
        if window is None:
            raise Failure('no convert session window showed at the fifth start')
        self.desktop.wait_until_framed(window)
        dragged = self.drag_corner(window)
        self.desktop.screenshot('PreferenceWrites-CornerHeld')
        writes_while_held = self.preference_file_writes(trace)
        self.desktop.xdotool('mouseup', 1)
        self.desktop.wait_until_framed(window)
        self.desktop.screenshot('PreferenceWrites-CornerDragged')
        # The write after the release: the trace, read as the program runs,
        # has it once the file holds the new size.
        deadline = time.monotonic() + 60
        while self.stored_size() != dragged and time.monotonic() < deadline:
            time.sleep(0.1)
        writes = self.preference_file_writes(trace)
        self.quit()
        log(f'a drag of the window\'s corner in {CORNER_DRAG_MOVES} moves wrote the preferences file '
            f'{len(writes_while_held)} times while held and {len(writes)} times in all; the window is {dragged}, '
            f'stored {self.stored_size()}')
        if writes_while_held:
            raise Failure(f'the drag of the corner wrote the preferences file {len(writes_while_held)} times before '
                          'the user let go:\n' + '\n'.join(writes_while_held[:20]))
        if self.stored_size() != dragged:
            raise Failure(f'the window\'s dragged size {dragged} was not stored: {self.stored_size()}')
        if len(writes) != WRITES_OF_A_CORNER_DRAG:
            raise Failure(f'a drag of the corner wrote the preferences file {len(writes)} times '
                          f'(expected {WRITES_OF_A_CORNER_DRAG}):\n' + '\n'.join(writes[:20]))

    def corner_held_at_a_signal(self):
        """A drag of the corner still held when the program is ended by SIGTERM: the size it gave is stored."""
        self.program = self.desktop.start_program(self.program_path)
        window = self.desktop.wait_for_window(SESSION_WINDOW_TITLE, self.program)
        if window is None:
            raise Failure('no convert session window showed at the sixth start')
        self.desktop.wait_until_framed(window)
        try:
            dragged = self.drag_corner(window)
            self.desktop.screenshot('PreferenceWrites-CornerHeldAtASignal')
            self.program.process.send_signal(signal.SIGTERM)
            status = self.program.wait_for_exit()
        finally:
            self.desktop.xdotool('mouseup', 1)
        if status != -signal.SIGTERM:
            raise Failure(f'SIGTERM ended the program with status {status}:\n' + self.program.output()[-4000:])
        self.program.end()
        self.program = None
        log(f'SIGTERM during a drag of the corner: the window was {dragged}, stored {self.stored_size()}')
        if self.stored_size() != dragged:
            raise Failure(f'the size {dragged} of a drag held at SIGTERM was lost: stored {self.stored_size()}')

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
