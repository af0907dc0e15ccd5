#!/usr/bin/env python3
"""The Preferences window shows every time Ctrl+, asks for it, under a window manager.

The real `orvalis` starts on a virtual screen with a window manager (openbox)
and a fresh home folder. Ctrl+, is pressed in the convert session window
while the program's main loop turns, and the Preferences window must show:
mapped, framed by the window manager (its WM_STATE Normal), and the active
window, in front of the session window. It is closed again, with
Escape or with its title bar's close button in turn, and the shortcut is
pressed again, many times in a row: a window that the window manager lost
while the program showed it would leave the program waiting behind a window
nobody can see, every window ignoring clicks and keys. Finally Ctrl+Q ends
the program. Screenshots go to <screenshots>/PreferencesWindow-<step>.png.

    preferences_window.py --program build/test/Orvalis/Contents/MacOS/orvalis --screenshots build/screenshots
"""

import os
import subprocess
import sys
import time

# The drivers run from the source tree: no bytecode cache is left in it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import WAIT_SECONDS, Desktop, Failure, log, run_driver  # noqa: E402
from end_to_end import LICENCE_TITLE, SESSION_WINDOW_TITLE  # noqa: E402

PREFERENCES_TITLE = r'^Preferences$'
# How many times the window is opened and closed: the lost window came about
# once in forty opens on average (after 1 to 70 opens), so this many make its
# return all but certain to be seen.
CYCLES = 250
# How long a shown window may take to be framed on a loaded machine; a lost
# one never is.
SHOW_SECONDS = 30


class PreferencesWindow:
    def __init__(self, arguments):
        self.program_path = os.path.abspath(arguments.program)
        self.desktop = Desktop(os.path.abspath(arguments.screenshots))
        self.program = None

    def run(self):
        try:
            self.desktop.start_for_new_user(self.program_path)
            self.program, window = self.desktop.start_as_new_user(self.program_path, LICENCE_TITLE,
                                                                  SESSION_WINDOW_TITLE)
            self.wait_until_managed(window, 'the convert session window')
            self.desktop.focus(window)
            for cycle in range(1, CYCLES + 1):
                self.open_and_close(window, cycle)
            self.quit(window)
        except Failure:
            if self.program is not None:
                log('program output:\n' + self.program.output()[-4000:])
            try:
                self.desktop.screenshot('PreferencesWindow-Failure')
            except Failure:
                pass
            raise
        finally:
            self.desktop.stop()

    @staticmethod
    def poll(predicate, seconds):
        """Asks predicate() again and again until it answers something true, which is returned; None when it did
        not in that many seconds."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            answer = predicate()
            if answer:
                return answer
            time.sleep(0.05)
        return None

    def window_state(self, window):
        """The window manager's state of the window (WM_STATE): 'Normal', 'Iconic', or '' when it manages none."""
        for line in self.desktop.xprop('-id', window, 'WM_STATE').splitlines():
            if 'window state:' in line:
                return line.split(':', 1)[1].strip()
        return ''

    def wait_until_managed(self, window, what, seconds=WAIT_SECONDS):
        """Waits until the window manager frames the window and counts it as shown (WM_STATE Normal)."""
        if not self.poll(lambda: self.window_state(window) == 'Normal'
                         and '=' in self.desktop.xprop('-id', window, '_NET_FRAME_EXTENTS'), seconds):
            raise Failure(f'{what} (window {window}) was not framed by the window manager')

    def wait_until_active(self, window, what):
        """Waits until the window is the active one, which takes the keys a user types."""
        if not self.poll(lambda: self.desktop.xdotool('getactivewindow', check=False).strip() == str(window),
                         SHOW_SECONDS):
            raise Failure(f'{what} (window {window}) did not become the active window')

    def shown_preferences_window(self):
        """The Preferences window the X server shows (mapped, viewable); None while there is none."""
        found = self.desktop.xdotool('search', '--onlyvisible', '--name', PREFERENCES_TITLE, check=False).split()
        return int(found[0]) if found else None

    def describe_lost_windows(self):
        """What the X server and the window manager say of every Preferences window, shown or not."""
        found = self.desktop.xdotool('search', '--name', PREFERENCES_TITLE, check=False).split()
        lines = []
        for window in found:
            info = subprocess.run(['xwininfo', '-id', window], env=self.desktop.environment(),
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE).stdout.decode('utf-8', 'replace')
            map_state = next((line.strip() for line in info.splitlines() if 'Map State' in line), 'no map state')
            lines.append(f'window {window}: {map_state}, WM_STATE {self.window_state(window) or "none"}')
        return '; '.join(lines) or 'no Preferences window exists'

    def open_and_close(self, window, cycle):
        """Ctrl+, typed into the session window shows the Preferences window as the active window; Escape or its
        close button (in turn) closes it again and gives the session window back the keys. The keys go to
        whichever window the window manager made active, as a user's do, as soon as it is active."""
        self.wait_until_active(window, f'the session window before open {cycle}')
        self.desktop.xdotool('key', '--clearmodifiers', 'ctrl+comma')
        preferences = self.poll(self.shown_preferences_window, SHOW_SECONDS)
        if preferences is None:
            raise Failure(f'open {cycle} of {CYCLES}: Ctrl+, showed no Preferences window ('
                          f'{self.describe_lost_windows()}); the program still runs: {self.program.running()}')
        self.wait_until_managed(preferences, f'the Preferences window of open {cycle}', SHOW_SECONDS)
        self.wait_until_active(preferences, f'the Preferences window of open {cycle}')
        if cycle == 1:
            self.desktop.screenshot('PreferencesWindow-Shown')
        if cycle % 2:
            self.desktop.xdotool('key', '--clearmodifiers', 'Escape')
        else:
            self.desktop.close_window(preferences)
        if not self.poll(lambda: self.shown_preferences_window() is None, SHOW_SECONDS):
            raise Failure(f'open {cycle} of {CYCLES}: the Preferences window did not close')

    def quit(self, window):
        self.program.quit(window)
        self.program = None


def main():
    run_driver(PreferencesWindow, __doc__)


if __name__ == '__main__':
    main()
