#!/usr/bin/env python3
"""Fails when a field of a settings structure is read nowhere but where the
settings are read, written and edited, so that a key a person can change
always changes something.

The structures: SETTING.DAT's (AppSettings), BROWSE.DAT's
(CTBrowserCustomizeData), the account file's (CAccountData), the editor's
(EditorSettings, EditViewSettings), FRAMES.DAT's (FramesSettings) and the
dialog files' (WHOSDLG.DAT, MAILSDLG.DAT). For each, the files that read and
write it or show it on an option page are named below; a field counts as
read when any other source file of the program (tests, benchmarks and fuzz
targets aside) uses a member of its name (after "." or "->", or as
STRUCTURE::name) other than as the target of a plain assignment. The names
are the files' keys, so a name shared with another structure's member is
rare, and the check errs towards passing there.

A field with no reader passes only when a row of the departures table
(docs/decisions/departures.md) names it in backticks and gives a Linux
reason in its last cell (a key bound to Windows), or when it is listed
below: a key the program keeps and writes back for the files of other
installations without consulting it, a value that is no key of its file,
one that acts through another field or accessor, or one still to be built
(each with its reason).

Usage: check-settings-readers.py SOURCE_ROOT [DEPARTURES_FILE]
"""
import pathlib
import re
import sys

# (structure, header, files and folders that only read, write or edit it)
STRUCTURES = [
    ("AppSettings", "foundation/settings/AppSettings.h",
     ["foundation/settings/AppSettings.h", "appcore/settings/SettingsFile.cpp",
      "appcore/settings/SettingsValueForms.cpp", "options/", "editor/ui/CTEC",
      "transfer/ui/", "appcore/settings/FontColorRows.cpp"]),
    ("CTBrowserCustomizeData", "appcore/customize/CTBrowserCustomizeData.h",
     ["appcore/customize/CTBrowserCustomizeData.", "appcore/customize/BrowseFileKeys.",
      "appcore/customize/MailWindowFontColorRows.", "options/"]),
    ("CAccountData", "transfer/accounts/CAccountData.h",
     ["transfer/accounts/CAccountData.", "transfer/accounts/AccountFile.cpp",
      "transfer/accounts/AccountBasicForm.", "transfer/accounts/AccountAdvancedForm.",
      "transfer/accounts/AccountTextLists.", "transfer/ui/", "options/"]),
    ("EditorSettings", "editor/EditorSettings.h",
     ["editor/EditorSettings.", "app/frames/ComposeSettings.cpp"]),
    ("EditViewSettings", "editor/ui/CLurEditView.h",
     ["app/frames/ComposeSettings.cpp"]),
    ("FramesSettings", "appcore/settings/FramesSettings.h",
     ["appcore/settings/FramesSettings."]),
    ("WhosWhoDialogLayout", "addressbook/WhosWhoDialogLayout.h",
     ["addressbook/WhosWhoDialogLayout."]),
    ("MailsDialogLayout", "transfer/servermails/MailsDialogLayout.h",
     ["transfer/servermails/MailsDialogLayout."]),
]
# Keys kept and written back unchanged; nothing else consults them.
KEPT = {
    "AppSettings": {"SaveOnUpdate", "SaveAllSettingsOnDisconnect", "SaveAllSettingsOnTimer", "SASInterval",
                    "LastStxName", "KanaControl", "MailEncoding",
                    # A copy of BROWSE.DAT's DisableIME, which is what acts.
                    "IMEControl"},
    "CAccountData": {"RecvType"},
    "FramesSettings": {"walkbar"},
}
# Values kept beside the keys that are no key of the file: the keyring's
# state of a password, the colour chooser's own colours (COLORS.DAT, which
# act in the chooser itself).
NOT_KEYS = {
    "AppSettings": {"RASPasswordInKeyring", "customColors"},
    "CAccountData": {"PasswordState", "SMTPPasswordState"},
}
# Fields read through an accessor of their own structure, or through the
# field that holds what was read of them.
ACTS_THROUGH = {
    "CTBrowserCustomizeData": {"FontText": "GetTextFont", "FontText2": "GetTextFont", "FontText3": "GetTextFont",
                               "FontText4": "GetTextFont", "TextSpacing": "GetTextSpacing",
                               "TextSpacing2": "GetTextSpacing", "TextSpacing3": "GetTextSpacing",
                               "TextSpacing4": "GetTextSpacing", "AttachedFiles2x": "LatchedAttachedFiles2x"},
    "WhosWhoDialogLayout": {"memoHeight": "memoHeightWanted"},
    "MailsDialogLayout": {"hasWidths": "widths"},
}
# Kept in the file for its own sake, read only by code that no window
# reaches, each with why.
UNREACHED = {
    "AppSettings": {
        # Read only by the MIME to Shift_JIS filter (CMimeSJISFilter), which
        # no window reaches: mail of the predecessor's format is shown by
        # its own decoder from the stored bytes as they stand, never through
        # that filter, so the switch changes nothing shown. The key is kept
        # so that SETTING.DAT keeps its value for every other reader of the
        # file.
        "DecodeMailText",
    },
}
# Never the program's own readers.
OUTSIDE = ("tests/", "bench/", "build", "setup/", "migrate/", ".git/")
SOURCE_SUFFIXES = {".cpp", ".h"}


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def struct_body(text, name):
    """The text between the braces of `struct NAME {` or `class NAME ... {`,
    up to a private: label, with nested braces left out."""
    match = re.search(r"\b(?:struct|class)\s+" + re.escape(name) + r"\b[^;{]*\{", text)
    if not match:
        return None
    depth, out, i = 1, [], match.end()
    while i < len(text) and depth > 0:
        c = text[i]
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
        elif depth == 1:
            out.append(c)
        i += 1
    body = "".join(out)
    return re.split(r"\bprivate\s*:", body)[0]


def split_top(text, separator):
    """Splits at separator outside <>, () and []."""
    parts, depth, current = [], 0, []
    for c in text:
        if c in "<([":
            depth += 1
        elif c in ">)]":
            depth -= 1
        if c == separator and depth == 0:
            parts.append("".join(current))
            current = []
        else:
            current.append(c)
    parts.append("".join(current))
    return parts


def fields_of(body):
    """The data members' names of a structure's body."""
    names = []
    body = re.sub(r"\b(public|protected)\s*:", " ", body)
    for statement in body.split(";"):
        statement = " ".join(statement.split())
        if not statement or "(" in statement:
            continue
        if re.match(r"(static|using|enum|friend|typedef|template)\b", statement):
            continue
        declarators = split_top(statement, ",")
        for index, declarator in enumerate(declarators):
            declarator = declarator.split("=")[0].strip()
            words = re.findall(r"[A-Za-z_]\w*", declarator)
            if not words or (index == 0 and len(words) < 2):
                continue
            names.append(words[-1])
    return names


def excluded(rel, prefixes):
    return any(rel.startswith(p) for p in prefixes)


def windows_bound(departures):
    """Names in backticks of the departures rows whose last cell names Linux."""
    names = set()
    if not departures.exists():
        return names
    for line in departures.read_text(encoding="utf-8").splitlines():
        if not line.startswith("|"):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 2 or "Linux" not in cells[-1]:
            continue
        names.update(re.findall(r"`([A-Za-z_]\w*)`", " ".join(cells[:-1])))
    return names


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    departures = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else root / "docs/decisions/departures.md"
    sources = {}
    for path in root.rglob("*"):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        rel = path.relative_to(root).as_posix()
        if rel.startswith(OUTSIDE):
            continue
        sources[rel] = strip_comments(path.read_text(encoding="utf-8", errors="replace"))
    bound = windows_bound(departures)
    # Per file, once: the members used other than as the target of a plain
    # assignment (after "." or "->", or as STRUCT::member), and every word.
    member_use = re.compile(r"(?:\.|->)\s*([A-Za-z_]\w*)\b(?!\s*=(?!=))")
    pointer_use = re.compile(r"\b([A-Za-z_]\w*)::([A-Za-z_]\w*)\b(?!\s*=(?!=))")
    uses = {}
    for rel, text in sources.items():
        members = set(member_use.findall(text))
        members.update(f"{a}::{b}" for a, b in pointer_use.findall(text))
        uses[rel] = (members, set(re.findall(r"[A-Za-z_]\w*", text)))
    failures = []
    for structure, header, own in STRUCTURES:
        body = struct_body(sources.get(header, ""), structure)
        if body is None:
            failures.append(f"{header}: structure {structure} not found")
            continue
        read, words = set(), set()
        for rel, (members, file_words) in uses.items():
            if not excluded(rel, own):
                read |= members
                words |= file_words
        allowed = KEPT.get(structure, set()) | NOT_KEYS.get(structure, set()) | UNREACHED.get(structure, set())
        through = ACTS_THROUGH.get(structure, {})
        for field in fields_of(body):
            if field in allowed or field in bound:
                continue
            if field in read or f"{structure}::{field}" in read:
                continue
            if field in through and through[field] in words:
                continue
            failures.append(f"{structure}::{field} ({header}) is read nowhere outside the settings' own "
                            "files, and no departures row names it as bound to Windows")
    for failure in failures:
        print(failure)
    if failures:
        print(f"{len(failures)} settings field(s) act nowhere")
        return 1
    print("every field of the settings structures is read where it acts, or has its reason")
    return 0


if __name__ == "__main__":
    sys.exit(main())
