"""Throw-away certificates for the TLS test servers, made at run time.

make(folder) writes, unless already there:
  ca.pem        a CA certificate (give it to the client as its CA file)
  server.pem    the server's certificate for 127.0.0.1, ::1 and localhost,
  server.key    signed by that CA, and its key.
The CA's key is deleted once the server certificate is signed.
"""

import os
import subprocess


def _openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True)


def make(folder):
    os.makedirs(folder, exist_ok=True)
    ca = os.path.join(folder, "ca.pem")
    cert = os.path.join(folder, "server.pem")
    key = os.path.join(folder, "server.key")
    if os.path.exists(ca) and os.path.exists(cert) and os.path.exists(key):
        return cert, key, ca
    ca_key = os.path.join(folder, "ca.key")
    request = os.path.join(folder, "server.csr")
    extensions = os.path.join(folder, "server.ext")
    _openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Postrix Test CA",
             "-keyout", ca_key, "-out", ca)
    _openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", request)
    with open(extensions, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost\n"
                "basicConstraints=CA:FALSE\n"
                "extendedKeyUsage=serverAuth\n")
    _openssl("x509", "-req", "-in", request, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-days", "2",
             "-extfile", extensions, "-out", cert)
    for leftover in (ca_key, request, extensions, os.path.join(folder, "ca.srl")):
        if os.path.exists(leftover):
            os.remove(leftover)
    return cert, key, ca


def server_context(folder):
    import ssl
    cert, key, _ = make(folder)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context
