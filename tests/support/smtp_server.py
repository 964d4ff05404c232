"""A real SMTP server for the mail tests (aiosmtpd), on 127.0.0.1 and a free port.

Modes: implicit (TLS from the first byte), starttls (STARTTLS required before AUTH),
plain (no TLS at all). Every mode asks for authentication. Each message received is
parsed with the email package, as a mail client would, and written as JSON into --out.
Prints "PORT <n>" once listening; ends when stdin closes or on SIGTERM.
"""
import argparse
import asyncio
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--mode", choices=["implicit", "starttls", "plain"], required=True)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=0)
    return p.parse_args()


class Handler:
    def __init__(self, out):
        self.out = out
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        msg = email.message_from_bytes(envelope.original_content or envelope.content,
                                       policy=email.policy.default)
        body = msg.get_body(preferencelist=("plain",))
        attachments = []
        for part in msg.iter_attachments():
            data = part.get_payload(decode=True)
            self.count += 1
            saved = os.path.join(self.out, "attachment-%d.bin" % self.count)
            with open(saved, "wb") as f:
                f.write(data)
            attachments.append({"filename": part.get_filename(),
                                "content_type": part.get_content_type(),
                                "saved": saved})
        record = {
            "login": getattr(session, "test_login", None),
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "from": str(msg["From"]),
            "to": str(msg["To"]),
            "subject": str(msg["Subject"]),
            "header_names": [k for k in msg.keys()],
            "body": body.get_content() if body is not None else None,
            "body_charset": body.get_content_charset() if body is not None else None,
            "attachments": attachments,
        }
        path = os.path.join(self.out, "message-%d.json" % self.count_messages())
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(record, f)
        os.rename(path + ".tmp", path)
        return "250 OK"

    def count_messages(self):
        return len([n for n in os.listdir(self.out) if n.startswith("message-")]) + 1


def main():
    args = parse_args()
    os.makedirs(args.out, exist_ok=True)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == args.user
              and auth_data.password.decode() == args.password)
        if ok:
            session.test_login = auth_data.login.decode()
        return AuthResult(success=ok, handled=False)

    ctx = None
    if args.mode != "plain":
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(args.cert, args.key)

    handler = Handler(args.out)

    def factory():
        if args.mode == "implicit":
            return SMTP(handler, authenticator=authenticator, auth_required=True,
                        auth_require_tls=False, hostname="localhost")
        if args.mode == "starttls":
            return SMTP(handler, authenticator=authenticator, auth_required=True,
                        tls_context=ctx, require_starttls=True, hostname="localhost")
        return SMTP(handler, authenticator=authenticator, auth_required=True,
                    auth_require_tls=False, hostname="localhost")

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        factory, host=args.host, port=args.port, ssl=ctx if args.mode == "implicit" else None))
    port = server.sockets[0].getsockname()[1]
    print("PORT %d" % port, flush=True)

    def stdin_closed():
        if not sys.stdin.buffer.read(1):
            loop.stop()
    loop.add_reader(sys.stdin.fileno(), stdin_closed)
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    main()
