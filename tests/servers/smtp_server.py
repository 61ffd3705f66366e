"""SMTP test server on aiosmtpd, listening on 127.0.0.1 on a free port.

Usage: smtp_server.py FOLDER [--reject ADDR]... [--reject-sender ADDR]...
                     [--drop-on CMD] [--stall-on CMD] [--stall-seconds N]
                     [--tls CERT_DIR [--starttls] [--require-tls] [--implicit-tls]]
                     [--auth USER:PASSWORD]

Each accepted message is stored whole as FOLDER/<n>.eml (the bytes as they
arrived, dot-stuffing removed) and FOLDER/<n>.json with the envelope sender and
recipients; the .json file is written last, so its presence means the message
is complete. Listed recipients (RCPT) and senders (MAIL) get 550.
CMD is EHLO, MAIL, RCPT, DATA (the command) or CONTENT (the end of the message
text, before the server's reply). --drop-on closes the connection there without
a reply; --stall-on waits N seconds (default 600) before going on.
--tls makes a throw-away CA and server certificate in CERT_DIR (see
test_certs.py; CERT_DIR/ca.pem is the client's CA file). --starttls offers
STARTTLS, --require-tls refuses mail before it, --implicit-tls speaks TLS from
the first byte. --auth accepts AUTH (PLAIN, LOGIN) for that one user and
password, refuses any other with 535, and refuses mail without it (530); over
STARTTLS, AUTH is offered only once TLS is on. The .json of a message also
records the user it was authenticated as and whether it came over TLS, and
start and end in time.monotonic() seconds: start when the MAIL command of the
message arrived (the connection's start if there was none), end when the
message was accepted, before the reply saying so was sent. Comparing them
shows whether two messages were in flight at once.
Prints "PORT <n>" once listening.
"""

import argparse
import asyncio
import json
import os
import sys
import time

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

import test_certs


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--reject", action="append", default=[])
    parser.add_argument("--reject-sender", action="append", default=[])
    parser.add_argument("--drop-on", default="")
    parser.add_argument("--stall-on", default="")
    parser.add_argument("--stall-seconds", type=float, default=600.0)
    parser.add_argument("--tls", default="")
    parser.add_argument("--starttls", action="store_true")
    parser.add_argument("--require-tls", action="store_true")
    parser.add_argument("--implicit-tls", action="store_true")
    parser.add_argument("--auth", default="")
    return parser.parse_args()


ARGS = parse_args()
COUNTER = [0]


def lower_set(items):
    return {item.lower() for item in items}


REJECTED = lower_set(ARGS.reject)
REJECTED_SENDERS = lower_set(ARGS.reject_sender)


async def interfere(server, point):
    """Drops or stalls the session at the given point; True when dropped."""
    if ARGS.stall_on.upper() == point:
        await asyncio.sleep(ARGS.stall_seconds)
    if ARGS.drop_on.upper() == point:
        if server.transport is not None:
            server.transport.abort()
        return True
    return False


class Handler:
    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if address.lower() in REJECTED_SENDERS:
            return "550 5.1.8 Sender address rejected"
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in REJECTED:
            return "550 5.1.1 Recipient address rejected"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if await interfere(server, "CONTENT"):
            return "421 closing"
        COUNTER[0] += 1
        base = os.path.join(ARGS.folder, "%d" % COUNTER[0])
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        auth = session.auth_data
        meta = {"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                "auth_user": auth.login.decode("utf-8", "replace") if isinstance(auth, LoginPassword) else None,
                "tls": session.ssl is not None or ARGS.implicit_tls,
                "start": server.mail_started or server.connected_at, "end": time.monotonic()}
        with open(base + ".json.tmp", "w") as f:
            json.dump(meta, f)
        os.replace(base + ".json.tmp", base + ".json")
        return "250 Message accepted for delivery"


def authenticator(server, session, envelope, mechanism, auth_data):
    user, _, password = ARGS.auth.partition(":")
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login == user.encode("utf-8")
          and auth_data.password == password.encode("utf-8"))
    # handled=False: aiosmtpd itself answers a refusal with 535.
    return AuthResult(success=ok, handled=False, auth_data=auth_data)


class TestSMTP(SMTP):
    connected_at = None
    mail_started = None

    def connection_made(self, transport):
        if self.connected_at is None:  # STARTTLS makes the connection anew
            self.connected_at = time.monotonic()
        super().connection_made(transport)

    async def smtp_EHLO(self, arg):
        if not await interfere(self, "EHLO"):
            await super().smtp_EHLO(arg)

    async def smtp_MAIL(self, arg):
        self.mail_started = time.monotonic()
        if not await interfere(self, "MAIL"):
            await super().smtp_MAIL(arg)

    async def smtp_RCPT(self, arg):
        if not await interfere(self, "RCPT"):
            await super().smtp_RCPT(arg)

    async def smtp_DATA(self, arg):
        if not await interfere(self, "DATA"):
            await super().smtp_DATA(arg)


async def main():
    os.makedirs(ARGS.folder, exist_ok=True)
    loop = asyncio.get_running_loop()
    context = test_certs.server_context(ARGS.tls) if ARGS.tls else None
    options = {}
    if context is not None and ARGS.starttls:
        options.update(tls_context=context, require_starttls=ARGS.require_tls)
    if ARGS.auth:
        # Implicit TLS is TLS from the start; aiosmtpd only knows STARTTLS.
        options.update(authenticator=authenticator, auth_required=True,
                       auth_require_tls=not ARGS.implicit_tls)
    server = await loop.create_server(
        lambda: TestSMTP(Handler(), hostname="127.0.0.1", data_size_limit=None, **options),
        host="127.0.0.1", port=0, ssl=context if ARGS.implicit_tls else None)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
