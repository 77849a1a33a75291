// Arbitrary UTF-16 text (lone surrogates, marks, line ends, right-to-left
// letters) through the character-class string, both wraps and the outgoing
// converters: lines must cover the text, never start inside a character,
// and outgoing pieces must stay within their byte limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "codec/outgoing/COutgoingTextConverter.h"
#include "codec/linebreak/CUniStr.h"
#include "codec/linebreak/CUnicodeMap.h"

#include "tests/fuzz/FuzzCheck.h"

namespace {

using namespace taruvo;

using taruvo::fuzz::Check;

void CheckLines(const CUniStr& s, const std::vector<CUniStrLineInfo>& lines) {
  size_t pos = 0;
  for (const CUniStrLineInfo& line : lines) {
    Check(line.first >= pos && line.first + line.count <= s.GetLength());
    Check(line.first == s.GetLength() || !s.IsContinuation(line.first));
    pos = line.first + line.count;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int32_t columns = data[0] % 40;
  const size_t limit = 8 + data[1] % 80;
  std::u16string text;
  for (size_t i = 2; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);

  CUnicodeMapDynamic noBegin;
  CUnicodeMapDynamic noEnd;
  noBegin.Set(u" 。、」)\U0002000B", true);
  noEnd.Set(u"「(", true);

  CUniStr s(text);
  s.MarkCharsetFlags();
  s.ApplyBreakRules(&noBegin, &noEnd);
  std::vector<CUniStrLineInfo> lines;
  s.WrapByBytes(static_cast<int32_t>(limit), lines);
  CheckLines(s, lines);
  s.MeasureExtents(nullptr);
  s.WrapByWidth(columns, data[0] % 3, lines);
  CheckLines(s, lines);

  COutgoingTextConverter converter(&noBegin, &noEnd);
  std::vector<std::string> pieces;
  converter.ConvertIso2022Jp(text, limit, pieces);
  for (const std::string& piece : pieces) Check(piece.size() <= limit);
  pieces.clear();
  converter.ConvertAscii(text, limit, pieces);
  for (const std::string& piece : pieces) Check(piece.size() <= limit);
  pieces.clear();
  // A character with many combining marks may exceed the limit on its own.
  converter.ConvertUtf8(text, limit, pieces);
  Check(!pieces.empty());
  return 0;
}
