#!/usr/bin/env python3
"""The reference reading of mail headers for the header parser's tests.

Reads every .eml file below the folder given as the first argument with
Python's email package (standard library only) and prints, for the mail and
for each MIME part, what the package makes of the header fields. One record
per line, fields separated by tabs, texts as hex of their bytes ("=" for an
empty text, "-" for none). Texts the package could not decode keep their raw
bytes and are marked with a key ending in "8".

  file  <relative path>
  part  <index> <hex of the part's raw header block>
  subject|subject8  <text>
  addr|addr8  <field> <addr-spec> <display name>
  addrerror  <field>
  messageid  <text>
  ids  <in-reply-to|references> <id>
  date  <seconds or ->              one per Date field, in order
  received  <seconds or ->          one per Received field, in order
  ctype  <maintype> <subtype> <defect count>
  cte  <token>                      one per Content-Transfer-Encoding field
  disposition  <type>               one per Content-Disposition field
  param  <ct|cd> <name> <value>     parameters of each Content-Type and
                                    Content-Disposition field, in order
  hdr  <ct|cd>                      starts the parameters of one such field
"""
import datetime
import email.policy
import email.utils
import os
import re
import sys
from email.parser import BytesParser

ID_RE = re.compile(r"<[^>]*>")


def hx(value):
    if value is None:
        return "-"
    if isinstance(value, str):
        value = value.encode("utf-8", "surrogateescape")
    return value.hex() or "="


def has_raw(text):
    return any("\udc80" <= ch <= "\udcff" for ch in text)


def raw_bytes(text):
    return text.encode("utf-8", "surrogateescape")


def seconds(dt):
    if dt is None:
        return "-"
    if dt.tzinfo is None:
        dt = dt.replace(tzinfo=datetime.timezone.utc)
    return str(int(dt.timestamp()))


def out(*fields):
    print("\t".join(fields))


def text_record(key, text):
    if has_raw(text):
        out(key + "8", hx(raw_bytes(text)))
    else:
        out(key, hx(text))


def safe(fetch):
    try:
        return fetch()
    except Exception:  # a header the package cannot read at all
        return None


def message_fields(msg):
    subject = safe(lambda: msg["subject"])
    if subject is not None:
        text_record("subject", str(subject))
    for field in ("from", "to", "cc"):
        for header in msg.get_all(field, []) or []:
            addresses = safe(lambda: header.addresses)
            if addresses is None:
                out("addrerror", field)
                continue
            for address in addresses:
                raw = has_raw(address.addr_spec) or has_raw(address.display_name)
                out("addr8" if raw else "addr", field, hx(address.addr_spec),
                    hx(address.display_name))
    message_id = safe(lambda: msg["message-id"])
    if message_id is not None:
        out("messageid", hx(str(message_id).strip()))
    for field in ("in-reply-to", "references"):
        for header in msg.get_all(field, []) or []:
            for found in ID_RE.findall(str(header)):
                out("ids", field, hx(found))
    for header in msg.get_all("date", []) or []:
        out("date", seconds(safe(lambda: header.datetime)))
    for header in msg.get_all("received", []) or []:
        text = str(header)
        when = None
        if ";" in text:
            when = safe(lambda: email.utils.parsedate_to_datetime(text.rsplit(";", 1)[1].strip()))
        out("received", seconds(when))


def content_fields(part):
    for name, value in part.items():
        lowered = name.lower()
        if lowered == "content-type":
            out("ctype", hx(value.maintype), hx(value.subtype), str(len(value.defects)))
            out("hdr", "ct")
            for key, param in value.params.items():
                out("param", "ct", hx(key), hx(str(param)))
        elif lowered == "content-transfer-encoding":
            out("cte", hx(safe(lambda: value.cte)))
        elif lowered == "content-disposition":
            out("disposition", hx(value.content_disposition))
            out("hdr", "cd")
            for key, param in value.params.items():
                out("param", "cd", hx(key), hx(str(param)))


def raw_header(part):
    lines = []
    for name, value in part.raw_items():
        lines.append(name + ": " + value)
    return "\r\n".join(lines).encode("ascii", "surrogateescape")


def main(root):
    for folder, _, files in sorted(os.walk(root)):
        for name in sorted(files):
            if not name.endswith(".eml"):
                continue
            path = os.path.join(folder, name)
            with open(path, "rb") as handle:
                msg = BytesParser(policy=email.policy.default).parse(handle)
            out("file", os.path.relpath(path, root))
            for index, part in enumerate(msg.walk()):
                out("part", str(index), hx(raw_header(part)))
                if index == 0:
                    message_fields(part)
                safe(lambda: content_fields(part))


if __name__ == "__main__":
    main(sys.argv[1])
