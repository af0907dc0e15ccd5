#!/usr/bin/env python3
"""The installed program, as a Linux desktop user gets it from `cmake --install`.

Installs the build into a temporary prefix and checks what is there: the
bundle folder with the program, its information dictionary and resources,
bin/orvalis leading to the program, the desktop entry (desktop-file-validate,
its MIME types and request actions), the icons, and the MIME type of session
documents (xmllint, update-mime-database, and GIO, as file managers ask it:
a ".ovcf" file is a session document and opens with the program). Then the
installed bin/orvalis starts on a virtual screen with a fresh home folder: it
finds its bundle (its log names the installed folder and the program's name
and version from Info.plist) and shows the licence agreement read from its
resources. That last part is skipped when Xvfb cannot start.

    check_installation.py --build build/test --screenshots build/screenshots
"""

import argparse
import configparser
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile

# The drivers run from the source tree: no bytecode cache is left in it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Desktop, Failure, Skip, log, require_tools, run_main  # noqa: E402

SESSION_TYPE = 'application/x-orvalis-session'
# The actions of the desktop entry and the command line each one runs.
ACTIONS = {
    'Import': 'orvalis --import %F',
    'ImportNew': 'orvalis --import-new %F',
    'RapidConvert': 'orvalis --rapid-convert %F',
    'RapidConvertShowSettings': 'orvalis --rapid-convert-show-settings %F',
}
# Audio types every reader of the program takes; the entry offers to open them.
AUDIO_TYPES = ['audio/x-wav', 'audio/x-aiff', 'audio/flac', 'audio/mpeg', 'audio/mp4', 'audio/ogg']
ICON_SIZES = [16, 24, 32, 48, 64, 128]
RESOURCES = ['OV.png', 'LicenseAgreement.html', 'ReadMe.html']


def run(command, **options):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, **options)
    return result.returncode, result.stdout.decode('utf-8', 'replace')


def expect(condition, text):
    if not condition:
        raise Failure(text)


def png_size(path):
    with open(path, 'rb') as source:
        header = source.read(24)
    expect(header[:8] == b'\x89PNG\r\n\x1a\n', f'{path} is not a PNG file')
    return int.from_bytes(header[16:20], 'big'), int.from_bytes(header[20:24], 'big')


class Installation:
    def __init__(self, arguments):
        self.build = os.path.abspath(arguments.build)
        self.screenshots = os.path.abspath(arguments.screenshots)
        self.prefix = None

    def run(self):
        require_tools('cmake', 'desktop-file-validate', 'xmllint', 'update-mime-database', 'gio')
        work = tempfile.mkdtemp(prefix='orvalis-install-')
        try:
            self.prefix = os.path.join(work, 'prefix')
            self.install()
            bundle = self.check_bundle()
            self.check_desktop_entry()
            self.check_icons()
            self.check_mime_type(work)
            self.check_start(bundle)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        log('Installation: passed')

    def install(self):
        status, output = run(['cmake', '--install', self.build, '--prefix', self.prefix])
        expect(status == 0, 'cmake --install failed:\n' + output)

    def data(self, *parts):
        return os.path.join(self.prefix, 'share', *parts)

    def check_bundle(self):
        link = os.path.join(self.prefix, 'bin', 'orvalis')
        expect(os.path.islink(link), f'{link} is not a symbolic link to the program')
        expect(not os.path.isabs(os.readlink(link)), f'{link} leads to an absolute path: {os.readlink(link)}')
        program = os.path.realpath(link)
        expect(os.access(program, os.X_OK), f'{link} leads to {program}, which is no program')
        macos = os.path.dirname(program)
        contents = os.path.dirname(macos)
        bundle = os.path.dirname(contents)
        expect(os.path.basename(macos) == 'MacOS' and os.path.basename(contents) == 'Contents',
               f'the program {program} is not in a bundle folder')
        expect(bundle.startswith(os.path.join(self.prefix, 'lib')),
               f'the bundle folder {bundle} is not under the prefix\'s lib folder')
        with open(os.path.join(contents, 'Info.plist'), 'rb') as source:
            info = plistlib.load(source)
        expect(info.get('CFBundleExecutable') == 'orvalis',
               f'Info.plist names the program {info.get("CFBundleExecutable")}')
        expect(info.get('CFBundleName') == 'Orvalis', f'Info.plist names the bundle {info.get("CFBundleName")}')
        for name in RESOURCES:
            path = os.path.join(contents, 'Resources', name)
            expect(os.path.isfile(path) and os.path.getsize(path) > 0, f'the resource {name} is not installed')
        log(f'bundle: {bundle}, bin/orvalis -> {os.readlink(link)}')
        return bundle

    def check_desktop_entry(self):
        path = self.data('applications', 'orvalis.desktop')
        expect(os.path.isfile(path), 'the desktop entry is not installed')
        status, output = run(['desktop-file-validate', path])
        expect(status == 0 and not output.strip(), 'desktop-file-validate finds fault with the entry:\n' + output)
        entry = configparser.ConfigParser(interpolation=None, strict=True)
        entry.optionxform = str
        entry.read(path, encoding='utf-8')
        main = entry['Desktop Entry']
        expect(main.get('Name') == 'Orvalis', f'the entry is named {main.get("Name")}')
        expect(main.get('Exec') == 'orvalis %F', f'the entry runs {main.get("Exec")}')
        expect(main.get('Icon') == 'orvalis', f'the entry\'s icon is {main.get("Icon")}')
        types = [t for t in main.get('MimeType', '').split(';') if t]
        for wanted in [SESSION_TYPE] + AUDIO_TYPES:
            expect(wanted in types, f'the entry does not open {wanted}')
        actions = [a for a in main.get('Actions', '').split(';') if a]
        expect(actions == list(ACTIONS), f'the entry\'s actions are {actions}')
        for action, command in ACTIONS.items():
            section = entry[f'Desktop Action {action}']
            expect(section.get('Exec') == command, f'the action {action} runs {section.get("Exec")}, not {command}')
            expect(bool(section.get('Name')), f'the action {action} has no name')

    def check_icons(self):
        for size in ICON_SIZES:
            path = self.data('icons', 'hicolor', f'{size}x{size}', 'apps', 'orvalis.png')
            expect(os.path.isfile(path), f'the {size} x {size} icon is not installed')
            expect(png_size(path) == (size, size), f'{path} is {png_size(path)}, not {size} x {size}')

    def check_mime_type(self, work):
        package = self.data('mime', 'packages', 'orvalis-session.xml')
        expect(os.path.isfile(package), 'the MIME type of session documents is not installed')
        status, output = run(['xmllint', '--noout', package])
        expect(status == 0, 'xmllint finds fault with the MIME type:\n' + output)
        # cmake --install brought the prefix's database up to date; build it
        # again to see that update-mime-database takes the file without a word.
        status, output = run(['update-mime-database', '-V', self.data('mime')])
        expect(status == 0, 'update-mime-database failed:\n' + output)
        expect('orvalis-session.xml' in output and 'Error' not in output and 'Warning' not in output,
               'update-mime-database did not take orvalis-session.xml cleanly:\n' + output)
        with open(self.data('mime', 'globs2'), encoding='utf-8') as source:
            expect(f'{SESSION_TYPE}:*.ovcf' in source.read(), 'the MIME database has no *.ovcf glob')

        # A file manager asks GIO what a file is and what opens it. GIO passes
        # over an entry whose program (TryExec) is not on the PATH.
        document = os.path.join(work, 'Evening Mix.ovcf')
        with open(document, 'wb') as out:
            plistlib.dump({'version': 1}, out, fmt=plistlib.FMT_BINARY)
        home = os.path.join(work, 'gio-home')
        environment = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, 'data'),
                           XDG_CONFIG_HOME=os.path.join(home, 'config'), XDG_CACHE_HOME=os.path.join(home, 'cache'),
                           XDG_DATA_DIRS=self.data() + os.pathsep + '/usr/share',
                           PATH=os.path.join(self.prefix, 'bin') + os.pathsep + os.environ.get('PATH', ''))
        status, output = run(['gio', 'info', '-a', 'standard::content-type', document], env=environment)
        expect(status == 0 and f'standard::content-type: {SESSION_TYPE}' in output,
               'GIO does not take a .ovcf file for a session document:\n' + output)
        status, output = run(['gio', 'mime', SESSION_TYPE], env=environment)
        expect(status == 0 and f'Default application for “{SESSION_TYPE}”: orvalis.desktop' in output,
               'GIO does not open session documents with the program:\n' + output)
        for audio_type in AUDIO_TYPES:
            status, output = run(['gio', 'mime', audio_type], env=environment)
            expect(status == 0 and 'orvalis.desktop' in output, f'GIO does not offer the program for {audio_type}:\n'
                   + output)

    def check_start(self, bundle):
        desktop = Desktop(self.screenshots)
        try:
            desktop.start()
        except Skip as reason:
            desktop.stop()
            raise Skip(f'the installed files are right; starting the installed program is skipped: {reason}')
        try:
            program = desktop.start_program(os.path.join(self.prefix, 'bin', 'orvalis'))
            licence = desktop.wait_for_window(r'^Orvalis Licence Agreement', program)
            if licence is None:
                raise Failure('the installed program showed no licence agreement:\n' + program.output()[-4000:])
            desktop.screenshot('Installation-Start')
            messages = desktop.log_messages()
            version = self.program_version(bundle)
            expect(f'Product: Orvalis {version}' in messages,
                   f'the installed program does not name itself Orvalis {version}: {messages[:3]}')
            expect(f'Writing out app location as {bundle}' in messages,
                   f'the installed program did not find its bundle {bundle}: {messages}')
            # Declining the licence ends it.
            desktop.close_window(licence)
            status = program.wait_for_exit()
            expect(status == 0, f'the installed program ended with {status} after the licence was declined:\n'
                   + program.output()[-4000:])
        finally:
            desktop.stop()

    @staticmethod
    def program_version(bundle):
        with open(os.path.join(bundle, 'Contents', 'Info.plist'), 'rb') as source:
            return plistlib.load(source)['CFBundleShortVersionString']


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--build', required=True, help='the build folder to install from')
    parser.add_argument('--screenshots', required=True, help='the folder the screenshot goes to')
    run_main(Installation(parser.parse_args()).run)


if __name__ == '__main__':
    main()
