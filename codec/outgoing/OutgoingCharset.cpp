// The charset choice for outgoing text.
#include "codec/outgoing/OutgoingCharset.h"

#include "codec/linebreak/CJIS90Map.h"

namespace taruvo {

namespace {

// The first of three charsets in order of preference that allowed holds; the
// last one when none is.
CharsetFlags FirstAllowed(CharsetFlags allowed, CharsetFlags first, CharsetFlags second, CharsetFlags last) {
  if ((allowed & first) != 0) return first;
  if ((allowed & second) != 0) return second;
  return last;
}

}  // namespace

TextClass ClassifyText(std::u16string_view text) {
  const CJIS90Map& jis = CJIS90Map::Instance();
  TextClass result = 0;
  for (char16_t u : text) {
    if (u >= 0x80) result |= kTextNonAscii;
    if (!jis.Holds(u)) result |= kTextOutsideJis;
  }
  return result;
}

CharsetFlags ChooseOutgoingCharset(CharsetFlags allowed, TextClass textClass) {
  if ((textClass & kTextNonAscii) == 0) {
    return FirstAllowed(allowed, kCharsetUsAscii, kCharsetIso2022Jp, kCharsetUtf8);
  }
  if ((textClass & kTextOutsideJis) != 0) {
    return FirstAllowed(allowed, kCharsetUtf8, kCharsetIso2022Jp, kCharsetUsAscii);
  }
  return FirstAllowed(allowed, kCharsetIso2022Jp, kCharsetUtf8, kCharsetUsAscii);
}

std::string_view CharsetNameForFlags(CharsetFlags flag) {
  if ((flag & kCharsetUsAscii) != 0) return "us-ascii";
  if ((flag & kCharsetIso2022Jp) != 0) return "iso-2022-jp";
  if ((flag & kCharsetUtf8) != 0) return "UTF-8";
  return "";
}

}  // namespace taruvo
