// Mail text from outside (subjects, bodies, typed addresses, cp932 bytes)
// through the mail text and string helpers: no crash, no read past the input.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/text/MailAddressText.h"
#include "foundation/text/MailText.h"
#include "foundation/text/TextCompare.h"
#include "foundation/text/TextLines.h"
#include "foundation/text/TextTrim.h"
#include "platform/services/TextMeasurer.h"

// Reads one input two ways, as bytes for the Ansi helpers and as UTF-16 units for the wide ones.
// Asserts bound the size of some results, while calls cast to void only have to return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::u16string text(size / 2, u'\0');
  // Copying suits data of any alignment; an odd last byte is dropped, so 5 bytes give 2 units.
  std::memcpy(text.data(), data, text.size() * 2);

  const std::u16string reply = MakeReplySubject(text);
  // The reply subject may add at most four units, and even an empty text must yield four.
  assert(reply.size() >= 4 && reply.size() <= text.size() + 4);
  std::u16string quoted;
  (void)QuoteTextLines(quoted, text, u"> ", nullptr, false);
  (void)IsTextEndCommand(text);
  assert(FullWidthToHalfWidth(text).size() == text.size());
  assert(FullWidthToHalfWidthAnsi(bytes).size() <= size);
  (void)NormalizeLegacyAddress(text);
  (void)CompareMailAddresses(text, reply);
  std::u16string id;
  (void)NormalizeMemberId(text, id);
  (void)IsMemberIdForm(bytes);

  assert(TrimAnsiText(bytes).size() <= size);
  assert(TrimRightAnsiWide(bytes).size() <= size);
  assert(ToUpperAnsi(bytes).size() == size);
  (void)CompareNoCaseAnsi(bytes, bytes.substr(size / 2));
  (void)FindNoCaseAnsi(bytes, bytes.substr(0, size % 5));
  (void)FindNoCase(text, text.substr(0, size % 3));
  const std::u16string_view left = LeftByCells(text, static_cast<int32_t>(size % 17));
  assert(left.size() <= text.size());
  // A cut must not part a surrogate pair. The size test comes before text[left.size()], so that
  // index is read only when left is shorter than text.
  assert(left.empty() || left.size() == text.size() || !IsHighSurrogate(left.back()) ||
         !IsLowSurrogate(text[left.size()]));

  std::vector<std::u16string> lines;
  SplitLinesInto(lines, text);
  SplitCommaList(text, lines);
  (void)ToCrLfText(text);
  return 0;
}
