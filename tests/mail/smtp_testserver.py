#!/usr/bin/python3
"""An SMTP server on 127.0.0.1 for the mail tests.

It listens on a free port, prints that port as its first line, and ends when its
standard input closes (the test ended, or died). Every mail it accepts goes into the
folder as NNN.eml (the bytes as received) and NNN.json (envelope, decoded headers,
text and attachments, read back with Python's own mail parser).

  --tls starttls   STARTTLS offered and required before anything else (the default)
  --tls implizit   TLS from the first byte (as on port 465)
  --tls keins      no STARTTLS at all
  --benutzer NAME  AUTH LOGIN required for NAME; the password comes from the
                   environment variable SMTP_TEST_PASSWORT, never from the command line
  --ablehnen TEXT  recipients containing TEXT are refused with 550
"""

import argparse
import asyncio
import base64
import email
import email.policy
import json
import logging
import os
import socket
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Ablage:
    def __init__(self, ordner, ablehnen, tls):
        self.ordner = ordner
        self.ablehnen = ablehnen
        self.tls = tls
        self.anzahl = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.ablehnen and self.ablehnen in address:
            return "550 5.1.1 Empfaenger unbekannt: %s" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.anzahl += 1
        name = os.path.join(self.ordner, "%03d" % self.anzahl)
        roh = envelope.original_content
        with open(name + ".eml", "wb") as f:
            f.write(roh)
        mail = email.message_from_bytes(roh, policy=email.policy.default)
        text = mail.get_body(preferencelist=("plain",))
        info = {
            "von": envelope.mail_from,
            "an": envelope.rcpt_tos,
            "verschluesselt": self.tls == "implizit" or session.ssl is not None,
            "angemeldet": bool(session.authenticated),
            "kopf": [[k, str(v)] for k, v in mail.items()],
            "text": text.get_content() if text is not None else None,
            "textZeichensatz": text.get_content_charset() if text is not None else None,
            "anlagen": [
                {
                    "name": teil.get_filename(),
                    "typ": teil.get_content_type(),
                    "daten": base64.b64encode(teil.get_payload(decode=True)).decode(),
                }
                for teil in mail.iter_attachments()
            ],
        }
        # Written under another name first: the test never reads half a file.
        with open(name + ".tmp", "w", encoding="utf-8") as f:
            json.dump(info, f, ensure_ascii=False)
        os.rename(name + ".tmp", name + ".json")
        return "250 2.0.0 Ok: angenommen als %03d" % self.anzahl


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--ordner", required=True)
    p.add_argument("--tls", choices=["starttls", "implizit", "keins"], default="starttls")
    p.add_argument("--zertifikat")
    p.add_argument("--schluessel")
    p.add_argument("--benutzer", default="")
    p.add_argument("--ablehnen", default="")
    a = p.parse_args()

    # aiosmtpd warns about settings that are on purpose here (AUTH without STARTTLS on
    # the implicit TLS server); the tests read this process's output.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").addHandler(logging.NullHandler())
    logging.getLogger("mail.log").propagate = False

    passwort = os.environ.get("SMTP_TEST_PASSWORT", "").encode("utf-8")
    benutzer = a.benutzer.encode("utf-8")

    def pruefen(server, session, envelope, mechanism, auth_data):
        ok = (
            isinstance(auth_data, LoginPassword)
            and auth_data.login == benutzer
            and auth_data.password == passwort
        )
        return AuthResult(success=ok, handled=False)

    kontext = None
    if a.tls != "keins":
        kontext = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        kontext.load_cert_chain(a.zertifikat, a.schluessel)

    ablage = Ablage(a.ordner, a.ablehnen, a.tls)

    def protokoll():
        return SMTP(
            ablage,
            hostname="testserver.tavrion",
            tls_context=kontext if a.tls == "starttls" else None,
            require_starttls=a.tls == "starttls",
            auth_required=bool(a.benutzer),
            auth_require_tls=a.tls == "starttls",
            auth_exclude_mechanism=["PLAIN"],
            authenticator=pruefen,
        )

    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind(("127.0.0.1", 0))
    sock.listen(8)
    schleife = asyncio.new_event_loop()
    asyncio.set_event_loop(schleife)
    server = schleife.run_until_complete(
        schleife.create_server(
            protokoll, sock=sock, ssl=kontext if a.tls == "implizit" else None
        )
    )

    def eingabe():
        if not os.read(sys.stdin.fileno(), 4096):
            schleife.stop()

    schleife.add_reader(sys.stdin.fileno(), eingabe)
    print(sock.getsockname()[1], flush=True)
    try:
        schleife.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    main()
