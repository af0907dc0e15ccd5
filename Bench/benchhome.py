"""What the window program's benchmarks share: a fresh home folder for its
starts, the environment that points it there, and the end of a started
program."""

import os
import plistlib
import signal
import subprocess

# The preference that the licence agreement was seen, so that no start waits
# for a user.
LICENCE_SEEN_KEY = 'licenseAgreementVersion4.5.1Viewed'
POLL_SECONDS = 0.002


def fresh_home(home, preferences, preference_names, runtime=False):
    """Makes the home folder with the folders the program uses and its preferences (the licence seen, then the
    given ones) under each of the names; with runtime, a private runtime folder too."""
    config = os.path.join(home, '.config', 'Orvalis')
    os.makedirs(config)
    folders = [('.local', 'share'), ('.local', 'state'), ('.cache',), ('Desktop',)]
    if runtime:
        folders.append(('runtime',))
    for folder in folders:
        os.makedirs(os.path.join(home, *folder), exist_ok=True)
    if runtime:
        os.chmod(os.path.join(home, 'runtime'), 0o700)
    for file_name in preference_names:
        with open(os.path.join(config, file_name), 'wb') as file:
            plistlib.dump(dict({LICENCE_SEEN_KEY: 1}, **preferences), file, fmt=plistlib.FMT_BINARY)
    return home


def home_environment(home, left_out, added):
    """This environment without the XDG folders and the variables left out, with the home folder's XDG folders
    and the variables added."""
    environment = {key: value for key, value in os.environ.items()
                   if not key.startswith('XDG_') and key not in left_out}
    environment.update({
        'HOME': home,
        'XDG_CONFIG_HOME': os.path.join(home, '.config'),
        'XDG_DATA_HOME': os.path.join(home, '.local', 'share'),
        'XDG_STATE_HOME': os.path.join(home, '.local', 'state'),
        'XDG_CACHE_HOME': os.path.join(home, '.cache'),
    })
    environment.update(added)
    return environment


def stop(process):
    """Ends a started program that still runs: SIGTERM, then SIGKILL after 20 s."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
