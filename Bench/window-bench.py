#!/usr/bin/env python3
"""Times the window program from its start until its log shows a line.

    window-bench.py --program <orvalis> --pattern <regex> [--runs N] [--core C]
                    [--timeout S] -- <arguments of the program>...

Each run starts the program on a virtual screen (Xvfb, started once for all
runs) with a session bus of its own and a fresh home folder whose
preferences say that the licence agreement was seen, so that nothing waits
for a user. No runtime folder is given, so the program runs on its own and
never hands its request to another one. The run ends when a line of the
program's log file (~/.local/state/Orvalis/Logs/) matches the pattern, or
fails after the time-out; the program is then ended with SIGTERM.

Prints one line a run, "run <n>: <seconds> s (processor <seconds> s): <log
line>" (the processor time the program used until then), then
"median: <seconds> s: <log line of the median run>". Exit status 0 when
every run saw the line, 1 otherwise, 2 when the screen cannot be had.
"""

import argparse
import glob
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
from benchhome import POLL_SECONDS, fresh_home, home_environment, stop  # noqa: E402

# The program's preferences file.
PREFERENCES_NAME = 'Orvalis.plist'


def start_screen(work):
    """Xvfb on a display it picks itself; returns (process, display)."""
    if shutil.which('Xvfb') is None:
        print('window-bench: Xvfb is not installed (package xvfb)', file=sys.stderr)
        sys.exit(2)
    read_end, write_end = os.pipe()
    errors = open(os.path.join(work, 'Xvfb.log'), 'wb')
    server = subprocess.Popen(['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1280x1024x24', '-nolisten',
                               'tcp'], pass_fds=[write_end], stdout=errors, stderr=errors)
    os.close(write_end)
    number = b''
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline and not number.endswith(b'\n'):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        server.kill()
        print('window-bench: Xvfb did not start (see %s)' % os.path.join(work, 'Xvfb.log'), file=sys.stderr)
        sys.exit(2)
    return server, ':' + number.decode().strip()


def start_bus():
    """A session bus of its own, or none when dbus-daemon is missing."""
    if shutil.which('dbus-daemon') is None:
        return None, 'disabled:'
    bus = subprocess.Popen(['dbus-daemon', '--session', '--nofork', '--nopidfile', '--print-address'],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    address = bus.stdout.readline().decode().strip()
    return bus, address or 'disabled:'


def matching_line(home, pattern):
    for path in glob.glob(os.path.join(home, '.local', 'state', 'Orvalis', 'Logs', '*.txt')):
        try:
            with open(path, 'r', encoding='utf-8', errors='replace') as log:
                for line in log:
                    if pattern.search(line):
                        return line.strip()
        except OSError:
            pass
    return None


def cpu_seconds(pid):
    """The processor time the process has used so far (all its threads)."""
    try:
        with open('/proc/%d/stat' % pid) as stat:
            fields = stat.read().rsplit(')', 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')
    except (OSError, IndexError, ValueError):
        return float('nan')


def one_run(arguments, home, display, bus, pattern, core, timeout):
    environment = home_environment(home, ('WAYLAND_DISPLAY', 'QT_QPA_PLATFORM'),
                                   {'DISPLAY': display, 'DBUS_SESSION_BUS_ADDRESS': bus})
    command = (['taskset', '-c', str(core)] if core is not None else []) + arguments
    output = open(os.path.join(home, 'output.txt'), 'wb')
    start = time.monotonic()
    program = subprocess.Popen(command, env=environment, stdout=output, stderr=output, cwd=home)
    line = None
    try:
        while time.monotonic() - start < timeout:
            line = matching_line(home, pattern)
            if line is not None or program.poll() is not None:
                break
            time.sleep(POLL_SECONDS)
        seconds = time.monotonic() - start
        cpu = cpu_seconds(program.pid)
        if line is None:
            line = matching_line(home, pattern)
    finally:
        stop(program)
    return seconds, cpu, line


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--program', required=True)
    parser.add_argument('--pattern', required=True)
    parser.add_argument('--runs', type=int, default=3)
    parser.add_argument('--core', type=int)
    parser.add_argument('--timeout', type=float, default=600)
    parser.add_argument('arguments', nargs='*')
    options = parser.parse_args()
    pattern = re.compile(options.pattern)

    work = tempfile.mkdtemp(prefix='orvalis-window-bench-')
    server = bus_process = None
    failed = False
    try:
        server, display = start_screen(work)
        bus_process, bus = start_bus()
        results = []
        for run in range(1, options.runs + 1):
            home = fresh_home(os.path.join(work, 'home-%d' % run), {}, (PREFERENCES_NAME,))
            seconds, cpu, line = one_run([options.program] + options.arguments, home, display, bus, pattern,
                                         options.core, options.timeout)
            if line is None:
                failed = True
                print('run %d: no line matching "%s" after %.2f s (output: %s)'
                      % (run, options.pattern, seconds, os.path.join(home, 'output.txt')), flush=True)
                continue
            results.append((seconds, line))
            print('run %d: %.3f s (processor %.2f s): %s' % (run, seconds, cpu, line), flush=True)
            shutil.rmtree(home, ignore_errors=True)
        if results:
            median = statistics.median_low([seconds for seconds, _ in results])
            line = next(line for seconds, line in results if seconds == median)
            print('median: %.3f s: %s' % (median, line), flush=True)
    finally:
        for process in (bus_process, server):
            if process is not None:
                process.terminate()
                process.wait()
        if not failed:
            shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
