// uuencode and BinHex blocks inside the lines a predecessor mail shows.
#include <algorithm>
#include <optional>

#include "codec/encoding/CBinHexDecoder.h"
#include "codec/header/AttachmentNames.h"
#include "migrate/COldMailTextDecoder.h"
#include "platform/text/Cp932.h"

namespace taruvo {

namespace {

constexpr size_t kMinBeginLine = 7;
constexpr size_t kMaxBeginLine = 511;
constexpr std::string_view kBinHexMarker = "(This file must be converted with BinHex 4.0)";

bool IsScanBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// "begin" MODE NAME as the C library's "begin %o %s" reads it: a mode of
// octal digits (a sign allowed) and a name of non-blank bytes.
std::optional<std::string> UuBeginName(std::string_view line) {
  if (line.size() < kMinBeginLine || line.size() > kMaxBeginLine || !line.starts_with("begin ")) return std::nullopt;
  size_t at = 6;
  while (at < line.size() && IsScanBlank(line[at])) ++at;
  if (at < line.size() && (line[at] == '+' || line[at] == '-')) ++at;
  const size_t digits = at;
  while (at < line.size() && line[at] >= '0' && line[at] <= '7') ++at;
  if (at == digits) return std::nullopt;
  while (at < line.size() && IsScanBlank(line[at])) ++at;
  const size_t name = at;
  while (at < line.size() && !IsScanBlank(line[at])) ++at;
  if (at == name) return std::nullopt;
  return std::string(line.substr(name, at - name));
}

int UuLineCount(std::string_view line) { return (static_cast<unsigned char>(line[0]) - 32) & 63; }

}  // namespace

std::vector<std::string_view> COldMailTextDecoder::LineViews(bool withHidden) const {
  std::vector<std::string_view> views;
  views.reserve(LineCount());
  for (size_t i = 0; i < LineCount(); ++i) {
    views.push_back(withHidden || !IsHidden(i) ? LineText(i) : std::string_view());
  }
  return views;
}

COldMailTextDecoder::UuScan COldMailTextDecoder::ScanUuencode(size_t begin, size_t& after) const {
  const size_t n = LineCount();
  size_t j = begin + 1;
  // Data lines up to the one whose count is zero. A line the MIME analysis
  // hid carries nothing here, so a block never runs through one.
  for (; j < n; ++j) {
    if (IsHidden(j)) {
      after = j;
      return UuScan::NoEnd;
    }
    if (UuLineCount(LineText(j)) == 0) break;
  }
  if (j == n) return UuScan::RanOut;
  after = j;
  for (++j; j < n && !IsHidden(j) && LineText(j) == "`\r\n"; ++j) {
  }
  if (j < n && !IsHidden(j) && LineText(j) == "end\r\n") {
    after = j + 1;
    return UuScan::Found;
  }
  return UuScan::NoEnd;
}

void COldMailTextDecoder::FindEmbeddedBlocks(size_t s) {
  if (!HasLine(s)) return;
  // Only lines that begin with "b" or "(" can open a block, and few do.
  const std::vector<uint32_t>& openings = Marks().openings;
  const auto first = std::lower_bound(openings.begin(), openings.end(), m_starts[s]);
  if (first == openings.end()) return;
  const size_t n = LineCount();
  std::vector<std::string_view> views;
  // A candidate that begins before this line meets the same zero-count
  // line (or hidden line) as the last one that failed, and fails too.
  size_t failsBefore = 0;
  bool zeroLineAhead = true;
  // The search goes on after a block found, and candidates inside it are
  // passed.
  size_t searchFrom = s;
  size_t i = s;
  for (auto next = first; next != openings.end(); ++next) {
    // Openings ascend: the line that starts there is at i or after it.
    i = static_cast<size_t>(std::lower_bound(m_starts.begin() + static_cast<std::ptrdiff_t>(i), m_starts.end(), *next) -
                            m_starts.begin());
    if (i < searchFrom || IsHidden(i)) continue;
    const std::string_view line = LineText(i);
    if (const std::optional<std::string> name = UuBeginName(line)) {
      if (!zeroLineAhead || i < failsBefore) continue;
      size_t after = 0;
      const UuScan scan = ScanUuencode(i, after);
      if (scan == UuScan::Found) {
        Part part;
        part.first = static_cast<uint32_t>(i);
        part.end = static_cast<uint32_t>(after);
        part.nameBytes = *name;
        part.encoding = "uuencode";
        HideRange(i, after - 1);
        m_parts.push_back(std::move(part));
        searchFrom = after;
      } else if (scan == UuScan::RanOut) {
        zeroLineAhead = false;
      } else {
        failsBefore = after;
      }
      continue;
    }
    if (line.size() >= kBinHexMarker.size() && line.starts_with(kBinHexMarker) && m_binHexTries < kMaxBinHexTries) {
      ++m_binHexTries;
      if (views.empty()) views = LineViews(false);
      // Lines hidden since the views were made are hidden parts' own: none
      // lies after i, where the block is read.
      size_t at = i;
      std::u16string blockName;
      if (BinHexPeekName(views, at, blockName) && at > i) {
        Part part;
        part.first = static_cast<uint32_t>(i);
        const size_t end = std::min(at, n);
        part.end = static_cast<uint32_t>(end);
        part.wideName = std::move(blockName);
        part.encoding = "mac-binhex40";
        HideRange(i, end - 1);
        m_parts.push_back(std::move(part));
        searchFrom = end;
      }
    }
  }
}

}  // namespace taruvo
