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
        any other leaf; for message/rfc822 the body as Python writes the
        parsed message back out, without trailing line breaks, "-" when that
        does not reproduce the stored bytes; "-" for other message/* leaves
        (Python reads message/delivery-status as header blocks and does not
        write them back as stored)
"""
import email
import email.generator
import email.policy
import hashlib
import io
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


def serialised_body(part):
    """The body of a message/rfc822 part as Python writes the parsed message back
    out with CR LF line ends, a leading "From " line kept, trailing line
    breaks removed (Python's generator adds or drops them)."""
    out = io.BytesIO()
    generator = email.generator.BytesGenerator(
        out, mangle_from_=False, maxheaderlen=0, policy=part.policy.clone(linesep="\r\n"))
    generator.flatten(part)
    flat = out.getvalue()
    body = flat[flat.index(b"\r\n\r\n") + 4:]
    inner = part.get_payload(0)
    if inner.get_unixfrom():
        body = inner.get_unixfrom().encode("ascii", "replace") + b"\r\n" + body
    return body.rstrip(b"\r\n")


def digest_of(part, raw):
    if part.get_content_type() == "message/rfc822" and part.is_multipart():
        # Python keeps no raw copy of a parsed message: only a faithful
        # round trip of the stored bytes counts.
        body = serialised_body(part)
        return hashlib.sha256(body).hexdigest() if body in raw else "-"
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
            raw = f.read()
        message = email.message_from_bytes(raw, policy=email.policy.compat32)
        print("file\t" + relative)
        for part in leaves(message):
            if is_inline_text(part):
                print("text\t%s\t%s" % (part.get_content_type(), text_of(part)))
            else:
                print("attach\t%s\t%s" % (part.get_content_type(), digest_of(part, raw)))


if __name__ == "__main__":
    main()
