// Telling the encodings of a draft apart.
#include "compose/document/DraftEncoding.h"

#include "foundation/text/TextConversion.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// Decodes each sequence in full instead of only checking lead and trail patterns, so overlong
// forms, surrogates and codes above 0x10FFFF are refused too. Empty input passes.
bool IsValidUtf8Draft(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    size_t extra = 0;
    uint32_t min = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, min = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, min = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, min = 0x10000, code = lead & 0x07;
    } else {
      return false;
    }
    // The last trail byte sits at i + extra, so a sequence cut off by the end of the file fails
    // here before anything is read past it.
    if (i + extra >= bytes.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // min is the smallest code that needs this many bytes: C0 AF decodes to 0x2F, below 0x80, and
    // is refused as overlong.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

bool IsValidShiftJisDraft(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (!lead) {
      // Control codes other than line ends, TAB, form feed and the final
      // end-of-file mark do not occur in text.
      if (c < 0x20 && c != '\r' && c != '\n' && c != '\t' && c != '\f' && c != 0x1A) return false;
      continue;
    }
    if (i + 1 >= bytes.size()) return false;
    const auto trail = static_cast<unsigned char>(bytes[i + 1]);
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;
    ++i;
  }
  return true;
}

}  // namespace

DraftBytes ClassifyDraftBytes(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xEF\xBB\xBF")) {
    return DraftBytes::Marked;
  }
  bool ascii = true;
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  // No byte here can be a Shift_JIS lead, so this call only looks for stray control codes; a NUL
  // makes the draft Unknown. An empty draft is Ascii.
  if (ascii) return IsValidShiftJisDraft(bytes) ? DraftBytes::Ascii : DraftBytes::Unknown;
  // UTF-8 has to be tried first because its bytes can also pass as Shift_JIS: E3 81 82 twice pairs
  // up as E381 82E3 8182, while the stricter UTF-8 check rarely accepts Shift_JIS text.
  if (IsValidUtf8Draft(bytes)) return DraftBytes::Utf8;
  if (IsValidShiftJisDraft(bytes)) return DraftBytes::ShiftJis;
  return DraftBytes::Unknown;
}

std::u16string DecodeDraftBytes(std::string_view bytes, DraftBytes kind) {
  if (kind == DraftBytes::Utf8) return Utf8ToUtf16(bytes);
  return DecodeTextBuffer(bytes);
}

}  // namespace taruvo
