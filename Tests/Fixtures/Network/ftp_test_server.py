#!/usr/bin/env python3
"""A small FTP server on 127.0.0.1 for the network tests (python3-pyftpdlib).

  ftp_test_server.py FOLDER

User "tester" with password "secret-pw" may write into FOLDER. Prints its port
on the first line of standard output, then serves until its standard input
closes (the test ends) or 120 seconds pass.
"""
import logging
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import ThreadedFTPServer


def main():
    logging.disable(logging.CRITICAL)
    authorizer = DummyAuthorizer()
    authorizer.add_user("tester", "secret-pw", sys.argv[1], perm="elradfmw")

    class Handler(FTPHandler):
        pass

    Handler.authorizer = authorizer
    Handler.passive_ports = None
    Handler.masquerade_address = None
    server = ThreadedFTPServer(("127.0.0.1", 0), Handler)
    print(server.address[1], flush=True)
    threading.Thread(target=server.serve_forever, kwargs={"timeout": 0.2}, daemon=True).start()
    deadline = time.monotonic() + 120
    stopper = threading.Thread(target=sys.stdin.read, daemon=True)
    stopper.start()
    while stopper.is_alive() and time.monotonic() < deadline:
        stopper.join(0.2)
    server.close_all()


if __name__ == "__main__":
    main()
