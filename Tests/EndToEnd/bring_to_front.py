#!/usr/bin/env python3
"""A rapid convert requested while another program is in front brings the program to the front.

The real `orvalis` starts on a virtual screen with a window manager (openbox)
and a fresh home folder; its convert session window shows. Another program's
window (xmessage) is then clicked, so that it is the active window, and a
second `orvalis --rapid-convert <file>` hands its request to the running one
and ends, as a user's command in a terminal or a file manager's action does.
The running program must come to the front: one of its windows becomes the
active window of the desktop (_NET_ACTIVE_WINDOW, read with xdotool
getactivewindow), and once the job's window has gone when the conversion is
done, its convert session window is the active one, above the other
program's window (_NET_CLIENT_LIST_STACKING), rather than the focus falling
back to the other program. Screenshots go to
<screenshots>/BringToFront-<step>.png.

    bring_to_front.py --program build/test/Orvalis/Contents/MacOS/orvalis --screenshots build/screenshots
"""

import os
import subprocess
import sys
import time

# The drivers run from the source tree: no bytecode cache is left in it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import WAIT_SECONDS, Desktop, Failure, log, require_tools, run_driver  # noqa: E402
from end_to_end import LICENCE_TITLE, SESSION_WINDOW_TITLE  # noqa: E402

OTHER_PROGRAM_TITLE = r'^Another Program$'


class BringToFront:
    def __init__(self, arguments):
        self.program_path = os.path.abspath(arguments.program)
        self.desktop = Desktop(os.path.abspath(arguments.screenshots))
        self.program = None
        self.other = None

    def run(self):
        require_tools('sox', 'xmessage')
        try:
            self.desktop.start_for_new_user(self.program_path)
            session_window = self.start()
            other_window = self.another_program_in_front()
            source = self.make_source()
            before = set(os.listdir(self.desktop.desktop_folder()))
            self.request_rapid_convert(source)
            self.wait_for_output(before)
            self.check_front_after_the_job(session_window, other_window)
            self.quit(session_window)
        finally:
            if self.program is not None and self.program.running():
                log('program output:\n' + self.program.output()[-4000:])
            if self.other is not None:
                self.desktop._stop_process(self.other)
            self.desktop.stop()

    def start(self):
        self.program = self.desktop.start_program(self.program_path)
        licence = self.desktop.wait_for_window(LICENCE_TITLE, self.program)
        if licence is None:
            raise Failure('the licence agreement did not show')
        self.desktop.keys(licence, 'Return')
        window = self.desktop.wait_for_window(SESSION_WINDOW_TITLE, self.program)
        if window is None:
            raise Failure('no convert session window showed')
        self.desktop.close_import_panel(self.program, window)
        return window

    def active_window(self):
        output = self.desktop.xdotool('getactivewindow', check=False).strip()
        return int(output) if output.isdigit() else None

    def another_program_in_front(self):
        """Starts xmessage and clicks into it, as a user who turned to another program."""
        self.other = subprocess.Popen(['xmessage', '-title', 'Another Program', '-geometry', '+600+500',
                                       'Another program, in front'], env=self.desktop.environment(),
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = self.desktop.wait_for_window(OTHER_PROGRAM_TITLE)
        if window is None:
            raise Failure('xmessage showed no window')
        deadline = time.monotonic() + WAIT_SECONDS
        while self.active_window() != window and time.monotonic() < deadline:
            self.desktop.click(window, 10, 10)
            time.sleep(0.3)
        if self.active_window() != window:
            raise Failure('a click into the other program did not make it the active window')
        self.desktop.screenshot('BringToFront-AnotherProgramInFront')
        return window

    def make_source(self):
        source = os.path.join(self.desktop.work, 'tone.wav')
        subprocess.run(['sox', '-n', '-r', '22050', '-c', '1', '-b', '16', source, 'synth', '0.2', 'sine', '440'],
                       check=True)
        return source

    def request_rapid_convert(self, source):
        """The second orvalis hands the request over and ends; one of the running program's windows becomes the
        active window while the job runs."""
        request = self.desktop.start_program(self.program_path, ['--rapid-convert', source], 'orvalis-rapid')
        seen = None
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            active = self.active_window()
            if active is not None and active in self.desktop.program_windows(self.program):
                seen = active
                break
            time.sleep(0.05)
        status = request.wait_for_exit()
        if status != 0:
            raise Failure(f'orvalis --rapid-convert ended with status {status}:\n' + request.output())
        if seen is None:
            self.desktop.screenshot('BringToFront-Failure')
            raise Failure('no window of the running program became the active window after the rapid convert '
                          f'request (the active window stayed {self.active_window()})')
        log(f'window {seen} of the program became the active window')

    def wait_for_output(self, before):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            new = set(os.listdir(self.desktop.desktop_folder())) - before
            if any(name.startswith('tone.') and not name.startswith('.') for name in new):
                return
            time.sleep(0.2)
        raise Failure('the rapid convert wrote no output to the Desktop folder')

    def stacking(self):
        output = self.desktop.xprop('-root', '_NET_CLIENT_LIST_STACKING')
        if '#' not in output:
            return []
        return [int(part.strip(), 16) for part in output.split('#', 1)[1].split(',') if part.strip()]

    def check_front_after_the_job(self, session_window, other_window):
        """Once the job's window has gone, the session window is the active one, above the other program's."""
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            if len(self.desktop.program_windows(self.program)) == 1 and self.active_window() is not None:
                break
            time.sleep(0.2)
        # The window manager settles the focus after the job's window has gone.
        time.sleep(1.0)
        self.desktop.screenshot('BringToFront-AfterTheJob')
        active = self.active_window()
        if active != session_window:
            raise Failure(f'after the rapid convert the active window is {active} '
                          f'({"the other program" if active == other_window else "not the session window"}), '
                          f'not the convert session window {session_window}')
        order = self.stacking()
        if session_window in order and other_window in order and order.index(session_window) < order.index(
                other_window):
            raise Failure('the convert session window stayed below the other program\'s window')

    def quit(self, window):
        self.program.quit(window)
        self.program = None


def main():
    run_driver(BringToFront, __doc__)


if __name__ == '__main__':
    main()
