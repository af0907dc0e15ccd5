#!/usr/bin/env python3
"""Runs a command (a widget test program) on a private desktop with a window manager.

Xvfb on a display of its own, a session bus, a fresh home folder and openbox,
which frames and places windows as a desktop session's window manager does;
the command runs there on Qt's X11 platform and its exit status is this
script's. Skipped (exit status 77) only when Xvfb cannot start.

    with_window_manager.py -- build/test/test_Linux_Source_UI_Controller_WindowControllers --gtest_filter=...
"""

import os
import subprocess
import sys

# The drivers run from the source tree: no bytecode cache is left in it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Desktop, Failure, log, run_main  # noqa: E402


def main():
    arguments = sys.argv[1:]
    if arguments and arguments[0] == '--':
        arguments = arguments[1:]
    if not arguments:
        sys.exit('usage: with_window_manager.py -- <command> [arguments...]')
    status = []

    def body():
        desktop = Desktop(os.path.join(os.getcwd(), 'screenshots'))
        try:
            desktop.start()
            desktop.start_window_manager()
            log(f'running on {desktop.display} with openbox: {" ".join(arguments)}')
            status.append(subprocess.run(arguments, env=desktop.environment()).returncode)
        finally:
            desktop.stop()
        if status[0] != 0:
            raise Failure(f'{arguments[0]} ended with status {status[0]}')

    run_main(body)


if __name__ == '__main__':
    main()
