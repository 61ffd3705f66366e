#!/usr/bin/python3
"""BHS account server for the tests, on 127.0.0.1 and a free port.

    bhs_server.py LOGFILE

Prints "PORT <n>" once it listens. Every request is appended to LOGFILE as
one JSON line: method, path, headers (names in lower case) and body (bytes as
Latin-1 code points).

The first part of the path picks how the server behaves; the page after it is
"additem1.asp" (the account list) or "additem2.asp" (a new account):
  /accounts/...   the list below; a new account gets the number 50123
  /noid/...       a list with the placeholder only; a new-account answer
                  without a number
  /unclosed/...   a new-account answer whose value has no closing quote
  /empty/...      200 with an empty body
  /refuse/...     503 Service Unavailable
  /hang/...       reads the request and answers nothing until the client
                  goes away (at most 120 s)
  /endless/...    200 without a length, then blocks of option lines without
                  end, until the client goes away
  /slow/...       the list of /accounts/ in blocks 300 ms apart
  /many/...?n=N   N account lines (default 100000)
  /huge/...       about 10 MB: binary bytes, lines without a closing quote,
                  and three good account lines spread through it
"""

import json
import random
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LOG_LOCK = threading.Lock()

ACCOUNTS = (
    b"<html><head><title>BHS Accounts</title></head><body>\r\n"
    b"<form method=\"post\" action=\"additem3.asp\">\r\n"
    b"<select name=\"company\">\r\n"
    b"<option value=\"0\">-- Choose your company --\r\n"
    b"<option value=\"1234\">Acme Software\r\n"
    b"  <option value=\"999\">Indented Corp\r\n"
    b"<option value=\"2001\">Blue Fox Games</option>\r\n"
    b"<option value=\"3310\">Smith & Sons\r\n"
    b"<option value=\"4711\">acme software\r\n"
    b"</select>\r\n"
    b"</form></body></html>\r\n"
)

NEW_ACCOUNT = (
    b"<html><body>\r\n"
    b"<p>Thank you. Your account was created.</p>\r\n"
    b"<input type=\"hidden\" name=\"acct\" value=\"50123\">\r\n"
    b"<input type=\"hidden\" name=\"next\" value=\"77\">\r\n"
    b"</body></html>\r\n"
)

NO_ID = b"<html><body>\r\n<p>Sorry, we cannot add accounts today.</p>\r\n</body></html>\r\n"
UNCLOSED = b"<html><body>\r\n<input name=\"acct\" value=\"50123>\r\n<input value=\"88\">\r\n</body></html>\r\n"
PLACEHOLDER_ONLY = b"<select>\r\n<option value=\"0\">-- none --\r\n</select>\r\n"


def huge_page():
    rng = random.Random(7)
    parts = []
    good = [b"<option value=\"111\">First Good\r\n", b"<option value=\"222\">Second Good\r\n",
            b"<option value=\"333\">Third Good\r\n"]
    for i in range(3):
        parts.append(good[i])
        for _ in range(3300):
            parts.append(rng.randbytes(1000))
            parts.append(b"\r\n<option value=\"12345 no closing quote >Broken\r\n")
            parts.append(b"<option value=no quotes>Also Broken\r\n")
    return b"".join(parts)


HUGE = None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TestBHS/1.0"

    def log_message(self, format, *args):
        pass

    def record(self, body):
        entry = {"method": self.command, "path": self.path,
                 "headers": {k.lower(): v for k, v in self.headers.items()},
                 "body": body.decode("latin-1")}
        with LOG_LOCK:
            with open(self.server.log_path, "a", encoding="utf-8") as log:
                log.write(json.dumps(entry) + "\n")

    def do_GET(self):
        self.answer(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        self.answer(self.rfile.read(length))

    def send(self, status, body, reason=None):
        self.send_response(status, reason)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def wait_for_close(self, seconds):
        self.connection.settimeout(seconds)
        try:
            while self.connection.recv(1024):
                pass
        except OSError:
            pass

    def answer(self, body):
        self.record(body)
        url = urllib.parse.urlsplit(self.path)
        parts = [p for p in url.path.split("/") if p]
        mode = parts[0] if len(parts) > 1 else ""
        page = parts[-1] if parts else ""
        query = urllib.parse.parse_qs(url.query)
        is_list = page == "additem1.asp"
        if mode == "accounts":
            self.send(200, ACCOUNTS if is_list else NEW_ACCOUNT)
        elif mode == "noid":
            self.send(200, PLACEHOLDER_ONLY if is_list else NO_ID)
        elif mode == "unclosed":
            self.send(200, UNCLOSED)
        elif mode == "empty":
            self.send(200, b"")
        elif mode == "refuse":
            self.send(503, b"<html><body>Service Unavailable</body></html>\r\n")
        elif mode == "hang":
            self.wait_for_close(120)
            self.close_connection = True
        elif mode == "endless":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Connection", "close")
            self.end_headers()
            block = b"".join(b"<option value=\"%d\">Endless %d\r\n" % (i, i) for i in range(1, 2000))
            try:
                while True:
                    self.wfile.write(block)
            except OSError:
                pass
            self.close_connection = True
        elif mode == "slow":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(ACCOUNTS)))
            self.end_headers()
            step = (len(ACCOUNTS) + 3) // 4
            try:
                for i in range(0, len(ACCOUNTS), step):
                    self.wfile.write(ACCOUNTS[i:i + step])
                    self.wfile.flush()
                    time.sleep(0.3)
            except OSError:
                self.close_connection = True
        elif mode == "many":
            n = int(query.get("n", ["100000"])[0])
            lines = [b"<option value=\"0\">-- Choose --\r\n"]
            lines += [b"<option value=\"%d\">Company %d\r\n" % (i, i) for i in range(1, n + 1)]
            self.send(200, b"".join(lines))
        elif mode == "huge":
            global HUGE
            if HUGE is None:
                HUGE = huge_page()
            self.send(200, HUGE)
        else:
            self.send(404, b"not here\r\n")


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.log_path = sys.argv[1]
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
