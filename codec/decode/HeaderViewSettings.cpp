// The edit text of the header field-name list and back.
#include "codec/decode/HeaderViewSettings.h"

#include "foundation/text/TextLines.h"
#include "foundation/text/TextTrim.h"
#include "platform/text/Cp932.h"

namespace taruvo {

std::u16string HeaderFieldNamesToText(const std::vector<std::string>& names) {
  std::u16string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += u"\r\n";
    text += Cp932ToUtf16(names[i]);
  }
  return text;
}

std::vector<std::string> ParseHeaderFieldNames(std::u16string_view text) {
  std::vector<std::string> lines;
  SplitAnsiLines(lines, Utf16ToCp932(text));
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    std::string name = TrimAnsiText(line);
    // A colon is never the second byte of a double-byte character, so the
    // last byte being one means the text ends in a colon.
    if (!name.empty() && name.back() == ':') name = TrimAnsiText(std::string_view(name).substr(0, name.size() - 1));
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace taruvo
