#!/usr/bin/env python3
"""Times the window program's start with stale bookmarks in its preferences.

    start-bench.py --program <orvalis> [--records N] [--runs N] [--core C]

Each run starts the program twice in a fresh home folder whose preferences
say that the licence agreement was seen: once with no recent documents, once
with N (default 3,000) recent-document records whose documents are gone, each
with a bookmark whose folder is gone too, so that each is searched for by its
device and inode below /usr/share. The two kinds take turns, on one core.

A start counts as complete when its first window is shown: the program takes
requests of later orvalis commands only once its event loop runs, which is
after the launch has opened its session window. So a second orvalis is
started as soon as the first owns its request socket, and the start's time
runs from the first one's start until the second one's request was taken.
The programs run on Qt's offscreen platform, with a runtime folder of their
own.

Prints one line a run and kind, then
"start: <none> s without recent documents, <stale> s with N stale ones
(difference <d> s)", the medians. Exit status 0 when every start completed.
"""

import argparse
import os
import plistlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
from benchhome import POLL_SECONDS, fresh_home, home_environment, stop  # noqa: E402

# The program's preference domains: the bundle's identifier, and the name it
# goes by outside a bundle folder.
PREFERENCES_NAMES = ('org.orvalis.Orvalis.plist', 'Orvalis.plist')
RECENT_DOCUMENTS_CATEGORY = 0x446F6373  # 'Docs'
SEARCHED_FOLDER = '/usr/share'


def stale_records(count):
    device = os.stat(SEARCHED_FOLDER).st_dev
    items = []
    for index in range(count):
        record = {'magic': 'Orvalis bookmark', 'version': 1,
                  'path': '%s/orvalis-gone-%d/Session %d.ovcf' % (SEARCHED_FOLDER, index, index),
                  'device': device, 'inode': 0x7FFF0000 + index, 'directory': False}
        items.append({'bookmarkData': plistlib.dumps(record, fmt=plistlib.FMT_BINARY)})
    return {'maxItemsCount': 10, 'items': [{'ID': RECENT_DOCUMENTS_CATEGORY, 'name': '', 'items': items}]}


def environment_for(home):
    return home_environment(home, ('DISPLAY', 'WAYLAND_DISPLAY'),
                            {'QT_QPA_PLATFORM': 'offscreen', 'XDG_RUNTIME_DIR': os.path.join(home, 'runtime')})


def one_start(program, home, core, timeout):
    """Seconds until the started program took a later one's request, or None."""
    environment = environment_for(home)
    pinned = ['taskset', '-c', str(core)] if core is not None else []
    socket_path = os.path.join(home, 'runtime', 'orvalis', 'requests')
    output = open(os.path.join(home, 'output.txt'), 'wb')
    start = time.monotonic()
    first = subprocess.Popen(pinned + [program], env=environment, stdout=output, stderr=output, cwd=home)
    seconds = None
    try:
        while not os.path.exists(socket_path):
            if first.poll() is not None or time.monotonic() - start > timeout:
                return None
            time.sleep(POLL_SECONDS)
        later = subprocess.run(pinned + [program], env=environment, stdout=output, stderr=output, cwd=home,
                               timeout=timeout)
        if later.returncode == 0:
            seconds = time.monotonic() - start
    except subprocess.TimeoutExpired:
        seconds = None
    finally:
        stop(first)
    return seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--program', required=True)
    parser.add_argument('--records', type=int, default=3000)
    parser.add_argument('--runs', type=int, default=3)
    parser.add_argument('--core', type=int)
    parser.add_argument('--timeout', type=float, default=600)
    options = parser.parse_args()
    program = os.path.abspath(options.program)

    work = tempfile.mkdtemp(prefix='orvalis-start-bench-')
    stale = stale_records(options.records)
    times = {'none': [], 'stale': []}
    failed = False
    for run in range(1, options.runs + 1):
        for kind, recent in (('none', None), ('stale', stale)):
            home = fresh_home(os.path.join(work, '%s-%d' % (kind, run)), {} if recent is None else {'recentItems': recent},
                              PREFERENCES_NAMES, runtime=True)
            seconds = one_start(program, home, options.core, options.timeout)
            if seconds is None:
                failed = True
                print('run %d, %s: the start did not complete (output: %s)'
                      % (run, kind, os.path.join(home, 'output.txt')), flush=True)
                continue
            times[kind].append(seconds)
            print('run %d, %s: %.3f s' % (run, kind, seconds), flush=True)
            shutil.rmtree(home, ignore_errors=True)
    if times['none'] and times['stale']:
        none = statistics.median(times['none'])
        with_stale = statistics.median(times['stale'])
        print('start: %.3f s without recent documents, %.3f s with %d stale ones (difference %.3f s)'
              % (none, with_stale, options.records, with_stale - none), flush=True)
    if not failed:
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
