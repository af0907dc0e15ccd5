#!/usr/bin/env python3
"""An update feed server on 127.0.0.1 for the update check tests.

  update_feed_server.py RECORD

Prints its port on the first line of standard output, then serves until its
standard input closes (the test ends) or 120 seconds pass. Every request's
path with its query is appended to the file RECORD, one line each.

  GET /newer/updates?...     200, a feed whose newest item is 2.5.1
  GET /same/updates?...      200, a feed whose newest item is 0.1.0
  GET /broken/updates?...    200, a body that is not XML
  GET /empty/updates?...     200, a feed without items
  GET /markup/updates?...    200, a feed whose newest version text holds
                             markup, a file: link and a right-to-left override
  GET /silent/updates?...    reads the request and never answers
  GET /trickle/updates?...   200, a feed sent 3 bytes a second
  GET /huge/updates?...      200, a feed of 2 MiB
  anything else              404
"""
import http.server
import sys
import threading
import time

NEWER = b"""<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0">
 <channel>
  <title>Orvalis</title>
  <item>
   <title>Orvalis 0.1.0</title>
   <version>100</version>
   <shortVersionString>0.1.0</shortVersionString>
  </item>
  <item>
   <title>Orvalis 2.5.1</title>
   <version>251</version>
   <shortVersionString>2.5.1</shortVersionString>
   <releaseNotesLink>https://updates.test/notes?version=2.5.1</releaseNotesLink>
  </item>
  <item>
   <title>Orvalis 2.4</title>
   <version>240</version>
   <shortVersionString>2.4</shortVersionString>
  </item>
 </channel>
</rss>
"""

SAME = b"""<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0"><channel><title>Orvalis</title>
<item><title>Orvalis 0.1.0</title><version>100</version><shortVersionString>0.1.0</shortVersionString></item>
</channel></rss>
"""

EMPTY = b"""<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0"><channel><title>Orvalis</title></channel></rss>
"""

MARKUP = ('<?xml version="1.0" encoding="utf-8"?>\n'
          '<rss version="2.0"><channel><title>Orvalis</title><item><title>&lt;b&gt;Orvalis&lt;/b&gt;</title>'
          '<version>900</version><shortVersionString>9.0&lt;a href="file:///etc/passwd"&gt;'
          '&lt;h1&gt;notes&lt;/h1&gt;&lt;/a&gt;\u202egpj.exe</shortVersionString></item>'
          '</channel></rss>\n').encode("utf-8")

HUGE = (b'<?xml version="1.0" encoding="utf-8"?>\n<rss version="2.0"><channel><title>'
        + b"x" * (2 * 1024 * 1024) + b"</title></channel></rss>\n")

FEEDS = {"/markup/updates": MARKUP, "/huge/updates": HUGE, "/newer/updates": NEWER, "/same/updates": SAME, "/empty/updates": EMPTY,
         "/broken/updates": b"<html><body>Service unavailable"}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *arguments):
        pass

    def do_GET(self):
        with open(sys.argv[1], "a", encoding="utf-8") as record:
            record.write(self.path + "\n")
        route = self.path.split("?", 1)[0]
        if route == "/silent/updates":
            # Holds the connection open without a byte until the test ends.
            while True:
                time.sleep(1)
        if route == "/trickle/updates":
            self.send_response(200)
            self.send_header("Content-Type", "application/rss+xml")
            self.send_header("Content-Length", str(len(SAME)))
            self.end_headers()
            try:
                for start in range(0, len(SAME), 3):
                    self.wfile.write(SAME[start:start + 3])
                    self.wfile.flush()
                    time.sleep(1)
            except OSError:
                pass  # the client gave up
            self.close_connection = True
            return
        body = FEEDS.get(route)
        status = 200 if body is not None else 404
        if body is None:
            body = b"not found"
        self.send_response(status)
        self.send_header("Content-Type", "application/rss+xml")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except OSError:
            self.close_connection = True  # the client refused the rest


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A client that gave up (a refused or timed-out feed) is no fault.
        if not isinstance(sys.exc_info()[1], OSError):
            super().handle_error(request, client_address)


def main():
    server = Server(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    deadline = time.time() + 120
    reader = threading.Thread(target=sys.stdin.read, daemon=True)
    reader.start()
    while reader.is_alive() and time.time() < deadline:
        reader.join(0.2)
    server.shutdown()


if __name__ == "__main__":
    main()
