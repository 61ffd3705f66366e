#!/usr/bin/python3
"""HTTP server for the tests, on 127.0.0.1 and a free port.

    http_server.py LOGFILE [FILES_DIR] [--tls CERT_DIR] [--delay-ms N]

Prints "PORT <n>" once it listens. Requests are answered concurrently, each
on its own thread. Every request is appended to LOGFILE as one JSON line as
soon as its body has been read: method, path (as sent: an absolute URI when
the request came through a proxy), proxied, the path without scheme and host
(target), headers (names in lower case), the body (bytes as Latin-1 code
points), alpn (the protocol agreed in the TLS handshake, null without TLS),
start and end. start is time.monotonic() when the request line had been read;
end is time.monotonic() just before the last byte of the answer was written,
null while the answer is under way and for good when it never completed (/hang,
/endless, a client that went away mid-answer; /drop, /garbage and ?cut= end at
the last byte they send). The line is written with end null and
end filled in where it stands, padded with blanks, so the line count and
order do not change and a client holding the whole answer finds its end in
the file. Comparing start and end of requests shows whether they overlapped.

--delay-ms N    every answer (all routes) waits N ms after the request was
                read before its first byte is sent.

--tls CERT_DIR  serve HTTPS: a self-signed certificate for 127.0.0.1 is made
                into CERT_DIR/cert.pem (the client's CA file) and
                CERT_DIR/key.pem; the handshake offers "h2" before
                "http/1.1". A client that agrees on h2 gets one log line
                {"alpn": "h2"} and the connection is closed unanswered.

Routes (the target's path; query strings are ignored unless named):
  /ok, anything not listed     200, short text body
  /chunks?n=N&size=S&ms=T      200, N blocks of S bytes, T ms apart
  /huge?size=N&ms=T            200, N bytes streamed in 64 KiB blocks, T ms
                               apart (default 0)
  /endless                     200 without a length, then text blocks of
                               64 KiB without end, until the client goes away
  /redirect/REASON             302 with that reason phrase (URL-decoded)
  /status/CODE[/REASON]        that status, with the given or standard reason
  /hang?s=N                    reads the request, answers nothing, waits until
                               the client goes away (at most N s, default 120)
  /drop                        headers announcing 1000 bytes, 100 sent, closed
  /garbage                     a few lines that are not HTTP, then closed
  /files/NAME                  the file NAME of FILES_DIR, or 404; with
                               ?cut=N its whole length announced and only N
                               bytes sent, ?nolength=1 without a length (the
                               end is the close), ?ms=T in 16 KiB blocks T ms
                               apart
"""

import json
import os
import select
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LOG_LOCK = threading.Lock()
END_WIDTH = 24  # room for "end": a monotonic time in seconds, or null, blank-padded


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TestHTTP/1.0"

    def log_message(self, format, *args):  # keep the test output quiet
        pass

    def alpn(self):
        return self.request.selected_alpn_protocol() if isinstance(self.request, ssl.SSLSocket) else None

    def write_log(self, entry):
        with LOG_LOCK:
            with open(self.server.log_path, "a", encoding="utf-8") as log:
                log.write(json.dumps(entry) + "\n")

    def write_request_log(self, entry):
        """Appends entry with a blank "end" that complete() fills in."""
        head = json.dumps(entry)[:-1] + ', "end": '  # json.dumps escapes to ASCII: chars are bytes
        line = (head + "null".ljust(END_WIDTH) + "}\n").encode("ascii")
        with LOG_LOCK:
            with open(self.server.log_path, "ab") as log:
                offset = log.seek(0, os.SEEK_END)
                log.write(line)
                info = os.fstat(log.fileno())
        self.end_slot = (info.st_dev, info.st_ino, offset + len(head))

    def parse_request(self):
        self.started = time.monotonic()
        self.end_slot = None
        return super().parse_request()

    def complete(self):
        """Records the end of the request; called before the answer's last byte."""
        if self.end_slot is None:
            return
        device, inode, offset = self.end_slot
        self.end_slot = None
        value = repr(time.monotonic()).ljust(END_WIDTH).encode("ascii")
        with LOG_LOCK:
            try:
                fd = os.open(self.server.log_path, os.O_WRONLY)
            except OSError:
                return  # the test removed the log meanwhile
            try:
                info = os.fstat(fd)
                if (info.st_dev, info.st_ino) == (device, inode) and info.st_size >= offset + END_WIDTH:
                    os.pwrite(fd, value, offset)
            finally:
                os.close(fd)

    def setup(self):
        if isinstance(self.request, ssl.SSLSocket):
            self.request.settimeout(10)
            self.request.do_handshake()
        super().setup()

    def handle(self):
        if self.alpn() == "h2":
            self.write_log({"alpn": "h2"})  # this server speaks no HTTP/2
            return
        super().handle()

    def record(self, body):
        parsed = urllib.parse.urlsplit(self.path)
        entry = {
            "method": self.command,
            "path": self.path,
            "proxied": bool(parsed.scheme),
            "target": urllib.parse.urlunsplit(("", "", parsed.path, parsed.query, "")),
            "headers": {k.lower(): v for k, v in self.headers.items()},
            "body": body.decode("latin-1"),
            "alpn": self.alpn(),
            "start": self.started,
        }
        self.write_request_log(entry)
        return parsed

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = b""
        while len(body) < length:
            block = self.rfile.read(min(65536, length - len(body)))
            if not block:
                break
            body += block
        return body

    def do_GET(self):
        self.handle_any()

    def do_POST(self):
        self.handle_any()

    def do_HEAD(self):
        self.handle_any()

    def finish_with(self, data):
        """Writes the last bytes of the answer, recording its end first."""
        self.complete()
        self.wfile.write(data)

    def answer(self, code, body=b"", reason=None, length=None, content_type="text/plain"):
        self.send_response(code, reason)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.send_header("Connection", "close")
        if code in (301, 302, 303, 307):
            self.send_header("Location", "/ok")
        if (len(body) if length is None else length) == 0:
            self.complete()  # the headers are the whole answer
        self.end_headers()
        self.close_connection = True
        return body

    def handle_any(self):
        body = self.read_body()
        parsed = self.record(body)
        path = urllib.parse.unquote(parsed.path)
        query = {k: v[-1] for k, v in urllib.parse.parse_qs(parsed.query).items()}
        if self.server.delay:
            time.sleep(self.server.delay)
        try:
            self.route(path, query)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def route(self, path, query):
        out = self.wfile
        if path == "/chunks":
            n, size, ms = int(query.get("n", 5)), int(query.get("size", 1000)), int(query.get("ms", 50))
            self.answer(200, length=n * size)
            out.flush()
            for i in range(n):
                if i == n - 1:
                    self.complete()
                out.write(bytes([ord("a") + i % 26]) * size)
                out.flush()
                time.sleep(ms / 1000.0)
        elif path == "/huge":
            size = int(query.get("size", 64 << 20))
            self.answer(200, length=size, content_type="application/octet-stream")
            pause = int(query.get("ms", 0)) / 1000.0
            block = bytes(range(256)) * 256
            left = size
            while left > 0:
                if left <= len(block):
                    self.complete()
                out.write(block[: min(left, len(block))])
                left -= min(left, len(block))
                if pause:
                    out.flush()
                    time.sleep(pause)
        elif path == "/endless":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            block = b"<p>more</p>\n" * 5461
            while True:
                out.write(block)
        elif path.startswith("/redirect/"):
            self.finish_with(self.answer(302, b"moved", reason=path[len("/redirect/"):]))
        elif path.startswith("/status/"):
            parts = path[len("/status/"):].split("/", 1)
            self.finish_with(self.answer(int(parts[0]), b"status", reason=parts[1] if len(parts) > 1 else None))
        elif path == "/hang":
            limit = time.monotonic() + float(query.get("s", 120))
            self.close_connection = True
            while time.monotonic() < limit:
                readable, _, _ = select.select([self.connection], [], [], 0.1)
                if readable and not self.connection.recv(1, socket.MSG_PEEK):
                    break  # the client closed its end
        elif path == "/drop":
            self.answer(200, length=1000)
            self.finish_with(b"x" * 100)
            out.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
        elif path == "/garbage":
            self.finish_with(b"this is not an answer\r\nnor is this\r\n\r\n")
            out.flush()
            self.close_connection = True
        elif path.startswith("/files/"):
            name = path[len("/files/"):]
            folder = self.server.files_dir
            full = os.path.realpath(os.path.join(folder or "", name))
            if not folder or os.path.dirname(full) != os.path.realpath(folder) or not os.path.isfile(full):
                self.finish_with(self.answer(404, b"no such file"))
                return
            with open(full, "rb") as f:
                data = f.read()
            if "cut" in query:
                # The whole length announced, only the first bytes sent.
                self.answer(200, length=len(data), content_type="application/octet-stream")
                self.finish_with(data[: int(query["cut"])])
                out.flush()
                self.connection.shutdown(socket.SHUT_RDWR)
            elif "nolength" in query or "ms" in query:
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                if "nolength" not in query:
                    self.send_header("Content-Length", str(len(data)))
                self.send_header("Connection", "close")
                self.end_headers()
                self.close_connection = True
                pause = int(query.get("ms", 0)) / 1000.0
                for start in range(0, len(data), 16384):
                    if start + 16384 >= len(data):
                        self.complete()
                    out.write(data[start : start + 16384])
                    out.flush()
                    time.sleep(pause)
                self.complete()  # an empty file: the close ends the answer
            else:
                self.finish_with(self.answer(200, data, content_type="application/octet-stream"))
        else:
            self.finish_with(self.answer(200, b"hello from the test server"))


def tls_context(cert_dir):
    cert = os.path.join(cert_dir, "cert.pem")
    key = os.path.join(cert_dir, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    context.set_alpn_protocols(["h2", "http/1.1"])
    return context


class Server(ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 128  # many clients in flight at once wait in the backlog, not refused


def take_option(args, name):
    """Removes "name VALUE" from args and returns VALUE, or None."""
    if name not in args:
        return None
    at = args.index(name)
    value = args[at + 1]
    del args[at:at + 2]
    return value


def main():
    args = sys.argv[1:]
    cert_dir = take_option(args, "--tls")
    delay_ms = take_option(args, "--delay-ms")
    if len(args) < 1:
        sys.exit("usage: http_server.py LOGFILE [FILES_DIR] [--tls CERT_DIR] [--delay-ms N]")
    server = Server(("127.0.0.1", 0), Handler)
    server.delay = int(delay_ms or 0) / 1000.0
    server.log_path = args[0]
    server.files_dir = args[1] if len(args) > 1 else None
    if cert_dir:
        server.socket = tls_context(cert_dir).wrap_socket(server.socket, server_side=True,
                                                          do_handshake_on_connect=False)
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
