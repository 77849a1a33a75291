// The header-field lists of the sending sheet.
#include "appcore/settings/HeaderFieldList.h"

#include "foundation/text/TextTrim.h"
#include "platform/text/Cp932.h"

namespace taruvo {

// Converts between the text of an edit and a list of header names, one name a line. Reading cuts
// and trims the code page 932 bytes, where the second byte of a double-byte character is never CR,
// LF or a colon.
std::vector<std::u16string> ReadHeaderFieldList(std::u16string_view text) {
  const std::string bytes = Utf16ToCp932(text);
  std::vector<std::u16string> names;
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = TrimAnsiText(std::string_view(bytes).substr(start, end - start));
    // "To : :" loses a colon and the blank before it on each pass and ends as "To".
    while (!line.empty() && line.back() == ':') {
      line.pop_back();
      line = TrimAnsiText(line);
    }
    if (!line.empty()) names.push_back(Cp932ToUtf16(line));
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return names;
}

std::u16string HeaderFieldText(const std::vector<std::u16string>& names) {
  std::u16string text;
  for (const std::u16string& name : names) text.append(name).append(u"\r\n");
  return text;
}

}  // namespace taruvo
