#!/usr/bin/env python3
"""Reads built mails with Python's email package and compares what a reader
sees (subject, names and addresses, body text, attachment bytes) with the
expectations the test wrote. Arguments: pairs of a mail file and a JSON
file. Prints "<mail>: OK" or the differences for each mail, with status 0
either way so that the test shows them. Standard library only."""
import email
import email.policy
import json
import sys


def addresses(msg, name):
    header = msg[name]
    if header is None:
        return []
    return [[a.display_name, a.addr_spec] for a in header.addresses]


def seen(path):
    with open(path, "rb") as f:
        msg = email.message_from_binary_file(f, policy=email.policy.default)
    body = msg.get_body(preferencelist=("plain",))
    result = {
        "subject": str(msg["subject"]) if msg["subject"] is not None else None,
        "from": addresses(msg, "from"),
        "to": addresses(msg, "to"),
        "cc": addresses(msg, "cc"),
        "bcc": addresses(msg, "bcc"),
        "body": body.get_content().replace("\r\n", "\n") if body is not None else None,
        "attachments": [],
    }
    for part in msg.iter_attachments():
        if part.get_content_type() == "message/rfc822":
            inner = part.get_content()
            result["attachments"].append({"filename": part.get_filename(), "type": "message/rfc822",
                                          "subject": str(inner["subject"])})
            continue
        data = part.get_payload(decode=True) or b""
        result["attachments"].append({"filename": part.get_filename(), "type": part.get_content_type(),
                                      "hex": data.hex()})
    return result


def check(mail, expectations):
    got = seen(mail)
    with open(expectations, encoding="utf-8") as f:
        want = json.load(f)
    wrong = [f"  {key}: got {got.get(key)!r}, want {value!r}" for key, value in want.items() if got.get(key) != value]
    return f"{mail}: OK" if not wrong else f"{mail}:\n" + "\n".join(wrong)


def main():
    # Pairs of a mail and its expectations, so one start of Python checks many mails.
    args = sys.argv[1:]
    for i in range(0, len(args) - 1, 2):
        print(check(args[i], args[i + 1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
