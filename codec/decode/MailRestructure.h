// Rewrites a stored mail without its attachments: the old header without
// its Content-* fields, the inline text parts byte for byte, a note from the
// caller, and a Comments line that marks the mail as restructured.
#pragma once

#include <string>

#include "codec/decode/CSuperMailDecoder.h"
#include "codec/header/HeaderFieldLines.h"
#include "foundation/files/CXXFile.h"

namespace taruvo {

// decoder: Decode was called on the same text and base. Writes the new mail
// to output; false (nothing written) when the mail has no parts or nothing
// to remove (no leaf, uuencode or BinHex part). Write errors raise CFileException.
bool Restructure(CSuperMailDecoder& decoder, CXXFile& text, uint64_t base, std::u16string_view note, CXXFile& output);

// keepContent: only the Content-* fields (with their continuation lines),
// else only the others. The scan stops at the first empty line. With
// addMimeVersion a "Mime-Version: 1.0" line is appended unless one is there.
HeaderLines FilterHeaderLines(const HeaderLines& lines, bool keepContent, bool addMimeVersion);

// Each line with CR LF, then an empty line.
void WriteHeaderLines(CXXFile& file, const HeaderLines& lines);

}  // namespace taruvo
