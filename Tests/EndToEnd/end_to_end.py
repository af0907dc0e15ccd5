#!/usr/bin/env python3
"""The whole program, end to end, as a user runs it.

The real `orvalis` starts on a virtual screen with a fresh home folder and is
driven through real key presses and clicks (xdotool) and its command line;
a screenshot of each step goes to <screenshots>/EndToEnd-<step>.png and the
files it writes are judged by ffprobe (and flac -t for FLAC).

The steps run in a user's order: the licence, quit and restart, a new
convert session, a folder imported, FLAC and a preset chosen in the settings
view, Convert, the session saved and reopened, a rapid conversion and a
droplet; then a file type's settings window opened and cancelled, and for
FLAC, MP3, Ogg Vorbis, AAC and AAC Low Delay (chosen in the codec list) in
turn one setting changed in the codec's settings window and every file
converted with it, each output judged by a tool that shows the setting
(metaflac's block sizes, ffprobe's bit rate, profile and frame sizes,
ogginfo's nominal bit rate). A step that cannot run because one before it made nothing (no
session window, nothing imported) says so and is skipped. The test fails when
a step does not do what a user expects; it is skipped as a whole only when
Xvfb cannot start. Outputs go to the Desktop folder of the fresh home, the
settings' destination for a new user.

The clicks land where the windows' layouts put their controls in a new
user's 900 x 640 convert window (CONVERT_BUTTON_FROM_*, SETTINGS_VIEW) and in
the settings windows (CODEC_SETTINGS, CANCEL_BUTTON_FROM_*); a change of those
layouts moves them.

    end_to_end.py --program build/test/Orvalis/Contents/MacOS/orvalis \\
        --fixtures Tests/Fixtures/EndToEnd/Import --screenshots build/screenshots
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import time

# The drivers run from the source tree: no bytecode cache is left in it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import (WAIT_SECONDS, Desktop, Failure, log, require_tools,  # noqa: E402
                             run_main)

# Titles as the windows set them (X's WM_NAME, without the program's name
# that Qt adds to the title a window manager shows).
LICENCE_TITLE = r'^Orvalis Licence Agreement$'
LOG_WINDOW_TITLE = r'^Log$'
SESSION_WINDOW_TITLE = r'^Untitled$'
SESSION_NAME = 'End To End'

# The audio files of the fixture folder and what ffprobe reads in each; the
# damaged file and the text file are not audio and give no output.
AUDIO_FIXTURES = ['wave-440.wav', 'aiff-550.aiff', 'flac-660.flac', 'mp3-770.mp3', 'm4a-880.m4a', 'ogg-990.ogg']
NOT_AUDIO_FIXTURES = ['damaged.wav', 'notes.txt']

# Where the convert window's Convert button is, from its bottom right corner
# (its layout keeps it there at any window size).
CONVERT_BUTTON_FROM_RIGHT = 50
CONVERT_BUTTON_FROM_BOTTOM = 47

# Where the settings view's controls are in a new convert window (900 x 640,
# its layout as a new user has it), from the window's top left corner: the
# bottom pane's Convert tab, and once it shows, the preset pop-up, the preset
# actions (Presets) and the Audio tab's file type.
SETTINGS_VIEW = {
    'convert tab': (88, 192),
    'preset': (448, 225),
    'presets action': (734, 225),
    'file type': (448, 287),
    'file type settings': (734, 287),
    'codec': (448, 315),
    'codec settings': (734, 315),
}
PRESET_NAME = 'End To End FLAC'

# Where the settings windows' Cancel button is, from their bottom right corner
# (beside OK, which Return presses).
CANCEL_BUTTON_FROM_RIGHT = 151
CANCEL_BUTTON_FROM_BOTTOM = 31

# The codecs' settings windows, each opened with the Settings… button beside
# the settings view's codec and changed with real clicks and keys: the file
# type typed into its list (its codec is the type's default: AAC Low
# Complexity for MPEG 4 Audio) and, where another codec of the type is wanted,
# the codec typed into the codec list (enough of its name to tell it from the
# others), the window's title, and the changes, each a click on a control (from the
# window's top left corner, where its layout puts it) and the keys pressed
# then. A control that opens a list (a pop-up) is clicked, the keys choose in
# the list; a slider takes Home and End. Return confirms the window with its
# default button, OK. Each output is judged by judge_<name>.
CODEC_SETTINGS = [
    {'name': 'FLAC', 'file type': 'FLAC', 'title': r'^FLAC Encoder Settings$',
     'codec name': 'flac',
     # The compression level slider to its lowest, 0: blocks of 1152 samples
     # instead of the default level's 4608.
     'changes': [('slider', (200, 25), ['Home'])]},
    {'name': 'MP3', 'file type': 'MP3', 'title': r'^MP3 Encoder Settings$', 'codec name': 'mp3',
     # Encoding: Constant bit rate (the list's first entry); Bit rate: its
     # last entry, 320 kbps.
     'changes': [('list', (155, 30), ['Home', 'Return']), ('list', (130, 91), ['End', 'Return'])]},
    {'name': 'Vorbis', 'file type': 'Ogg', 'title': r'^Vorbis Encoder Settings$',
     'codec name': 'vorbis',
     # The quality slider, below the average bit rates the window offers
     # for the sources' 44.1 kHz, to its best.
     'changes': [('slider', (150, 177), ['End'])]},
    {'name': 'AAC', 'file type': 'MPEG', 'title': r'^AAC Encoder Settings$', 'codec name': 'aac',
     # Bit rate mode: Constant (the first entry); Target Bit Rate: 96 kbps,
     # the one entry whose label begins with a 9, found by typing it.
     'changes': [('list', (190, 30), ['Home', 'Return']), ('list', (258, 62), ['9', 'Return'])]},
    {'name': 'AACLowDelay', 'file type': 'MPEG', 'codec': 'AAC Low De',
     'title': r'^AAC Low Delay Encoder Settings$', 'codec name': 'aac',
     # The same window as AAC Low Complexity's, with the low-delay encoder's
     # rates: Constant, then 96 kbps.
     'changes': [('list', (190, 30), ['Home', 'Return']), ('list', (258, 62), ['9', 'Return'])]},
]
AAC_BIT_RATE = 96000
DROPLET_NAME = 'End To End Droplet'


class StepSkipped(Exception):
    """The window or the result a step needs is not there yet."""


class EndToEnd:
    def __init__(self, arguments):
        self.program_path = os.path.abspath(arguments.program)
        self.fixtures = os.path.abspath(arguments.fixtures)
        self.desktop = Desktop(os.path.abspath(arguments.screenshots))
        self.program = None
        self.results = []
        # What the steps made, for the steps after them.
        self.import_folder = None
        self.session_window = None
        self.session_document = None
        self.outputs = []
        # The codec the settings view was set to write (None: not chosen).
        self.expected_codec = None
        # The list or menu the last click in the settings view opened.
        self.popup = None
        # Where the outputs of the conversions before the last were moved.
        self.set_aside = None

    # -- running the steps ----------------------------------------------------

    def run(self):
        require_tools('ffprobe', 'flac', 'metaflac', 'ogginfo')
        try:
            self.desktop.start()
            self.desktop.put_on_path(self.program_path)
            for step in (self.step_first_start, self.step_quit, self.step_restart, self.step_new_convert_session,
                         self.step_import_folder, self.step_choose_format_and_preset, self.step_process,
                         self.step_save_quit_and_reopen, self.step_rapid_convert, self.step_droplet,
                         self.step_file_type_settings,
                         *[self.codec_settings_step(entry) for entry in CODEC_SETTINGS],
                         self.step_save_settings, self.step_last_quit):
                name = step.__name__[len('step_'):]
                log(f'--- {name}')
                try:
                    step()
                    self.results.append((name, 'passed', ''))
                    log(f'passed: {name}')
                except StepSkipped as reason:
                    self.results.append((name, 'skipped', str(reason)))
                    log(f'skipped: {name}: {reason}')
                except Failure as reason:
                    self.results.append((name, 'FAILED', str(reason)))
                    log(f'FAILED: {name}: {reason}')
                    self.report_program_state()
                    raise
        finally:
            if self.results:
                self.summary()
            self.desktop.stop()

    def summary(self):
        log('--- summary')
        for name, outcome, reason in self.results:
            log(f'{outcome:8} {name}' + (f': {reason}' if reason else ''))
        passed = sum(1 for _, outcome, _ in self.results if outcome == 'passed')
        failed = sum(1 for _, outcome, _ in self.results if outcome == 'FAILED')
        skipped = sum(1 for _, outcome, _ in self.results if outcome == 'skipped')
        log(f'EndToEnd: {passed} passed, {failed} failed, {skipped} skipped')

    def report_program_state(self):
        if self.program is not None:
            log('program output:\n' + self.program.output()[-4000:])
        log('last log messages:\n' + '\n'.join(self.desktop.log_messages()[-30:]))
        log('windows: ' + json.dumps(self.desktop.windows()))
        try:
            self.desktop.screenshot('EndToEnd-Failure')
        except Failure:
            pass

    # -- helpers --------------------------------------------------------------

    def start_program(self, *arguments):
        self.program = self.desktop.start_program(self.program_path, arguments)
        return self.program

    def wait_for_window(self, title, what):
        window = self.desktop.wait_for_window(title, self.program)
        if window is None:
            raise Failure(f'{what} did not show (no window titled /{title}/); program '
                          + ('still running' if self.program.running() else
                             f'ended with {self.program.process.returncode}'))
        return window

    def first_window(self):
        """The window the program shows once started: a convert session window, or (before it exists) the log window."""
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline and self.program.running():
            for title in (SESSION_WINDOW_TITLE, LOG_WINDOW_TITLE):
                found = self.desktop.windows(title)
                if found:
                    return found[0][0], title
            time.sleep(0.2)
        raise Failure('the program showed neither a convert session window nor the log window after starting')

    def quit_program(self, screenshot_name):
        """Quits as a user does: Ctrl+Q in the front window, else closing the program's windows."""
        titled = [window for window, _ in self.desktop.windows()]
        windows = [window for window in self.desktop.program_windows(self.program) if window in titled]
        if self.session_window in windows:
            windows.remove(self.session_window)
            windows.insert(0, self.session_window)
        if not windows:
            raise Failure('the program has no window to quit from')
        self.desktop.keys(windows[0], 'ctrl+q')
        status = self.program.wait_for_exit(15)
        if status is None:
            # Without a Quit menu item, Ctrl+Q does nothing: the program ends
            # when its last window closes.
            log('Ctrl+Q did not end the program; closing its windows')
            for window in windows:
                self.desktop.close_window(window)
            status = self.program.wait_for_exit()
        self.desktop.screenshot(screenshot_name)
        if status is None:
            raise Failure('the program did not end after Ctrl+Q and closing its windows')
        if status != 0:
            raise Failure(f'the program ended with status {status}:\n' + self.program.output()[-4000:])
        self.program.end()
        self.program = None

    def need_session_window(self):
        if self.session_window is None or self.session_window not in [w for w, _ in self.desktop.windows()]:
            raise StepSkipped('there is no convert session window (the program shows none yet)')
        return self.session_window

    def files_under(self, folder):
        found = set()
        for root, _, names in os.walk(folder):
            for name in names:
                found.add(os.path.join(root, name))
        return found

    def wait_for_new_audio_files(self, before, folders, count, what):
        """The count new files (not hidden, so complete) under the folders; fails when they do not come."""
        deadline = time.monotonic() + WAIT_SECONDS
        new = []
        while time.monotonic() < deadline:
            now = set()
            for folder in folders:
                now |= self.files_under(folder)
            new = sorted(path for path in now - before if not os.path.basename(path).startswith('.'))
            if len(new) >= count:
                return new
            time.sleep(0.5)
        raise Failure(f'{what}: {len(new)} of {count} outputs appeared: {new}')

    @staticmethod
    def check_audio_file(path, expected_codec=None):
        """Judges an output with ffprobe (and flac -t for FLAC); returns its stream's codec name."""
        result = subprocess.run(['ffprobe', '-v', 'error', '-show_entries', 'stream=codec_type,codec_name,channels,'
                                 'sample_rate:format=duration', '-of', 'json', path],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if result.returncode != 0 or result.stderr.strip():
            raise Failure(f'ffprobe does not read {path}: {result.stderr.decode().strip()}')
        probe = json.loads(result.stdout)
        audio = [stream for stream in probe.get('streams', []) if stream.get('codec_type') == 'audio']
        if len(audio) != 1:
            raise Failure(f'{path}: {len(audio)} audio streams')
        duration = float(probe.get('format', {}).get('duration', 0))
        if not 0.2 <= duration <= 0.4:
            raise Failure(f'{path}: lasts {duration} s, not the source\'s 0.25 s')
        if audio[0].get('channels') != 2:
            raise Failure(f'{path}: {audio[0].get("channels")} channels, not 2')
        codec = audio[0].get('codec_name')
        if expected_codec is not None and codec != expected_codec:
            raise Failure(f'{path}: codec {codec}, expected {expected_codec}')
        if codec == 'flac':
            test = subprocess.run(['flac', '-t', '-s', path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            if test.returncode != 0:
                raise Failure(f'flac -t fails on {path}: {test.stderr.decode().strip()}')
        return codec

    # -- the steps that the program has now -------------------------------------

    def step_first_start(self):
        """A new user starts the program: the licence, accepted with the keyboard, the splash screen, then its
        first window."""
        self.desktop.make_fresh_home()
        self.start_program()
        licence = self.wait_for_window(LICENCE_TITLE, 'the licence agreement')
        self.desktop.screenshot('EndToEnd-Licence')
        # Return presses the default button, Accept, wherever the focus is in
        # the text.
        self.desktop.keys(licence, 'Return')
        if not self.desktop.wait_for_window_to_go(licence):
            raise Failure('Return did not accept the licence agreement')
        if self.desktop.wait_for_log_message(lambda m: m == 'User said ok to license.', self.program) is None:
            raise Failure('the log does not say that the licence was accepted')
        # The splash screen shows for at least three seconds: the program's
        # one window without a title of its own.
        deadline = time.monotonic() + WAIT_SECONDS
        while not self.desktop.untitled_windows(self.program) and time.monotonic() < deadline:
            if not self.program.running():
                break
            time.sleep(0.1)
        if not self.desktop.untitled_windows(self.program):
            raise Failure('no splash screen showed after the licence')
        self.desktop.screenshot('EndToEnd-Splash')
        window, title = self.first_window()
        if title == SESSION_WINDOW_TITLE:
            self.session_window = window
        self.desktop.screenshot('EndToEnd-FirstWindow')

    def step_quit(self):
        """The user quits; the program ends cleanly."""
        self.quit_program('EndToEnd-Quit')

    def step_restart(self):
        """Started again, the program does not ask for the licence again and shows its first window."""
        self.start_program()
        window, title = self.first_window()
        # Each start begins the log file anew.
        messages = self.desktop.log_messages()
        asked = 'User has not viewed license agreement.' in messages
        if asked or 'Media File Registry - Starting up...' not in messages:
            raise Failure('the second start\'s log does not go from the program\'s location to the media file '
                          'registry without the licence: ' + json.dumps(messages[:12]))
        if self.desktop.windows(LICENCE_TITLE):
            raise Failure('the licence agreement showed again')
        self.session_window = window if title == SESSION_WINDOW_TITLE else None
        self.desktop.screenshot('EndToEnd-Restart')

    # -- the convert session window, its settings view, rapid convert and
    # -- droplets ---------------------------------------------------------------

    def step_new_convert_session(self):
        """a new convert session window (Ctrl+N), beside the one start-up opened."""
        window = self.need_session_window()
        known = self.desktop.program_windows(self.program)
        self.desktop.keys(window, 'ctrl+n')
        new_session = self.desktop.wait_for_window(SESSION_WINDOW_TITLE, self.program, known=known)
        if new_session is None:
            raise Failure('Ctrl+N opened no new convert session window')
        self.session_window = new_session
        # The new session's import panel opens at once: Escape closes it.
        panel = self.desktop.wait_for_new_window(self.program, known + [new_session], 10)
        self.desktop.screenshot('EndToEnd-NewConvertSession')
        if panel is not None:
            self.desktop.keys(panel, 'Escape')
            if not self.desktop.wait_for_window_to_go(panel):
                raise Failure('Escape did not close the import panel of the new session')

    def step_import_folder(self):
        """the fixture folder handed to the running program on its command line, into the session."""
        self.need_session_window()
        self.import_folder = os.path.join(self.desktop.work, 'Import')
        shutil.copytree(self.fixtures, self.import_folder)
        request = self.desktop.start_program(self.program_path, ['--import', self.import_folder], 'orvalis-import')
        if request.wait_for_exit() != 0:
            raise Failure('orvalis --import did not hand the folder to the running program:\n' + request.output())
        message = self.desktop.wait_for_log_message(lambda m: 'Import to Existing Convert Session' in m, self.program)
        if message is None:
            raise Failure('the running program did not take the import request')
        # The import sheet comes and goes; what was imported shows in the
        # saved session (step_save_quit_and_reopen) and in the outputs.
        time.sleep(2)
        self.desktop.screenshot('EndToEnd-Import')

    def step_choose_format_and_preset(self):
        """FLAC chosen as the output format and a preset chosen in the settings view."""
        self.need_session_window()
        if self.import_folder is None:
            raise StepSkipped('nothing was imported')
        window = self.session_window
        # The Convert tab of the bottom pane holds the settings view; its Audio
        # tab shows first.
        self.desktop.focus(window)
        self.desktop.click(window, *SETTINGS_VIEW['convert tab'])
        self.desktop.screenshot('EndToEnd-SettingsView')
        # FLAC as the output format: the file type list opened with a click,
        # the type found by typing its name.
        self.choose_file_type(window, 'FLAC')
        self.desktop.screenshot('EndToEnd-ChooseFormat')
        # A preset of these settings, made with Presets > Create Preset and
        # named in its sheet.
        known = self.desktop.program_windows(self.program)
        self.open_menu(window, 'presets action')
        self.press_keys('Down', 'Return')
        self.wait_for_popup_to_go()
        sheet = self.desktop.wait_for_new_window(self.program, known)
        if sheet is None:
            raise Failure('Presets > Create Preset showed no sheet to name the preset')
        self.desktop.type_text(sheet, PRESET_NAME)
        self.desktop.screenshot('EndToEnd-NamePreset')
        self.desktop.keys(sheet, 'Return')
        if not self.desktop.wait_for_window_to_go(sheet):
            raise Failure('Return did not close the sheet that names the preset')
        # Another format, then the preset chosen from the preset pop-up brings
        # FLAC back; the outputs show which format the settings hold.
        self.choose_file_type(window, 'WAVE')
        self.desktop.screenshot('EndToEnd-OtherFormat')
        self.open_menu(window, 'preset')
        self.press_keys('Down', 'Down', 'Return')
        self.wait_for_popup_to_go()
        self.desktop.screenshot('EndToEnd-ChoosePreset')
        self.expected_codec = 'flac'

    def choose_file_type(self, window, name):
        """Opens the settings view's file type list with a click and picks the type by typing its name."""
        self.choose_from_list(window, 'file type', name)

    def choose_from_list(self, window, control, name):
        """Opens a list of the settings view (the file type's, the codec's) with a click and picks the item by
        typing its name. The list finds an item by the keys typed within a moment of each other, so the name goes
        in one xdotool command: one key at a time, each from a new xdotool, a busy machine can space them so far
        apart that each starts a new search (FLAC typed that way chose AIFF)."""
        self.open_popup(window, control)
        self.desktop.xdotool('type', '--clearmodifiers', '--delay', 20, name)
        time.sleep(0.15)
        self.press_keys('Return')
        self.wait_for_popup_to_go()

    def open_menu(self, window, button):
        """Opens the menu of a pop-up button of the settings view; the pointer leaves it, so that keys choose."""
        self.open_popup(window, button)
        self.desktop.xdotool('mousemove', 0, self.desktop.height - 1)

    def open_popup(self, window, control):
        """Clicks the control of the settings view and waits for the list or menu it opens."""
        known = self.desktop.program_windows(self.program)
        self.desktop.click(window, *SETTINGS_VIEW[control])
        self.popup = self.desktop.wait_for_new_window(self.program, known, 30)
        if self.popup is None:
            raise Failure(f'a click on the settings view\'s {control} opened nothing')
        # Qt draws the popup a moment after its window shows.
        time.sleep(0.3)

    def wait_for_popup_to_go(self):
        deadline = time.monotonic() + 30
        while self.popup in self.desktop.program_windows(self.program) and time.monotonic() < deadline:
            time.sleep(0.1)
        if self.popup in self.desktop.program_windows(self.program):
            raise Failure('a list or menu of the settings view stayed open')

    def press_keys(self, *keys):
        """Presses the keys where the focus is now (an open menu or list)."""
        for key in keys:
            self.desktop.xdotool('key', '--clearmodifiers', key)
            time.sleep(0.15)

    def step_process(self):
        """the window's Convert button clicked; the outputs go to the destination folder (the user's
        Desktop, the settings' default), each judged by ffprobe and flac -t."""
        window = self.need_session_window()
        if self.import_folder is None:
            raise StepSkipped('nothing was imported')
        destination = self.desktop.desktop_folder()
        before = self.files_under(destination)
        known = self.desktop.program_windows(self.program)
        self.click_convert_button(window)
        self.outputs = self.wait_for_new_audio_files(before, [destination], len(AUDIO_FIXTURES), 'processing')
        # The end of the run: the progress sheet goes.
        self.wait_for_sheets_to_go(known)
        self.desktop.screenshot('EndToEnd-Process')
        if len(self.outputs) != len(AUDIO_FIXTURES):
            raise Failure(f'processing made {len(self.outputs)} outputs, not {len(AUDIO_FIXTURES)}: {self.outputs}')
        for name in AUDIO_FIXTURES:
            stem = os.path.splitext(name)[0]
            made = [path for path in self.outputs if os.path.basename(path).startswith(stem + '.')]
            if len(made) != 1:
                raise Failure(f'{name} gave {len(made)} outputs: {made}')
            self.check_audio_file(made[0], self.expected_codec)
        # The damaged file was reported by name when the import skipped it;
        # the text file is left out by its ending. Neither gives an output.
        damaged = os.path.join(self.import_folder, 'damaged.wav')
        if not any(('Skipping ' + damaged + ': ') in message for message in self.desktop.log_messages()):
            raise Failure('the log does not report that the import skipped damaged.wav')
        for name in NOT_AUDIO_FIXTURES:
            stem = os.path.splitext(name)[0]
            made = [path for path in self.outputs if os.path.basename(path).startswith(stem)]
            if made:
                raise Failure(f'{name}, which is not audio, gave outputs: {made}')

    def click_convert_button(self, window):
        """Clicks the Convert button, which the window's layout keeps at its bottom right corner, above the status
        line."""
        _, _, width, height = self.desktop.geometry(window)
        self.desktop.focus(window)
        self.desktop.click(window, width - CONVERT_BUTTON_FROM_RIGHT, height - CONVERT_BUTTON_FROM_BOTTOM)

    def wait_for_sheets_to_go(self, known):
        """Waits until the program shows no window but the known ones (a progress sheet has gone)."""
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            if not [window for window in self.desktop.program_windows(self.program) if window not in known]:
                return
            time.sleep(0.5)
        raise Failure('a sheet of the program did not go: ' + json.dumps(self.desktop.windows()))

    def step_save_quit_and_reopen(self):
        """the session saved (Ctrl+S, a name typed in the save panel), the program quit and started
        again, the document opened from the command line: the same assets and settings."""
        window = self.need_session_window()
        if self.import_folder is None:
            raise StepSkipped('nothing was imported')
        known = self.desktop.program_windows(self.program)
        self.desktop.keys(window, 'ctrl+s')
        self.session_document = os.path.join(self.desktop.home, SESSION_NAME + '.ovcf')
        panel = self.desktop.wait_for_new_window(self.program, known)
        if panel is None:
            raise Failure('Ctrl+S showed no save panel')
        time.sleep(1)
        self.desktop.screenshot('EndToEnd-SavePanel')
        self.desktop.keys(panel, 'ctrl+a')
        self.desktop.type_text(panel, self.session_document)
        self.desktop.keys(panel, 'Return')
        deadline = time.monotonic() + WAIT_SECONDS
        while not os.path.exists(self.session_document) and time.monotonic() < deadline:
            time.sleep(0.2)
        if not os.path.exists(self.session_document):
            raise Failure(f'the session was not saved as {self.session_document}')
        self.desktop.screenshot('EndToEnd-Save')
        saved = self.session_document_texts()
        self.check_saved_settings()
        self.quit_program('EndToEnd-SaveQuit')
        self.start_program(self.session_document)
        window = self.wait_for_window(f'^{SESSION_NAME}$', 'the reopened session')
        self.session_window = window
        self.desktop.screenshot('EndToEnd-Reopen')
        for name in AUDIO_FIXTURES:
            if not any(name in text for text in saved):
                raise Failure(f'the saved session does not name {name}')
        for name in NOT_AUDIO_FIXTURES:
            if any(name in text for text in saved):
                raise Failure(f'the saved session names {name}, which is not audio')

    def check_saved_settings(self):
        """The saved document holds the format chosen in the settings view, its destination, and the window's
        settings tab as shown."""
        import plistlib
        with open(self.session_document, 'rb') as source:
            document = plistlib.load(source)
        settings = document.get('DBMediaObjectConvertSettings', {})
        if self.expected_codec == 'flac':
            file_type = settings.get('fileMediaInfo', {}).get('fileTypeID')
            if file_type != int.from_bytes(b'FLAC', 'big'):
                raise Failure(f'the saved session\'s output file type is {file_type}, not FLAC as chosen')
            if document.get('infoProcessingTabSelected') != 'process':
                raise Failure('the saved session does not show the settings view as it was: '
                              + repr(document.get('infoProcessingTabSelected')))
        desktop = self.desktop.desktop_folder().encode()
        if settings.get('destinationOption') != 1 or desktop not in settings.get('destinationBookmarkData', b''):
            raise Failure('the saved session does not send its outputs to the Desktop folder')

    def session_document_texts(self):
        """The texts of the saved session document (a binary property list)."""
        import plistlib
        with open(self.session_document, 'rb') as source:
            document = plistlib.load(source)
        texts = []

        def walk(value):
            if isinstance(value, str):
                texts.append(value)
            elif isinstance(value, dict):
                for key, item in value.items():
                    texts.append(str(key))
                    walk(item)
            elif isinstance(value, (list, tuple)):
                for item in value:
                    walk(item)
            elif isinstance(value, bytes):
                texts.append(value.decode('utf-8', 'replace'))

        walk(document)
        return texts

    def step_rapid_convert(self):
        """two files rapid-converted with the stored settings (orvalis --rapid-convert)."""
        self.need_session_window()
        folder = os.path.join(self.desktop.work, 'Rapid')
        os.makedirs(folder)
        sources = []
        for name in AUDIO_FIXTURES[:2]:
            shutil.copy(os.path.join(self.fixtures, name), folder)
            sources.append(os.path.join(folder, name))
        # The rapid-convert settings of a new user (none stored yet): AIFF with
        # the sources' 16 bits, to the Desktop folder.
        destination = self.desktop.desktop_folder()
        before = self.files_under(destination)
        request = self.desktop.start_program(self.program_path, ['--rapid-convert'] + sources, 'orvalis-rapid')
        if request.wait_for_exit() != 0:
            raise Failure('orvalis --rapid-convert failed:\n' + request.output())
        outputs = self.wait_for_new_audio_files(before, [destination], 2, 'rapid convert')
        for name in AUDIO_FIXTURES[:2]:
            stem = os.path.splitext(name)[0]
            made = [path for path in outputs if os.path.basename(path).startswith(stem + '.')]
            if len(made) != 1:
                raise Failure(f'rapid convert of {name} gave {len(made)} outputs: {outputs}')
            if not made[0].endswith(('.aif', '.aiff')):
                raise Failure(f'rapid convert of {name} gave {made[0]}, not an AIFF file')
            self.check_audio_file(made[0], 'pcm_s16be')
        self.desktop.screenshot('EndToEnd-RapidConvert')

    def step_droplet(self):
        """a droplet built from the settings view's preset actions (its save panel given the path),
        then run on one file as a launcher runs it: its program hands the file to the running orvalis, which
        rapid-converts it with the droplet's settings."""
        window = self.need_session_window()
        self.run_droplet(self.build_droplet(window))

    def build_droplet(self, window):
        """The path of the droplet built from the settings view of the window."""
        if self.expected_codec is None:
            raise StepSkipped('the settings view was not set up (choose_format_and_preset did not run)')
        # The reopened window shows the settings view, as it was saved.
        known = self.desktop.program_windows(self.program)
        self.desktop.focus(window)
        self.open_menu(window, 'presets action')
        # Create Droplet is the menu's last item.
        self.press_keys('Up', 'Return')
        self.wait_for_popup_to_go()
        panel = self.desktop.wait_for_new_window(self.program, known)
        if panel is None:
            raise Failure('Presets > Create Droplet showed no save panel')
        # The panel is drawn a moment after its window shows.
        time.sleep(1)
        self.desktop.screenshot('EndToEnd-DropletSavePanel')
        droplet = os.path.join(self.desktop.home, DROPLET_NAME)
        self.desktop.keys(panel, 'ctrl+a')
        self.desktop.type_text(panel, droplet)
        self.desktop.keys(panel, 'Return')
        bundle = droplet + '.app'
        deadline = time.monotonic() + WAIT_SECONDS
        while not os.path.isdir(bundle) and time.monotonic() < deadline:
            time.sleep(0.2)
        if not os.path.isdir(bundle):
            raise Failure(f'no droplet was built at {bundle}: ' + json.dumps(os.listdir(self.desktop.home)))
        self.desktop.screenshot('EndToEnd-DropletBuilt')
        return bundle

    def run_droplet(self, droplet):
        """Runs the droplet's program on one fixture and judges the output it leads to."""
        program = os.path.join(droplet, 'Contents', 'MacOS', 'Droplet')
        if not os.access(program, os.X_OK):
            raise Failure(f'the droplet {droplet} has no program')
        folder = os.path.join(self.desktop.work, 'Droplet')
        os.makedirs(folder)
        # A name of its own: an output of the same name on the Desktop would
        # stop the run with the question whether to replace it.
        source = os.path.join(folder, 'droplet-' + AUDIO_FIXTURES[0])
        shutil.copy(os.path.join(self.fixtures, AUDIO_FIXTURES[0]), source)
        # The droplet holds the settings it was built with: FLAC, to the
        # Desktop folder.
        destination = self.desktop.desktop_folder()
        before = self.files_under(destination)
        run = self.desktop.start_program(program, [source], 'droplet')
        if run.wait_for_exit() != 0:
            raise Failure('the droplet failed:\n' + run.output())
        outputs = self.wait_for_new_audio_files(before, [destination], 1, 'the droplet')
        if len(outputs) != 1:
            raise Failure(f'the droplet made {len(outputs)} outputs: {outputs}')
        self.check_audio_file(outputs[0], self.expected_codec)
        self.desktop.screenshot('EndToEnd-Droplet')

    # -- the settings windows of the file types and codecs ------------------------

    def step_file_type_settings(self):
        """the Settings… button beside the settings view's file type opens that type's settings window (FLAC's),
        which Escape closes."""
        window = self.need_settings_view()
        self.choose_file_type(window, 'FLAC')
        dialog = self.open_settings_window(window, 'file type settings', r'^FLAC File Settings$')
        self.desktop.screenshot('EndToEnd-FLACFileSettings')
        _, _, width, height = self.desktop.geometry(dialog)
        self.desktop.click(dialog, width - CANCEL_BUTTON_FROM_RIGHT, height - CANCEL_BUTTON_FROM_BOTTOM)
        if not self.desktop.wait_for_window_to_go(dialog):
            raise Failure('Cancel did not close the FLAC file settings window')

    def codec_settings_step(self, entry):
        """The step that converts with one codec's settings changed in its window."""
        def step():
            self.convert_with_codec_settings(entry)
        step.__name__ = f'step_{entry["name"]}_codec_settings'
        return step

    def need_settings_view(self):
        """The session window, showing its settings view as set up by the steps before."""
        window = self.need_session_window()
        if self.import_folder is None:
            raise StepSkipped('nothing was imported')
        if self.expected_codec is None:
            raise StepSkipped('the settings view was not set up (choose_format_and_preset did not run)')
        self.desktop.focus(window)
        return window

    def open_settings_window(self, window, button, title):
        """Clicks the settings view's Settings… button and waits for the settings window of that title."""
        self.desktop.click(window, *SETTINGS_VIEW[button])
        dialog = self.desktop.wait_for_window(title, self.program, 30)
        if dialog is None:
            raise Failure(f'the settings view\'s {button} button opened no window titled /{title}/; windows: '
                          + json.dumps(self.desktop.windows()))
        # Qt draws the window a moment after it shows.
        time.sleep(0.5)
        return dialog

    def convert_with_codec_settings(self, entry):
        """The file type chosen, one setting changed in the codec's settings window and confirmed
        with OK, every imported file converted; each output judged by a tool that shows the setting."""
        window = self.need_settings_view()
        name = entry['name']
        self.choose_file_type(window, entry['file type'])
        if 'codec' in entry:
            self.choose_from_list(window, 'codec', entry['codec'])
        self.desktop.screenshot(f'EndToEnd-{name}Chosen')
        dialog = self.open_settings_window(window, 'codec settings', entry['title'])
        self.desktop.focus(dialog)
        for kind, position, keys in entry['changes']:
            if kind == 'list':
                self.open_list(dialog, position, f'the {name} settings window')
            else:
                self.desktop.click(dialog, *position)
            self.press_keys(*keys)
            if kind == 'list':
                self.wait_for_popup_to_go()
        self.desktop.screenshot(f'EndToEnd-{name}Settings')
        self.desktop.keys(dialog, 'Return')
        if not self.desktop.wait_for_window_to_go(dialog):
            raise Failure(f'Return did not confirm the {name} settings window')
        outputs = self.convert_to_clean_desktop(window, name)
        for path in outputs:
            self.check_audio_file(path, entry['codec name'])
        getattr(self, f'judge_{name}')(outputs)
        self.desktop.screenshot(f'EndToEnd-{name}Converted')

    def open_list(self, window, position, what):
        """Clicks a pop-up of the window at the position and waits for the list it opens."""
        known = self.desktop.program_windows(self.program)
        self.desktop.click(window, *position)
        self.popup = self.desktop.wait_for_new_window(self.program, known, 30)
        if self.popup is None:
            raise Failure(f'a click at {position} in {what} opened no list')
        time.sleep(0.3)

    def convert_to_clean_desktop(self, window, name):
        """Converts every imported file with the window's Convert button; the outputs already on the Desktop
        are moved aside first (the new ones take the same names). Returns the new outputs."""
        destination = self.desktop.desktop_folder()
        aside = os.path.join(self.desktop.work, f'Outputs before {name}')
        os.makedirs(aside)
        self.set_aside = aside
        for entry in os.listdir(destination):
            shutil.move(os.path.join(destination, entry), aside)
        known = self.desktop.program_windows(self.program)
        self.click_convert_button(window)
        outputs = self.wait_for_new_audio_files(set(), [destination], len(AUDIO_FIXTURES), f'converting to {name}')
        self.wait_for_sheets_to_go(known)
        if len(outputs) != len(AUDIO_FIXTURES):
            raise Failure(f'converting to {name} made {len(outputs)} outputs, not {len(AUDIO_FIXTURES)}: {outputs}')
        return outputs

    @staticmethod
    def tool_output(*command):
        result = subprocess.run(list(command), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if result.returncode != 0:
            raise Failure(f'{" ".join(command)} failed: {result.stderr.decode().strip()}')
        return result.stdout.decode('utf-8', 'replace')

    def judge_FLAC(self, outputs):
        """Level 0 codes blocks of 1152 samples (metaflac); the default level's outputs of the conversions before,
        moved aside, have blocks of 4608."""
        before = [os.path.join(self.set_aside, name) for name in sorted(os.listdir(self.set_aside))
                  if name.endswith('.flac')]
        if not before:
            raise Failure('no FLAC output of the default level was there to compare with')
        for path in outputs + before:
            sizes = self.tool_output('metaflac', '--show-min-blocksize', '--show-max-blocksize', path).split()
            expected = ['4608', '4608'] if path in before else ['1152', '1152']
            if sizes != expected:
                raise Failure(f'{path}: metaflac gives blocks of {sizes} samples, not {expected}')

    def judge_MP3(self, outputs):
        """Constant 320 kbit/s: ffprobe reads 320000 bit/s and every frame has the size of 320 kbit/s at 44.1 kHz
        (1044 bytes, 1045 with padding)."""
        for path in outputs:
            probe = json.loads(self.tool_output('ffprobe', '-v', 'error', '-select_streams', 'a:0', '-show_entries',
                                                'stream=bit_rate:packet=size', '-of', 'json', path))
            bit_rate = probe['streams'][0].get('bit_rate')
            if bit_rate != '320000':
                raise Failure(f'{path}: ffprobe reads {bit_rate} bit/s, not 320000')
            sizes = {int(packet['size']) for packet in probe.get('packets', [])}
            if not sizes or not sizes <= {1044, 1045}:
                raise Failure(f'{path}: frames of {sorted(sizes)} bytes, not all of constant 320 kbit/s')

    def judge_Vorbis(self, outputs):
        """The best quality: ogginfo reads the nominal bit rate the encoder sets for it, 500 kbit/s (the default
        quality's is 160)."""
        for path in outputs:
            text = self.tool_output('ogginfo', path)
            nominal = [line for line in text.splitlines() if line.strip().startswith('Nominal bitrate:')]
            if len(nominal) != 1:
                raise Failure(f'{path}: ogginfo shows no nominal bit rate:\n{text}')
            value = float(nominal[0].split(':', 1)[1].split()[0])
            if not 450 <= value <= 550:
                raise Failure(f'{path}: nominal bit rate {value} kbit/s, not that of the best quality (500)')

    def judge_AAC(self, outputs):
        """Constant 96 kbit/s: the frames' mean size (ffprobe's packets; 1024 samples each) gives a rate within
        10 % of it, nearer than the rates beside it in the list (80 and 112 kbit/s) come. Over a quarter of a
        second the stream's overall rate says less: the encoder's first frame and the duration's trim weigh in."""
        for path in outputs:
            probe = json.loads(self.tool_output('ffprobe', '-v', 'error', '-select_streams', 'a:0', '-show_entries',
                                                'stream=sample_rate:packet=size', '-of', 'json', path))
            sizes = [int(packet['size']) for packet in probe.get('packets', [])]
            if not sizes:
                raise Failure(f'{path}: ffprobe reads no AAC frames')
            bit_rate = sum(sizes) * 8 * int(probe['streams'][0]['sample_rate']) / 1024 / len(sizes)
            if not 0.9 * AAC_BIT_RATE <= bit_rate <= 1.1 * AAC_BIT_RATE:
                raise Failure(f'{path}: its frames give {bit_rate:.0f} bit/s, not near the chosen {AAC_BIT_RATE}')

    def judge_AACLowDelay(self, outputs):
        """AAC Low Delay (ffprobe's profile "LD") at a constant 96 kbit/s: the packets' bytes over their duration
        give a rate within 10 % of it, nearer than the rates beside it in the list (80 and 112 kbit/s) come."""
        for path in outputs:
            probe = json.loads(self.tool_output('ffprobe', '-v', 'error', '-select_streams', 'a:0', '-show_entries',
                                                'stream=profile:packet=size,duration_time', '-of', 'json', path))
            profile = probe['streams'][0].get('profile')
            if profile != 'LD':
                raise Failure(f'{path}: ffprobe reads the AAC profile {profile}, not LD')
            packets = probe.get('packets', [])
            seconds = sum(float(packet.get('duration_time', 0)) for packet in packets)
            if not packets or seconds <= 0:
                raise Failure(f'{path}: ffprobe reads no AAC Low Delay frames')
            bit_rate = sum(int(packet['size']) for packet in packets) * 8 / seconds
            if not 0.9 * AAC_BIT_RATE <= bit_rate <= 1.1 * AAC_BIT_RATE:
                raise Failure(f'{path}: its frames give {bit_rate:.0f} bit/s, not near the chosen {AAC_BIT_RATE}')

    def step_save_settings(self):
        """The session, changed by the settings windows, saved again (Ctrl+S) so that the last quit asks nothing."""
        window = self.need_settings_view()
        if self.session_document is None:
            raise StepSkipped('the session was not saved before')
        before = os.stat(self.session_document).st_mtime_ns
        self.desktop.keys(window, 'ctrl+s')
        deadline = time.monotonic() + WAIT_SECONDS
        while os.stat(self.session_document).st_mtime_ns == before and time.monotonic() < deadline:
            time.sleep(0.2)
        if os.stat(self.session_document).st_mtime_ns == before:
            raise Failure(f'Ctrl+S did not save the session again to {self.session_document}')

    def step_last_quit(self):
        """At the end the program quits cleanly."""
        if self.program is None or not self.program.running():
            raise StepSkipped('the program is not running')
        self.quit_program('EndToEnd-End')


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--program', required=True, help='the orvalis program to run')
    parser.add_argument('--fixtures', required=True, help='the folder of files to import')
    parser.add_argument('--screenshots', required=True, help='the folder the screenshots go to')
    arguments = parser.parse_args()
    if not os.access(arguments.program, os.X_OK):
        log(f'FAILED: the program {arguments.program} is not built')
        sys.exit(1)
    run_main(EndToEnd(arguments).run)


if __name__ == '__main__':
    main()
