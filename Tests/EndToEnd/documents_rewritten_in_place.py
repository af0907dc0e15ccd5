#!/usr/bin/env python3
"""Session documents that another program rewrites in place while the real program opens them.

The real `orvalis` runs on a virtual screen with a window manager (openbox)
and a fresh home folder, its first convert session window open. Two versions
of a session document (a few megabytes each, written by plistlib) take turns
in one file through a loop of `cp`, which rewrites the file in place as an
editor or a sync client saving over it does: the same file, truncated, then
written again. Meanwhile the document is opened again and again, as a user
opens it from a file manager (`orvalis <document>`, which hands it to the
running program). Each opening shows the document's window with one of its
versions, or the alert that names the document and says it cannot be opened;
either is closed before the next one. The program used to end with SIGBUS in
about every other opening: it read the document through a memory map, which
faults once the file is cut short under it. At the end the loop stops, the
document opens once more in its window, and the program still answers: Ctrl+Q
ends it with status 0. Screenshots go to <screenshots>/DocumentsRewrittenInPlace-<step>.png.

    documents_rewritten_in_place.py --program build/test/Orvalis/Contents/MacOS/orvalis --screenshots build/screenshots
"""

import os
import plistlib
import signal
import subprocess
import sys
import time

# The drivers run from the source tree: no bytecode cache is left in it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import WAIT_SECONDS, Desktop, Failure, log, require_tools, run_driver  # noqa: E402
from end_to_end import LICENCE_TITLE, SESSION_WINDOW_TITLE  # noqa: E402

DOCUMENT_NAME = 'rewritten'
DOCUMENT_TITLE = r'^rewritten$'
# How often the document is opened while the loop rewrites it. The program
# used to fail about one opening in two.
OPENINGS = 24
# The versions: many small objects make a document of a few megabytes, which
# the reader walks object by object, and which cp takes a while to write.
VERSIONS = {'first': 90000, 'second': 60000}
# A new window that is not the document's for so long is the alert.
ALERT_SETTLE_SECONDS = 2


class DocumentsRewrittenInPlace:
    def __init__(self, arguments):
        self.program_path = os.path.abspath(arguments.program)
        self.desktop = Desktop(os.path.abspath(arguments.screenshots))
        self.program = None
        self.rewriter = None
        self.refusal_shown = False

    def run(self):
        require_tools('cp', 'sh')
        try:
            self.desktop.start_for_new_user(self.program_path)
            session_window = self.start()
            folder = os.path.join(self.desktop.work, 'documents')
            os.makedirs(folder)
            versions = [self.write_version(folder, name, count) for name, count in VERSIONS.items()]
            document = os.path.join(folder, DOCUMENT_NAME + '.ovcf')
            subprocess.run(['cp', versions[0], document], check=True)
            self.start_rewriting(versions, document)
            shown, refused = 0, 0
            for opening in range(1, OPENINGS + 1):
                if self.open_and_close(document, opening):
                    shown += 1
                else:
                    refused += 1
            self.stop_rewriting()
            log(f'{OPENINGS} openings while cp rewrote the document: {shown} showed its window, {refused} were '
                'refused by name; the program ran on')
            subprocess.run(['cp', versions[0], document], check=True)
            if not self.open_and_close(document, 'the last', keep=True):
                raise Failure('the document, no longer rewritten, was not opened')
            self.desktop.screenshot('DocumentsRewrittenInPlace-Last')
            self.program.quit(session_window)
            self.program = None
        finally:
            self.stop_rewriting()
            if self.program is not None and self.program.running():
                log('program output:\n' + self.program.output()[-4000:])
            self.desktop.stop()

    def start(self):
        self.program, window = self.desktop.start_as_new_user(self.program_path, LICENCE_TITLE, SESSION_WINDOW_TITLE)
        self.desktop.close_import_panel(self.program, window)
        return window

    @staticmethod
    def write_version(folder, name, count):
        """A session document with no libraries, the default settings and a long list kept as another key."""
        path = os.path.join(folder, name + '.ovcf')
        document = {
            'libraries': [],
            'DBMediaObjectConvertSettings': {},
            'rewriteVersion': name,
            'rewriteEntries': [f'{name} entry {i}' for i in range(count)],
        }
        with open(path, 'wb') as target:
            plistlib.dump(document, target, fmt=plistlib.FMT_BINARY)
        return path

    def start_rewriting(self, versions, document):
        """cp the versions over the document in turn, without a pause, until stopped."""
        script = 'while :; do ' + ' '.join(f'cp "{version}" "{document}";' for version in versions) + ' done'
        self.rewriter = subprocess.Popen(['sh', '-c', script], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL, start_new_session=True)

    def stop_rewriting(self):
        if self.rewriter is None:
            return
        # The loop and the cp it runs, which share its process group.
        os.killpg(self.rewriter.pid, signal.SIGTERM)
        self.rewriter.wait()
        self.rewriter = None

    def open_and_close(self, document, opening, keep=False):
        """Opens the document as a file manager does; True when its window showed, False when the alert that names
        it did. Either is closed again unless keep is set. Fails when the program ends or shows neither."""
        known = self.desktop.program_windows(self.program)
        request = self.desktop.start_program(self.program_path, [document], 'orvalis-open')
        status = request.wait_for_exit()
        self.check_running(opening)
        if status != 0:
            raise Failure(f'orvalis {document} ended with status {status}:\n' + request.output())
        # The document's window, known by its title; or another new window
        # that stays the only one for a while: the alert.
        deadline = time.monotonic() + WAIT_SECONDS
        first_seen = None
        window = None
        while time.monotonic() < deadline:
            self.check_running(opening)
            shown = [found for found, _ in self.desktop.windows(DOCUMENT_TITLE) if found not in known]
            if shown:
                if not keep:
                    self.desktop.close_window(shown[0])
                    if not self.desktop.wait_for_window_to_go(shown[0]):
                        raise Failure(f'opening {opening}: the document\'s window did not close')
                return True
            new = [found for found in self.desktop.program_windows(self.program) if found not in known]
            if new and first_seen is None:
                first_seen = time.monotonic()
            if new and time.monotonic() - first_seen > ALERT_SETTLE_SECONDS:
                window = new[0]
                break
            time.sleep(0.1)
        if window is None:
            raise Failure(f'opening {opening}: neither the document\'s window nor an alert showed')
        title = self.desktop.xdotool('getwindowname', window, check=False).strip()
        # The alert that the document cannot be opened (OK is its default
        # button).
        if not self.refusal_shown:
            self.desktop.screenshot('DocumentsRewrittenInPlace-Refused')
            self.refusal_shown = True
        log(f'opening {opening}: refused ({title!r})')
        self.desktop.keys(window, 'Return')
        deadline = time.monotonic() + WAIT_SECONDS
        while window in self.desktop.program_windows(self.program):
            self.check_running(opening)
            if time.monotonic() > deadline:
                raise Failure(f'opening {opening}: the alert {title!r} did not close with Return')
            time.sleep(0.1)
        return False

    def check_running(self, opening):
        if not self.program.running():
            status = self.program.process.returncode
            reason = f'signal {signal.Signals(-status).name}' if status < 0 else f'status {status}'
            raise Failure(f'opening {opening}: the program ended with {reason} while cp rewrote the document:\n'
                          + self.program.output()[-4000:])


def main():
    run_driver(DocumentsRewrittenInPlace, __doc__)


if __name__ == '__main__':
    main()
