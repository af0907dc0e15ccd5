#!/usr/bin/env python3
"""Where the real program's windows open under a window manager.

The real `orvalis` starts on a virtual screen with a window manager (openbox)
that frames and places windows as a desktop session's does, with a fresh home
folder; frames are read from the X server (xwininfo and the frame extents the
window manager publishes), title bar and borders included. A new user's first
convert session window opens wholly on the screen, and the About window in its
middle; a window moved by its title
bar reopens exactly where it was left; new windows cascade without leaving the
screen; and a stored place that no screen holds any more is brought back onto
the screen. Screenshots go to <screenshots>/WindowPlacement-<step>.png.

    window_placement.py --program build/test/Orvalis/Contents/MacOS/orvalis --screenshots build/screenshots
"""

import os
import plistlib
import sys
import time

# The drivers run from the source tree: no bytecode cache is left in it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Desktop, Failure, log, run_driver  # noqa: E402
from end_to_end import LICENCE_TITLE, SESSION_WINDOW_TITLE  # noqa: E402

# How many new convert windows the cascade opens: enough to pass the lower
# edge of the 1280 x 1024 screen with a 900 x 640 window in steps of 22.
CASCADED_WINDOWS = 18


class WindowPlacement:
    def __init__(self, arguments):
        self.program_path = os.path.abspath(arguments.program)
        self.desktop = Desktop(os.path.abspath(arguments.screenshots))
        self.program = None

    def run(self):
        try:
            self.desktop.start_for_new_user(self.program_path)
            window = self.first_start()
            self.check_on_screen(window, 'the first convert session window')
            self.desktop.screenshot('WindowPlacement-FirstWindow')
            self.about_window(window)
            left = self.move_by_title_bar(window, -180, 130)
            self.quit()
            window = self.start()
            if self.desktop.frame(window)[:2] != left[:2]:
                raise Failure(f'the window moved to {left[:2]} reopened at {self.desktop.frame(window)[:2]}')
            self.cascade(window)
            self.quit()
            self.store_frame_off_screen()
            window = self.start()
            self.check_on_screen(window, 'a window whose stored place no screen holds')
            self.desktop.screenshot('WindowPlacement-BroughtBack')
            self.quit()
        finally:
            if self.program is not None and self.program.running():
                log('program output:\n' + self.program.output()[-4000:])
            self.desktop.stop()

    def first_start(self):
        self.program, window = self.desktop.start_as_new_user(self.program_path, LICENCE_TITLE, SESSION_WINDOW_TITLE)
        self.desktop.wait_until_framed(window)
        return window

    def start(self):
        self.program = self.desktop.start_program(self.program_path)
        return self.session_window()

    def session_window(self):
        window = self.desktop.wait_for_window(SESSION_WINDOW_TITLE, self.program)
        if window is None:
            raise Failure('no convert session window showed')
        self.desktop.wait_until_framed(window)
        return window

    def check_on_screen(self, window, what):
        x, y, width, height = self.desktop.frame(window)
        if x < 0 or y < 0 or x + width > self.desktop.width or y + height > self.desktop.height:
            self.desktop.screenshot('WindowPlacement-Failure')
            raise Failure(f'{what} is not wholly on the {self.desktop.width} x {self.desktop.height} screen: its '
                          f'frame is {width} x {height} at {x}, {y}')
        return x, y, width, height

    def about_window(self, window):
        """The About window (the first item of the program's menu) opens in the middle of the screen."""
        known = self.desktop.program_windows(self.program)
        self.desktop.focus(window)
        # The menu bar's first title, then its first item.
        self.desktop.click(window, 25, 10)
        self.desktop.xdotool('key', 'Down')
        self.desktop.xdotool('key', 'Return')
        about = self.desktop.wait_for_new_window(self.program, known)
        if about is None:
            raise Failure('the program menu\'s first item showed no About window')
        self.desktop.wait_until_framed(about)
        x, y, width, height = self.check_on_screen(about, 'the About window')
        self.desktop.screenshot('WindowPlacement-About')
        off_centre = (abs(x + width // 2 - self.desktop.width // 2), abs(y + height // 2 - self.desktop.height // 2))
        if max(off_centre) > 30:
            raise Failure(f'the About window ({width} x {height} at {x}, {y}) is not in the middle of the screen')
        self.desktop.close_window(about)
        if not self.desktop.wait_for_window_to_go(about):
            raise Failure('the About window did not close')

    def move_by_title_bar(self, window, dx, dy):
        """Drags the window by its title bar, as a user moves it; returns its frame afterwards."""
        x, y, width, _ = self.desktop.frame(window)
        # The middle of the title bar: the frame's top extent.
        extents = self.desktop.xprop('-id', window, '_NET_FRAME_EXTENTS')
        top = int(extents.split('=', 1)[1].split(',')[2]) if '=' in extents else 0
        if top < 4:
            raise Failure(f'window {window} has no title bar to drag ({extents.strip()})')
        grab_x, grab_y = x + width // 2, y + top // 2
        self.desktop.xdotool('mousemove', grab_x, grab_y)
        self.desktop.xdotool('mousedown', 1)
        for step in range(1, 11):
            self.desktop.xdotool('mousemove', grab_x + dx * step // 10, grab_y + dy * step // 10)
            time.sleep(0.05)
        self.desktop.xdotool('mouseup', 1)
        frame = self.desktop.wait_until_framed(window)
        if frame[:2] != (x + dx, y + dy):
            raise Failure(f'dragging the title bar by {dx}, {dy} moved the window from {x}, {y} to {frame[:2]}')
        return frame

    def cascade(self, window):
        """New windows (Ctrl+N) cascade off each other and stay wholly on the screen."""
        origins = [self.desktop.frame(window)[:2]]
        front = window
        for index in range(CASCADED_WINDOWS):
            known = self.desktop.program_windows(self.program)
            self.desktop.keys(front, 'ctrl+n')
            new = self.desktop.wait_for_window(SESSION_WINDOW_TITLE, self.program, known=known)
            if new is None:
                raise Failure('Ctrl+N opened no new convert session window')
            # A new session's import panel opens at once: Escape closes it.
            panel = self.desktop.wait_for_new_window(self.program, known + [new], 10)
            if panel is not None:
                self.desktop.keys(panel, 'Escape')
                self.desktop.wait_for_window_to_go(panel)
            self.desktop.wait_until_framed(new)
            x, y, _, _ = self.check_on_screen(new, f'new convert window {index + 1}')
            if (x, y) in origins:
                raise Failure(f'new convert window {index + 1} opened exactly on another one, at {x}, {y}')
            origins.append((x, y))
            front = new
        self.desktop.screenshot('WindowPlacement-Cascade')

    def quit(self):
        windows = [w for w, _ in self.desktop.windows(SESSION_WINDOW_TITLE)]
        if not windows:
            raise Failure('the program has no window to quit from')
        self.program.quit(windows[-1])
        self.program = None

    def store_frame_off_screen(self):
        """Stores a place that no screen holds, as a screen unplugged since would leave it."""
        path = os.path.join(self.desktop.xdg_folders()['XDG_CONFIG_HOME'], 'Orvalis', 'Orvalis.plist')
        with open(path, 'rb') as source:
            preferences = plistlib.load(source)
        if 'convertWindowX' not in preferences:
            raise Failure('the convert window stored no place: ' + ', '.join(sorted(preferences)))
        preferences['convertWindowX'] = 3000.0
        preferences['convertWindowY'] = 2500.0
        with open(path, 'wb') as target:
            plistlib.dump(preferences, target)


def main():
    run_driver(WindowPlacement, __doc__)


if __name__ == '__main__':
    main()
