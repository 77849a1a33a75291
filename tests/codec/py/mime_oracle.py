#!/usr/bin/env python3
"""The reference reading of MIME bodies for the MIME decoder's corpus test.

Reads every .eml file below the folder given as the first argument (sorted
by relative path) with Python's email package (standard library only) and
prints, per mail, its leaf parts in document order. Multiparts are opened;
message/rfc822 parts are leaves (the decoder lists them as one attachment).
One record per line, fields separated by tabs:

  file  <relative path>
  text  <content type>  <hex of the UTF-8 text, NFC, or ->
        an inline plain-text part: type text/plain (or none), disposition
        inline or none, no file name; the text is its decoded payload in its
        charset ("-" when Python has no codec for the charset or the bytes
        do not decode)
  attach  <content type>  <sha256 of the decoded payload, or ->
        any other leaf ("-" for message/rfc822, whose payload Python only
        gives back as a re-serialised message)
"""
import email
import email.policy
import hashlib
import os
import sys
import unicodedata


def leaves(part):
    if part.get_content_maintype() == "multipart" and part.is_multipart():
        for child in part.get_payload():
            yield from leaves(child)
    else:
        yield part


def is_inline_text(part):
    ctype = part.get("Content-Type")
    plain = ctype is None or part.get_content_type() == "text/plain"
    disposition = part.get_content_disposition()
    return plain and disposition in (None, "inline") and part.get_filename() is None


def text_of(part):
    payload = part.get_payload(decode=True)
    if payload is None:
        return "-"
    charset = part.get_content_charset() or "us-ascii"
    try:
        text = payload.decode(charset)
    except (LookupError, UnicodeDecodeError):
        return "-"
    return unicodedata.normalize("NFC", text).encode("utf-8").hex() or "="


def digest_of(part):
    if part.get_content_type() == "message/rfc822":
        return "-"
    payload = part.get_payload(decode=True)
    if payload is None:
        return "-"
    return hashlib.sha256(payload).hexdigest()


def main():
    root = sys.argv[1]
    paths = []
    for folder, _, files in os.walk(root):
        for name in files:
            if name.endswith(".eml"):
                paths.append(os.path.relpath(os.path.join(folder, name), root))
    for relative in sorted(paths):
        with open(os.path.join(root, relative), "rb") as f:
            message = email.message_from_bytes(f.read(), policy=email.policy.compat32)
        print("file\t" + relative)
        for part in leaves(message):
            if is_inline_text(part):
                print("text\t%s\t%s" % (part.get_content_type(), text_of(part)))
            else:
                print("attach\t%s\t%s" % (part.get_content_type(), digest_of(part)))


if __name__ == "__main__":
    main()
