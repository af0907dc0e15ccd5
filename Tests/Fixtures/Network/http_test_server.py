#!/usr/bin/env python3
"""A small HTTP/1.1 server on 127.0.0.1 for the network tests.

Prints its port on the first line of standard output, then serves until its
standard input closes (the test ends) or 120 seconds pass.

  GET  /bytes/N        200, N bytes of a fixed pattern, with Content-Length
  GET  /chunked/N      200, N bytes without Content-Length (chunked)
  GET  /empty          200, no body
  GET  /missing        404 with a short body
  GET  /drop/N         promises 2N bytes, sends N, closes the connection
  GET  /stall          promises 100 bytes, sends 5, then sends nothing
  GET  /headers        200, the request's header lines as the body
  GET  /auth           Basic auth "user"/"pass": 200 "granted", else 401
  POST, PUT /echo      200, "<METHOD> " + the request body
"""
import base64
import http.server
import sys
import threading
import time


def pattern(count):
    return bytes((i * 7 + 3) % 251 for i in range(count))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *arguments):
        pass

    def send_body(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        parts = self.path.strip("/").split("/")
        if parts[0] == "bytes":
            self.send_body(200, pattern(int(parts[1])))
        elif parts[0] == "chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            body = pattern(int(parts[1]))
            for start in range(0, len(body), 1000):
                piece = body[start:start + 1000]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
        elif parts[0] == "empty":
            self.send_body(200, b"")
        elif parts[0] == "drop":
            count = int(parts[1])
            self.send_response(200)
            self.send_header("Content-Length", str(2 * count))
            self.end_headers()
            self.wfile.write(pattern(count))
            self.wfile.flush()
            self.close_connection = True
        elif parts[0] == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(pattern(5))
            self.wfile.flush()
            time.sleep(10)
            self.close_connection = True
        elif parts[0] == "headers":
            self.send_body(200, str(self.headers).encode("utf-8"))
        elif parts[0] == "auth":
            expected = "Basic " + base64.b64encode(b"user:pass").decode("ascii")
            if self.headers.get("Authorization") == expected:
                self.send_body(200, b"granted")
            else:
                self.send_body(401, b"denied", [("WWW-Authenticate", 'Basic realm="test"')])
        else:
            self.send_body(404, b"not found")

    def receive_body(self):
        length = int(self.headers.get("Content-Length", "0"))
        return self.rfile.read(length)

    def do_POST(self):
        self.send_body(200, b"POST " + self.receive_body())

    def do_PUT(self):
        self.send_body(200, b"PUT " + self.receive_body())


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    deadline = time.monotonic() + 120
    # Ends with the test: its end closes our standard input.
    stopper = threading.Thread(target=sys.stdin.read, daemon=True)
    stopper.start()
    while stopper.is_alive() and time.monotonic() < deadline:
        stopper.join(0.2)
    server.shutdown()


if __name__ == "__main__":
    main()
