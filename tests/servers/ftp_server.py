"""FTP test server on pyftpdlib, listening on 127.0.0.1 on a free port.

Usage: ftp_server.py FOLDER USER PASSWORD [--refuse-stor N] [--refuse-name GLOB]
                     [--read-limit BYTES] [--final-reply-delay SECONDS]
                     [--throttle-ms N] [--record FILE] [--tls CERT_DIR]

USER with PASSWORD, and anonymous (any password), log on into FOLDER and may
upload there and into its subfolders. A wrong password gets 530.
Uploads are stored as the bytes arrived, also in ASCII mode, so a test sees the
line ends the client sent.
--refuse-stor N   the first N STOR commands are answered with 421 and the
                  connection is closed;
--refuse-name G   every STOR of a file whose name matches G (fnmatch) likewise;
--read-limit B    uploads are received at no more than B bytes a second;
--final-reply-delay S  the reply that ends an upload ("226") comes S seconds
                  after the last byte arrived.
--throttle-ms N   every data connection (upload, download, listing) pauses N ms
                  after each block it receives or sends (up to 64 KiB), without
                  holding up the session's control connection.
--record FILE     each completed upload is appended to FILE as one JSON line:
                  path (below FOLDER, "/" separated), user, bytes, start (when
                  STOR or APPE arrived) and end (when the last byte was in,
                  before the "226" reply), both in time.monotonic() seconds,
                  so a test that got the 226 finds the line. Comparing start
                  and end shows whether uploads overlapped. FILE is best kept
                  outside FOLDER, where listings would show it; without
                  --record nothing is recorded.
--tls CERT_DIR    explicit FTP over TLS (AUTH TLS), required on both the
                  control and the data connection, so plain FTP is refused;
                  a throw-away CA and server certificate are made in CERT_DIR
                  (see test_certs.py; CERT_DIR/ca.pem is the client's CA file).
Data connections use passive ports the system picks. Prints "PORT <n>" once
listening.
"""

import argparse
import fnmatch
import json
import os
import sys
import threading
import time
import warnings

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.ioloop import timer
from pyftpdlib.servers import ThreadedFTPServer

import test_certs


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("--refuse-stor", type=int, default=0)
    parser.add_argument("--refuse-name", default="")
    parser.add_argument("--read-limit", type=int, default=0)
    parser.add_argument("--final-reply-delay", type=float, default=0)
    parser.add_argument("--throttle-ms", type=int, default=0)
    parser.add_argument("--record", default="")
    parser.add_argument("--tls", default="")
    return parser.parse_args()


ARGS = parse_args()
LOCK = threading.Lock()
REFUSALS_LEFT = [ARGS.refuse_stor]


def record_upload(entry):
    with LOCK:
        with open(ARGS.record, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")


class RawData:
    _pacer = None

    def enable_receiving(self, type, cmd):
        super().enable_receiving(type, cmd)
        self._data_wrapper = None  # keep CR LF as sent in ASCII mode

    def handle_close(self):
        # Each session has its own thread: sleeping holds back only its reply.
        if self.receive and not self._closed and ARGS.final_reply_delay:
            time.sleep(ARGS.final_reply_delay)
        super().handle_close()

    def recv(self, buffer_size):
        chunk = super().recv(buffer_size)
        if chunk:
            self._pause()
        return chunk

    def send(self, data):
        sent = super().send(data)
        if sent:
            self._pause()
        return sent

    def _pause(self):
        """Takes the channel off the session's loop for --throttle-ms."""
        if not ARGS.throttle_ms or self._closed:
            return
        wait = ARGS.throttle_ms / 1000.0
        limit = getattr(self, "_throttler", None)  # --read-limit's own pause, taken over
        if limit is not None and not limit.cancelled:
            wait = max(wait, limit.timeout - timer())
            limit.cancel()
        if self._pacer is not None and not self._pacer.cancelled:
            self._pacer.cancel()

        def resume():
            if not self._closed:
                self.add_channel(events=self.ioloop.READ if self.receive else self.ioloop.WRITE)

        self.del_channel()
        self._pacer = self.ioloop.call_later(wait, resume, _errback=self.handle_error)

    def close(self):
        if self._pacer is not None and not self._pacer.cancelled:
            self._pacer.cancel()
        # Recorded before the close sends "226", so a client holding the reply finds the line.
        if (ARGS.record and not self._closed and self.receive and self.transfer_finished
                and self.file_obj is not None):
            record_upload({
                "path": os.path.relpath(self.file_obj.name, os.path.abspath(ARGS.folder)).replace(os.sep, "/"),
                "user": self.cmd_channel.username,
                "bytes": self.get_transmitted_bytes(),
                "start": self.cmd_channel.stor_started,
                "end": time.monotonic(),
            })
        super().close()


class RawDTPHandler(RawData, ThrottledDTPHandler):
    read_limit = ARGS.read_limit


class Behaviour:
    banner = "Test FTP server ready."
    auth_failed_timeout = 0.1  # the default 3 s only slows the tests

    def _refuse(self, file):
        if ARGS.refuse_name and fnmatch.fnmatch(os.path.basename(file), ARGS.refuse_name):
            return True
        with LOCK:
            if REFUSALS_LEFT[0] > 0:
                REFUSALS_LEFT[0] -= 1
                return True
        return False

    stor_started = None

    def ftp_STOR(self, file, mode="w"):
        self.stor_started = time.monotonic()
        if self._refuse(file):
            self.respond("421 Service not available, closing control connection.")
            self.close_when_done()
            return None
        return super().ftp_STOR(file, mode)


class Handler(Behaviour, FTPHandler):
    dtp_handler = RawDTPHandler


def tls_handler():
    # pyftpdlib's TLS handler needs pyOpenSSL (Debian: python3-openssl).
    from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

    class TlsDTPHandler(RawData, TLS_DTPHandler):
        def readable(self):
            # libcurl starts the data channel's TLS handshake before it
            # sends STOR; pyftpdlib takes a read before STOR for a hang-up
            # and closes the channel.
            if not self.receive and not self._initialized:
                return self._ssl_accepting or self._ssl_want_read
            return super().readable()

    class TlsHandler(Behaviour, TLS_FTPHandler):
        dtp_handler = TlsDTPHandler
        tls_control_required = True
        tls_data_required = True

    cert, key, _ = test_certs.make(ARGS.tls)
    TlsHandler.certfile = cert
    TlsHandler.keyfile = key
    return TlsHandler


def main():
    folder = os.path.abspath(ARGS.folder)
    authorizer = DummyAuthorizer()
    authorizer.add_user(ARGS.user, ARGS.password, folder, perm="elradfmwMT")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # write access for anonymous is what the tests want
        authorizer.add_anonymous(folder, perm="elradfmw")
    handler = tls_handler() if ARGS.tls else Handler
    handler.authorizer = authorizer
    server = ThreadedFTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.address[1], flush=True)
    try:
        server.serve_forever(handle_exit=False)
    finally:
        server.close_all()
    return 0


if __name__ == "__main__":
    sys.exit(main())
