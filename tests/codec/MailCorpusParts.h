// The transfer-encoded parts of the shared mail corpus, found by a rough scan
// (a Content-Transfer-Encoding line, the body after the next blank line, up
// to the next boundary line), for tests that run real mail through decoders.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TestPaths.h"

namespace taruvo::test {

struct CorpusPart {
  std::filesystem::path file;
  std::string encoding;  // lower case: "base64", "quoted-printable", ...
  std::string charset;   // from the nearest Content-Type before it; may be empty
  std::string body;
};

inline std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

inline std::string ValueAfter(std::string_view lowerLine, std::string_view line, std::string_view key) {
  const size_t at = lowerLine.find(key);
  if (at == std::string_view::npos) return {};
  std::string_view value = line.substr(at + key.size());
  const size_t end = value.find_first_of("; \t\r\n\"");
  if (!value.empty() && value.front() == '"') {
    value.remove_prefix(1);
    return std::string(value.substr(0, value.find('"')));
  }
  return std::string(value.substr(0, end));
}

inline std::vector<CorpusPart> EncodedCorpusParts() {
  std::vector<CorpusPart> parts;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(MailCorpusDir())) {
    if (!entry.is_regular_file() || entry.path().extension() != ".eml") continue;
    const std::string mail = ReadFileBytes(entry.path());
    const std::string lower = LowerCase(mail);
    std::string charset;
    for (size_t at = 0; at < mail.size();) {
      size_t end = mail.find('\n', at);
      if (end == std::string::npos) end = mail.size();
      const std::string_view line = std::string_view(mail).substr(at, end - at);
      const std::string_view lowerLine = std::string_view(lower).substr(at, end - at);
      if (lowerLine.find("charset=") != std::string_view::npos) charset = ValueAfter(lowerLine, line, "charset=");
      if (lowerLine.starts_with("content-transfer-encoding:")) {
        CorpusPart part{entry.path(), LowerCase(ValueAfter(lowerLine, line, "content-transfer-encoding: ")), charset, {}};
        size_t blank = mail.find("\n\r\n", end);
        const size_t blankLf = mail.find("\n\n", end);
        blank = std::min(blank, blankLf);
        if (blank != std::string::npos) {
          const size_t bodyStart = mail.find('\n', blank + 1) + 1;
          size_t bodyEnd = mail.find("\n--", bodyStart);
          if (bodyEnd == std::string::npos) bodyEnd = mail.size();
          part.body = mail.substr(bodyStart, bodyEnd - bodyStart);
          parts.push_back(part);
        }
      }
      at = end + 1;
    }
  }
  return parts;
}

}  // namespace taruvo::test
