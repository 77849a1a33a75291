// What a draft file's bytes are: marked (a byte-order mark), UTF-8 without
// a mark (what editors on Linux write), Shift_JIS, or neither, so that a
// draft the editor cannot read faithfully is never saved over unasked.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

enum class DraftBytes { Marked, Ascii, Utf8, ShiftJis, Unknown };

DraftBytes ClassifyDraftBytes(std::string_view bytes);

// The text of bytes of a known kind (Unknown decodes as Shift_JIS, with
// the table's replacements).
std::u16string DecodeDraftBytes(std::string_view bytes, DraftBytes kind);

}  // namespace taruvo
