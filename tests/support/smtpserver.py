#!/usr/bin/python3
"""A small SMTP server for the mail tests, on a free loopback port.

STARTTLS is offered with the given certificate and required before AUTH and MAIL; the
login must match --user and --password. Each mail is stored in --dir as <n>.eml (as sent)
and <n>.json (envelope, decoded subject and text, attachments in base64). With --plain the
server offers no STARTTLS at all. With --stall data it takes the mail but never answers the
end of DATA; with --stall quit it answers the mail but never QUIT. A recipient at the domain
refused.example is refused with 553, as a server refuses an address it has no mailbox for.
Prints "PORT <n>" once it listens; ends on stdin EOF.
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Store:
    def __init__(self, folder, stall):
        self.folder = folder
        self.count = 0
        self.stall = stall

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().endswith("@refused.example"):
            return "553 5.1.3 Recipient address rejected"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_QUIT(self, server, session, envelope):
        if self.stall == "quit":
            await asyncio.sleep(3600)
        return "221 Bye"

    async def handle_DATA(self, server, session, envelope):
        if self.stall == "data":
            await asyncio.sleep(3600)
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        raw = envelope.original_content or envelope.content
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        body = msg.get_body(preferencelist=("plain",))
        summary = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "from": str(msg["From"] or ""),
            "to": str(msg["To"] or ""),
            "cc": str(msg["Cc"] or ""),
            "bcc": str(msg["Bcc"] or ""),
            "subject": str(msg["Subject"] or ""),
            "text": body.get_content() if body is not None else "",
            "attachments": [
                {"filename": part.get_filename(),
                 "data": base64.b64encode(part.get_payload(decode=True)).decode("ascii")}
                for part in msg.iter_attachments()
            ],
        }
        with open(base + ".eml", "wb") as f:
            f.write(raw)
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump(summary, f)
        os.replace(base + ".json.tmp", base + ".json")
        return "250 OK"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--cert", required=True)
    ap.add_argument("--key", required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--plain", action="store_true")
    ap.add_argument("--stall", choices=["data", "quit"])
    args = ap.parse_args()

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == args.user.encode()
              and auth_data.password == args.password.encode())
        return AuthResult(success=ok, handled=False)

    context = None
    if not args.plain:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
    handler = Store(args.dir, args.stall)

    def factory():
        return SMTP(handler, hostname="localhost", tls_context=context, require_starttls=not args.plain,
                    auth_require_tls=not args.plain, authenticator=authenticate, auth_required=True)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0))
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    loop.add_reader(sys.stdin.fileno(), lambda: sys.stdin.buffer.read1(4096) or loop.stop())
    loop.run_forever()


if __name__ == "__main__":
    main()
