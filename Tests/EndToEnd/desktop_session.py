"""A private desktop for driving the real program as a user would.

Xvfb on a display it picks itself (-displayfd), a session bus of its own, a
fresh home folder with its XDG folders, and the tools a user's hands stand in
for: xdotool finds windows by title and sends real key and mouse events
through the X server, and ImageMagick's import takes screenshots of the whole
screen. A window is closed as a window manager closes it, with the
WM_DELETE_WINDOW message (there is no window manager on the virtual screen).

Every wait has a generous limit for a loaded machine; nothing is timed.
"""

import argparse
import ctypes
import ctypes.util
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# ctest's code for a skipped test (SKIP_RETURN_CODE).
SKIP_RETURN_CODE = 77

# The system libraries' own leaks, which the sanitized program's leak check
# leaves out (ours are still reported and fail the run).
LSAN_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'lsan-suppressions.txt')

# How long a window or a log line may take to appear on a loaded machine.
WAIT_SECONDS = 120

# The lines of our log file begin with a time stamp such as
# "Dec 13, 2026 1:14pm ".
_TIME_STAMP = re.compile(r'^[A-Z][a-z]{2} \d{1,2}, \d{4} \d{1,2}:\d{2}[ap]m ')


class Skip(Exception):
    """The desktop cannot be had here (Xvfb does not start): the test is skipped."""


class Failure(Exception):
    """A step did not do what a user expects."""


def require_tools(*names):
    """Fails naming each tool that is missing (scripts/install-deps installs them)."""
    missing = [name for name in names if shutil.which(name) is None]
    if missing:
        raise Failure('missing tools: ' + ', '.join(missing) + ' (bash scripts/install-deps installs them)')


def log(text):
    print(text, flush=True)


class Program:
    """One run of the program: its process, its standard output and error, its log file."""

    def __init__(self, desktop, path, arguments, name):
        self.desktop = desktop
        self.name = name
        self.output_path = os.path.join(desktop.work, f'{name}.out')
        self._output = open(self.output_path, 'wb')
        self.process = subprocess.Popen([path] + list(arguments), env=desktop.environment(), stdin=subprocess.DEVNULL,
                                        stdout=self._output, stderr=subprocess.STDOUT, cwd=desktop.home)

    def running(self):
        return self.process.poll() is None

    def wait_for_exit(self, seconds=WAIT_SECONDS):
        """The exit status, or None while it still runs after that long."""
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            return None

    def output(self):
        self._output.flush()
        with open(self.output_path, 'rb') as source:
            return source.read().decode('utf-8', 'replace')

    def quit(self, window):
        """Quits with Ctrl+Q in the window, as a user does, and ends this run: the program must end with status 0."""
        self.desktop.keys(window, 'ctrl+q')
        status = self.wait_for_exit()
        if status != 0:
            raise Failure(f'the program ended with status {status}:\n' + self.output()[-4000:])
        self.end()

    def end(self):
        """Kills the program when it still runs (a failed step); waits for it."""
        if self.running():
            self.process.kill()
        self.process.wait()
        self._output.close()


class Desktop:
    def __init__(self, screenshot_folder, width=1280, height=1024):
        self.screenshot_folder = screenshot_folder
        self.width, self.height = width, height
        self.work = tempfile.mkdtemp(prefix='orvalis-desktop-')
        self.home = os.path.join(self.work, 'home')
        self.bin = os.path.join(self.work, 'bin')
        self.display = None
        self._xvfb = None
        self._bus = None
        self._bus_address = None
        self._x11 = None
        self._x11_display = None
        self._programs = []
        self._window_manager = None

    # -- start and stop ---------------------------------------------------

    def start(self):
        require_tools('xdotool', 'import', 'dbus-daemon')
        if shutil.which('Xvfb') is None:
            raise Skip('Xvfb is not installed (package xvfb), so there is no screen to run the program on')
        self._start_xvfb()
        self._start_bus()
        self.make_fresh_home()
        os.makedirs(self.bin, exist_ok=True)
        os.makedirs(self.screenshot_folder, exist_ok=True)

    def _start_xvfb(self):
        # Xvfb picks a free display itself and writes its number to the pipe
        # once it accepts connections.
        read_end, write_end = os.pipe()
        try:
            with open(os.path.join(self.work, 'Xvfb.log'), 'wb') as errors:
                self._xvfb = subprocess.Popen(
                    ['Xvfb', '-displayfd', str(write_end), '-screen', '0', f'{self.width}x{self.height}x24',
                     '-nolisten', 'tcp', '-noreset'],
                    pass_fds=[write_end], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=errors)
        except OSError as error:
            os.close(read_end)
            raise Skip(f'Xvfb cannot start: {error}')
        finally:
            os.close(write_end)
        text = b''
        deadline = time.monotonic() + WAIT_SECONDS
        while not text.endswith(b'\n') and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 1.0)
            if ready:
                chunk = os.read(read_end, 64)
                if not chunk:
                    break
                text += chunk
            elif self._xvfb.poll() is not None:
                break
        os.close(read_end)
        if not text.strip().isdigit():
            with open(os.path.join(self.work, 'Xvfb.log'), 'rb') as source:
                reason = source.read().decode('utf-8', 'replace').strip().splitlines()[-3:]
            self._stop_process(self._xvfb)
            self._xvfb = None
            raise Skip('Xvfb cannot start a virtual screen: ' + (' / '.join(reason) or 'no display number'))
        self.display = ':' + text.strip().decode()

    def start_for_new_user(self, program_path):
        """The screen with its window manager, `orvalis` on the PATH the given program, and a fresh home: a new
        user's desktop, before the program first starts."""
        self.start()
        self.start_window_manager()
        self.put_on_path(program_path)
        self.make_fresh_home()

    def start_window_manager(self):
        """Starts openbox on the screen, as a desktop session has a window manager that frames and places the
        windows; returns once it manages the screen (it announces itself on the root window)."""
        require_tools('openbox', 'xprop', 'xwininfo')
        environment = self.environment()
        # Its own configuration folder: the defaults, nothing of the user's.
        environment['XDG_CONFIG_HOME'] = os.path.join(self.work, 'window-manager-config')
        with open(os.path.join(self.work, 'openbox.log'), 'wb') as errors:
            self._window_manager = subprocess.Popen(['openbox', '--sm-disable'], env=environment,
                                                    stdin=subprocess.DEVNULL, stdout=errors, stderr=errors)
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            if self._window_manager.poll() is not None:
                raise Failure('openbox ended at once: ' + self._read(os.path.join(self.work, 'openbox.log')))
            if 'window id #' in self.xprop('-root', '_NET_SUPPORTING_WM_CHECK'):
                return
            time.sleep(0.2)
        raise Failure('openbox did not take the screen')

    @staticmethod
    def _read(path):
        with open(path, 'rb') as source:
            return source.read().decode('utf-8', 'replace')[-2000:]

    def xprop(self, *arguments):
        result = subprocess.run(['xprop'] + [str(a) for a in arguments], env=self.environment(),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=WAIT_SECONDS)
        return result.stdout.decode('utf-8', 'replace')

    def wait_until_framed(self, window):
        """Waits until the window manager has framed the window and the program has placed it for good (its
        frame stays the same for a moment)."""
        deadline = time.monotonic() + WAIT_SECONDS
        last = None
        steady = 0
        while time.monotonic() < deadline:
            extents = self.xprop('-id', window, '_NET_FRAME_EXTENTS')
            frame = self.frame(window) if '=' in extents else None
            steady = steady + 1 if (frame is not None and frame == last) else 0
            if steady >= 5:
                return frame
            last = frame
            time.sleep(0.1)
        raise Failure(f'window {window} was not framed by the window manager')

    def frame(self, window):
        """(x, y, width, height) of the window's frame on the screen as the window manager drew it, title bar and
        borders included: the window's own geometry (xwininfo) grown by the frame's extents."""
        result = subprocess.run(['xwininfo', '-id', str(window)], env=self.environment(), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=WAIT_SECONDS)
        if result.returncode != 0:
            raise Failure(f'xwininfo cannot read window {window}: {result.stderr.decode().strip()}')
        values = {}
        for line in result.stdout.decode('utf-8', 'replace').splitlines():
            name, _, value = line.strip().partition(':')
            values[name] = value.strip()
        x, y = int(values['Absolute upper-left X']), int(values['Absolute upper-left Y'])
        width, height = int(values['Width']), int(values['Height'])
        extents = self.xprop('-id', window, '_NET_FRAME_EXTENTS')
        left = right = top = bottom = 0
        if '=' in extents:
            left, right, top, bottom = (int(part) for part in extents.split('=', 1)[1].split(','))
        return x - left, y - top, width + left + right, height + top + bottom

    def _start_bus(self):
        self._bus = subprocess.Popen(['dbus-daemon', '--session', '--nofork', '--nopidfile', '--print-address'],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = self._bus.stdout.readline().decode().strip()
        if not address:
            raise Failure('the private session bus (dbus-daemon) did not start')
        self._bus_address = address

    def make_fresh_home(self):
        """A new, empty home folder with its XDG folders (a user who never ran the program)."""
        if os.path.isdir(self.home):
            shutil.rmtree(self.home)
        for folder in self.xdg_folders().values():
            os.makedirs(folder, mode=0o700, exist_ok=True)
        # A desktop session makes the user's Desktop folder at the first login
        # (xdg-user-dirs); it is where outputs go until the user chooses another
        # folder.
        os.makedirs(self.desktop_folder(), mode=0o700, exist_ok=True)

    def desktop_folder(self):
        return os.path.join(self.home, 'Desktop')

    def xdg_folders(self):
        return {
            'XDG_CONFIG_HOME': os.path.join(self.home, '.config'),
            'XDG_DATA_HOME': os.path.join(self.home, '.local', 'share'),
            'XDG_STATE_HOME': os.path.join(self.home, '.local', 'state'),
            'XDG_CACHE_HOME': os.path.join(self.home, '.cache'),
            'XDG_RUNTIME_DIR': os.path.join(self.work, 'runtime'),
        }

    def environment(self):
        environment = dict(os.environ)
        for name in ('WAYLAND_DISPLAY', 'GTEST_FILTER', 'GTEST_TOTAL_SHARDS', 'GTEST_SHARD_INDEX', 'SESSION_MANAGER'):
            environment.pop(name, None)
        environment.update(self.xdg_folders())
        environment.update({
            'HOME': self.home,
            'DISPLAY': self.display,
            'QT_QPA_PLATFORM': 'xcb',
            'DBUS_SESSION_BUS_ADDRESS': self._bus_address,
            # The program as a user's PATH names it (the droplets start it so).
            'PATH': self.bin + os.pathsep + environment.get('PATH', ''),
            'LSAN_OPTIONS': ':'.join(filter(None, [environment.get('LSAN_OPTIONS', ''),
                                                   'suppressions=' + LSAN_SUPPRESSIONS])),
        })
        return environment

    def put_on_path(self, program_path):
        """Makes `orvalis` on the desktop's PATH the given program."""
        link = os.path.join(self.bin, 'orvalis')
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(os.path.abspath(program_path), link)

    def stop(self):
        for program in self._programs:
            program.end()
        self._programs = []
        self._stop_process(self._window_manager)
        self._window_manager = None
        self._stop_process(self._bus)
        if self._bus is not None:
            self._bus.stdout.close()
        self._stop_process(self._xvfb)
        self._bus = self._xvfb = None
        shutil.rmtree(self.work, ignore_errors=True)

    @staticmethod
    def _stop_process(process):
        if process is None or process.poll() is not None:
            return
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(20)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

    # -- the program ------------------------------------------------------

    def start_program(self, path, arguments=(), name='orvalis'):
        program = Program(self, path, arguments, f'{name}-{len(self._programs) + 1}')
        self._programs.append(program)
        return program

    def start_as_new_user(self, path, licence_title, window_title):
        """Starts the program as a user who never ran it: the licence agreement, accepted with Return (its default
        button), then the first window of that title. Returns (the program, that window)."""
        program = self.start_program(path)
        licence = self.wait_for_window(licence_title, program)
        if licence is None:
            raise Failure('the licence agreement did not show')
        self.keys(licence, 'Return')
        window = self.wait_for_window(window_title, program)
        if window is None:
            raise Failure(f'no window titled /{window_title}/ showed after the licence')
        return program, window

    def close_import_panel(self, program, window):
        """A new convert session opens its import panel: Escape closes it (when it shows)."""
        panel = self.wait_for_new_window(program, [window], 10)
        if panel is not None:
            self.keys(panel, 'Escape')
            self.wait_for_window_to_go(panel)

    def log_messages(self):
        """The messages of the program's log files (time stamps removed), in file name order."""
        folder = os.path.join(self.xdg_folders()['XDG_STATE_HOME'], 'Orvalis', 'Logs')
        messages = []
        if not os.path.isdir(folder):
            return messages
        for name in sorted(os.listdir(folder)):
            if not name.endswith('.txt') or ' Crash ' in name:
                continue
            with open(os.path.join(folder, name), 'rb') as source:
                for line in source.read().decode('utf-8', 'replace').split('\n'):
                    match = _TIME_STAMP.match(line)
                    if match:
                        messages.append(line[match.end():])
        return messages

    def wait_for_log_message(self, predicate, program=None, seconds=WAIT_SECONDS):
        """The first log message for which predicate is true; None when none came in time (or the program ended)."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for message in self.log_messages():
                if predicate(message):
                    return message
            if program is not None and not program.running():
                break
            time.sleep(0.2)
        return None

    # -- windows, keys and the mouse ---------------------------------------

    def xdotool(self, *arguments, check=True):
        # A focus request waits (--sync) until the window has the focus, which
        # a window that went away never gets.
        try:
            result = subprocess.run(['xdotool'] + [str(a) for a in arguments], env=self.environment(),
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure(f'xdotool {" ".join(map(str, arguments))} did not finish')
        if check and result.returncode != 0:
            raise Failure(f'xdotool {" ".join(map(str, arguments))} failed: {result.stderr.decode().strip()}')
        return result.stdout.decode('utf-8', 'replace')

    def windows(self, title_pattern='.'):
        """The visible windows whose title matches the pattern: a list of (id, title).

        The pattern is matched against the title the window set (WM_NAME);
        the title given back is the one a window manager shows (Qt adds the
        program's name to it)."""
        output = self.xdotool('search', '--onlyvisible', '--name', title_pattern, check=False)
        found = []
        for line in output.split():
            if line.isdigit():
                title = self.xdotool('getwindowname', line, check=False).strip()
                found.append((int(line), title))
        return found

    def untitled_windows(self, program):
        """The program's visible windows that set no title (a splash screen)."""
        titled = {window for window, _ in self.windows()}
        return [window for window in self.program_windows(program) if window not in titled]

    def wait_for_window(self, title_pattern, program=None, seconds=WAIT_SECONDS, known=()):
        """The first visible window whose title matches and that is not among the known ones; None when none
        showed in time (or the program ended)."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = [window for window, _ in self.windows(title_pattern) if window not in known]
            if found:
                return found[0]
            if program is not None and not program.running():
                break
            time.sleep(0.2)
        return None

    def program_windows(self, program):
        """The program's visible windows, titled or not."""
        output = self.xdotool('search', '--onlyvisible', '--pid', program.process.pid, check=False)
        return [int(line) for line in output.split() if line.isdigit()]

    def wait_for_new_window(self, program, known, seconds=WAIT_SECONDS):
        """The first visible window of the program that is not among the known ones (a panel or sheet it
        opened); None when none showed in time."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and program.running():
            new = [window for window in self.program_windows(program) if window not in known]
            if new:
                return new[0]
            time.sleep(0.2)
        return None

    def wait_for_window_to_go(self, window, seconds=WAIT_SECONDS):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if window not in [found for found, _ in self.windows()]:
                return True
            time.sleep(0.2)
        return False

    def geometry(self, window):
        """(x, y, width, height) of the window on the screen."""
        values = dict(line.split('=', 1) for line in
                      self.xdotool('getwindowgeometry', '--shell', window).split() if '=' in line)
        return int(values['X']), int(values['Y']), int(values['WIDTH']), int(values['HEIGHT'])

    def focus(self, window):
        """Gives the window the keyboard focus, as clicking into it would."""
        self.xdotool('windowraise', window)
        self.xdotool('windowfocus', '--sync', window)
        # Qt takes the focus change from the X server's event a moment later.
        time.sleep(0.3)

    def keys(self, window, *keys):
        """Presses the keys (xdotool names: Return, Tab, ctrl+q) in the window, one after another."""
        self.focus(window)
        for key in keys:
            self.xdotool('key', '--clearmodifiers', key)
            time.sleep(0.1)

    def type_text(self, window, text):
        self.focus(window)
        self.xdotool('type', '--clearmodifiers', '--delay', 20, text)

    def click(self, window, x, y, button=1):
        """Clicks at (x, y) inside the window."""
        self.xdotool('mousemove', '--window', window, x, y)
        time.sleep(0.1)
        self.xdotool('click', button)
        time.sleep(0.2)

    def close_window(self, window):
        """Asks the window to close, as the close button of its title bar does (WM_DELETE_WINDOW)."""
        x11 = self._xlib()
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(self._x11_display, b'WM_PROTOCOLS', 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(self._x11_display, b'WM_DELETE_WINDOW', 0)
        event.xclient.data[1] = 0  # CurrentTime
        if x11.XSendEvent(self._x11_display, window, 0, 0, ctypes.byref(event)) == 0:
            raise Failure(f'the close request could not be sent to window {window}')
        x11.XFlush(self._x11_display)

    def _xlib(self):
        if self._x11 is None:
            library = ctypes.util.find_library('X11')
            if library is None:
                raise Failure('libX11 is missing (package libx11-6)')
            x11 = ctypes.cdll.LoadLibrary(library)
            x11.XOpenDisplay.restype = ctypes.c_void_p
            x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
            x11.XInternAtom.restype = ctypes.c_ulong
            x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
            x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                       ctypes.POINTER(_XEvent)]
            x11.XFlush.argtypes = [ctypes.c_void_p]
            display = x11.XOpenDisplay(self.display.encode())
            if not display:
                raise Failure(f'cannot open the display {self.display}')
            self._x11, self._x11_display = x11, display
        return self._x11

    # -- screenshots --------------------------------------------------------

    def screenshot(self, name):
        """Writes the whole screen to <screenshot folder>/<name>.png; returns the path."""
        path = os.path.join(self.screenshot_folder, name + '.png')
        try:
            result = subprocess.run(['import', '-display', self.display, '-window', 'root', path],
                                    env=self.environment(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure(f'the screenshot {path} did not finish')
        if result.returncode != 0:
            raise Failure(f'the screenshot {path} failed: {result.stderr.decode().strip()}')
        return path


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    # XEvent is a union padded to 24 longs.
    _fields_ = [('xclient', _XClientMessageEvent), ('pad', ctypes.c_long * 24)]


def run_driver(make_driver, description):
    """The command line every program driver takes (--program, --screenshots); runs the driver that make_driver
    makes of its arguments through run_main. A program that is not built fails the run."""
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--program', required=True)
    parser.add_argument('--screenshots', required=True)
    arguments = parser.parse_args()
    if not os.access(arguments.program, os.X_OK):
        log(f'FAILED: the program {arguments.program} is not built')
        sys.exit(1)
    run_main(make_driver(arguments).run)


def run_main(body):
    """Runs body() and turns its outcome into the exit status: 0 passed, 1 failed, SKIP_RETURN_CODE skipped."""
    try:
        body()
    except Skip as reason:
        log(f'SKIPPED: {reason}')
        sys.exit(SKIP_RETURN_CODE)
    except Failure as reason:
        log(f'FAILED: {reason}')
        sys.exit(1)
    sys.exit(0)
