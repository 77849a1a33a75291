// Reading the internal lines and the header block of a stored mail.
#include "codec/header/InternalHeaderLines.h"

#include <charconv>

#include "foundation/containers/CByteString.h"
#include "platform/text/Cp932.h"

namespace taruvo {

namespace {

constexpr size_t kMaxKeptHeaderBytes = 0x300000;

bool AtEnd(CXXFile& file, uint64_t endOffset) {
  return endOffset != 0 && file.GetPosition() >= endOffset;
}

std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// Leading blanks, an optional sign and at least one digit; false otherwise
// or when the number does not fit.
bool ParseTime(std::string_view text, int64_t& time) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return false;
  time = value;
  return true;
}

}  // namespace

void ReadInternalHeaderLines(CXXFile& file, uint64_t endOffset, INTERNAL_HEADER& header) {
  header = INTERNAL_HEADER();
  CByteString bytes;
  while (!AtEnd(file, endOffset) && file.ReadLineBytes(bytes) && !bytes.IsEmpty()) {
    const std::string_view line = bytes.View();
    // A later line of a name replaces the value of an earlier one.
    if (StartsWithNoCase(line, "My-Account: ")) {
      header.account = Cp932ToUtf16(UpToNul(line.substr(12)));
    } else if (StartsWithNoCase(line, "POP3-UIDL: ")) {
      header.uidl = UpToNul(line.substr(11));
    } else if (StartsWithNoCase(line, "Defrag-ID: ")) {
      header.defragId = UpToNul(line.substr(11));
    } else if (StartsWithNoCase(line, "Taruvo-Time: ")) {
      (void)ParseTime(UpToNul(line.substr(13)), header.time);
    }
  }
}

void ReadHeaderBlock(CXXFile& file, uint64_t endOffset, HeaderLines& lines) {
  lines.clear();
  size_t kept = 0;
  std::string line;
  while (!AtEnd(file, endOffset) && file.ReadLine(line) && !line.empty()) {
    if (kept < kMaxKeptHeaderBytes) {
      kept += line.size() + 2;
      lines.push_back(std::move(line));
      line = std::string();
    }
  }
}

}  // namespace taruvo
