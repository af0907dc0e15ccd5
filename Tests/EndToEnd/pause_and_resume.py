#!/usr/bin/env python3
"""Pause and Resume of a long conversion, clicked as a user clicks them.

The real `orvalis` starts on a virtual screen with a window manager (openbox)
and a fresh home folder. A few minutes of audio made by sox are imported into
the convert session window and converted with a new user's settings; while
the output is written, a real click (xdotool) on the processing sheet's Pause
button must hold it: the unfinished output keeps its size for a few seconds.
A click on Resume finishes it, and the output must hold exactly the source's
samples (sox reads both). A second run, paused, is ended by quitting: the
program asks, stops, and leaves no unfinished output. Screenshots go to
<screenshots>/PauseAndResume-<step>.png.

The clicks land where the sheet's layout puts its buttons (PAUSE_BUTTON_FROM_*:
Pause, and Resume in its place, left of Stop at the sheet's bottom right).

    pause_and_resume.py --program build/test/Orvalis/Contents/MacOS/orvalis --screenshots build/screenshots
"""

import os
import subprocess
import sys
import time

# The drivers run from the source tree: no bytecode cache is left in it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import WAIT_SECONDS, Desktop, Failure, log, require_tools, run_driver  # noqa: E402
from end_to_end import (CONVERT_BUTTON_FROM_BOTTOM, CONVERT_BUTTON_FROM_RIGHT, LICENCE_TITLE,  # noqa: E402
                        SESSION_WINDOW_TITLE)

# The source: long enough that its conversion is still running when the
# click lands, on an idle machine too (there, a conversion of 240 s of audio
# with the source in the page cache ended before Pause could be clicked).
SOURCE_SECONDS = 1200
SOURCE_NAME = 'long.wav'

# Where the processing sheet's Pause button (and Resume, which takes its
# place) is, from the sheet's bottom right corner: the layout's margins (20
# right, 16 bottom), then Stop (80 wide), a spacing of 6 and half of Pause.
PAUSE_BUTTON_FROM_RIGHT = 146
PAUSE_BUTTON_FROM_BOTTOM = 31
# Where the save question's Don't Save button, the last of its row, is from
# the question's bottom right corner (as its screenshot shows it).
DONT_SAVE_BUTTON_FROM_RIGHT = 58
DONT_SAVE_BUTTON_FROM_BOTTOM = 24

# How long the paused output is watched.
HELD_SECONDS = 3


class PauseAndResume:
    def __init__(self, arguments):
        self.program_path = os.path.abspath(arguments.program)
        self.desktop = Desktop(os.path.abspath(arguments.screenshots))
        self.program = None
        self.source = None

    def run(self):
        require_tools('sox', 'ffprobe', 'xdotool')
        try:
            self.desktop.start_for_new_user(self.program_path)
            self.make_source()
            window = self.first_start()
            self.import_source(window)
            sheet, unfinished = self.start_conversion(window)
            self.pause_holds(sheet, unfinished, 'PauseAndResume-Paused')
            self.resume_and_judge(sheet, unfinished)
            self.quit_while_paused(window)
        except Failure:
            if self.program is not None:
                log('program output:\n' + self.program.output()[-4000:])
                log('last log messages:\n' + '\n'.join(self.desktop.log_messages()[-30:]))
            try:
                self.desktop.screenshot('PauseAndResume-Failure')
            except Failure:
                pass
            raise
        finally:
            self.desktop.stop()

    def make_source(self):
        folder = os.path.join(self.desktop.work, 'Long')
        os.makedirs(folder)
        self.source = os.path.join(folder, SOURCE_NAME)
        result = subprocess.run(['sox', '-n', '-r', '44100', '-c', '2', '-b', '16', self.source, 'synth',
                                 str(SOURCE_SECONDS), 'sine', '440', 'sine', '660'],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if result.returncode != 0:
            raise Failure('sox could not make the source: ' + result.stderr.decode().strip())

    def first_start(self):
        """A new user's start: the licence accepted with Return, then the convert session window."""
        self.program, window = self.desktop.start_as_new_user(self.program_path, LICENCE_TITLE, SESSION_WINDOW_TITLE)
        return window

    def import_source(self, window):
        """The source handed to the running program (orvalis --import); waits until the import has ended."""
        request = self.desktop.start_program(self.program_path, ['--import', self.source], 'orvalis-import')
        if request.wait_for_exit() != 0:
            raise Failure('orvalis --import did not hand the file to the running program:\n' + request.output())
        if self.desktop.wait_for_log_message(lambda m: 'import finished: 1 assets added' in m, self.program) is None:
            raise Failure('the import of the source did not end')
        self.desktop.screenshot('PauseAndResume-Imported')

    def unfinished_outputs(self):
        folder = self.desktop.desktop_folder()
        return [os.path.join(folder, name) for name in sorted(os.listdir(folder)) if name.endswith('.unfinished')]

    def start_conversion(self, window):
        """Clicks Convert and waits until the output is being written; returns the processing sheet and the
        unfinished output."""
        known = self.desktop.program_windows(self.program)
        _, _, width, height = self.desktop.geometry(window)
        self.desktop.focus(window)
        self.desktop.click(window, width - CONVERT_BUTTON_FROM_RIGHT, height - CONVERT_BUTTON_FROM_BOTTOM)
        sheet = self.desktop.wait_for_new_window(self.program, known)
        if sheet is None:
            raise Failure('Convert showed no processing sheet')
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            outputs = self.unfinished_outputs()
            if outputs and os.path.getsize(outputs[0]) > 0:
                return sheet, outputs[0]
            time.sleep(0.1)
        raise Failure('no unfinished output was written on the Desktop: '
                      + ', '.join(os.listdir(self.desktop.desktop_folder())))

    def click_pause_or_resume(self, sheet):
        _, _, width, height = self.desktop.geometry(sheet)
        self.desktop.click(sheet, width - PAUSE_BUTTON_FROM_RIGHT, height - PAUSE_BUTTON_FROM_BOTTOM)

    def pause_holds(self, sheet, unfinished, screenshot):
        """Pause clicked: the unfinished output keeps its size while the program stays responsive."""
        self.click_pause_or_resume(sheet)
        # A write under way when the click came may still land.
        time.sleep(0.5)
        if not os.path.exists(unfinished):
            raise Failure('the conversion ended before Pause was clicked: make the source longer')
        size = os.path.getsize(unfinished)
        time.sleep(HELD_SECONDS)
        self.desktop.screenshot(screenshot)
        if not os.path.exists(unfinished):
            raise Failure('the paused conversion went on to its end')
        if os.path.getsize(unfinished) != size:
            raise Failure(f'the unfinished output grew from {size} to {os.path.getsize(unfinished)} bytes in '
                          f'{HELD_SECONDS} s after Pause')
        if not self.program.running():
            raise Failure('the program ended while paused')

    def resume_and_judge(self, sheet, unfinished):
        """Resume clicked: the output is finished and holds the source's samples."""
        self.click_pause_or_resume(sheet)
        final = os.path.join(os.path.dirname(unfinished), os.path.basename(unfinished)[1:-len('.unfinished')])
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline and not os.path.exists(final):
            time.sleep(0.2)
        if not os.path.exists(final):
            raise Failure(f'{final} was not finished after Resume')
        if not self.desktop.wait_for_window_to_go(sheet):
            raise Failure('the processing sheet stayed after the conversion')
        self.desktop.screenshot('PauseAndResume-Resumed')
        if self.samples(final) != self.samples(self.source):
            raise Failure(f'{final} does not hold the source\'s samples')
        self.output = final

    def samples(self, path):
        """The file's samples as sox decodes them: 16-bit stereo at 44.1 kHz, raw, without dither."""
        result = subprocess.run(['sox', '-D', path, '-t', 'raw', '-e', 'signed-integer', '-b', '16', '-c', '2', '-r',
                                 '44100', '-'], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if result.returncode != 0:
            raise Failure(f'sox cannot read {path}: {result.stderr.decode().strip()}')
        return result.stdout

    def quit_while_paused(self, window):
        """A second run paused, then Ctrl+Q: the program asks, stops the conversion, removes its unfinished output
        and ends."""
        os.remove(self.output)
        sheet, unfinished = self.start_conversion(window)
        self.pause_holds(sheet, unfinished, 'PauseAndResume-PausedAgain')
        known = self.desktop.program_windows(self.program)
        self.desktop.keys(window, 'ctrl+q')
        question = self.desktop.wait_for_new_window(self.program, known)
        if question is None:
            raise Failure('Ctrl+Q while converting asked nothing')
        self.desktop.screenshot('PauseAndResume-QuitQuestion')
        # Return chooses the default button, Stop and Quit.
        known = self.desktop.program_windows(self.program)
        self.desktop.keys(question, 'Return')
        # The session was never saved, so quitting then asks about it, as it
        # does without a conversion: Don't Save.
        save_question = self.desktop.wait_for_new_window(self.program, known)
        if save_question is None:
            raise Failure('Stop and Quit did not go on to the unsaved session')
        self.desktop.screenshot('PauseAndResume-SaveQuestion')
        width, height = self.desktop.geometry(save_question)[2:4]
        self.desktop.click(save_question, width - DONT_SAVE_BUTTON_FROM_RIGHT, height - DONT_SAVE_BUTTON_FROM_BOTTOM)
        status = self.program.wait_for_exit()
        if status is None:
            raise Failure('the program did not end after Stop and Quit')
        if status != 0:
            raise Failure(f'the program ended with status {status}')
        if self.unfinished_outputs():
            raise Failure('the unfinished output stayed after Stop and Quit: ' + ', '.join(self.unfinished_outputs()))
        self.program.end()
        self.program = None


def main():
    run_driver(PauseAndResume, __doc__)


if __name__ == '__main__':
    main()
