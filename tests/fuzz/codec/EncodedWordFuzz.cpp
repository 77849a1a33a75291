// Header values with encoded words, decoded with several default code pages,
// and the converter to UTF-16 over arbitrary bytes in any code page: no
// crash, text within the length the input can give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "codec/filter/CCharSetStringToWideCharFilter.h"
#include "codec/charset/CharsetNames.h"
#include "codec/header/EncodedWord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  // NFC may turn one unit into up to three.
  const size_t bound = 3 * size + 16;
  for (int codePage : {932, kCodePageJisByEscapes, 65001, 1252, 1200}) {
    if (DecodeHeaderText(in, codePage, size % 2 == 0).size() > bound) std::abort();
  }
  if (size < 2) return 0;
  // The first two bytes choose a row of the charset table and a cut point.
  const auto rows = CharsetRows();
  const CHARSETROW& row = rows[data[0] % rows.size()];
  const std::string_view text = in.substr(2);
  const size_t cut = data[1] % (text.size() + 1);
  CCharSetStringToWideCharFilter whole(row.codePage, true, true);
  std::u16string a(whole.Convert(text));
  a += whole.Flush();
  CCharSetStringToWideCharFilter split(row.codePage, true, true);
  std::u16string b(split.Convert(text.substr(0, cut)));
  b += split.Convert(text.substr(cut));
  b += split.Flush();
  if (a.size() > bound || b.size() > bound) std::abort();
  return 0;
}
