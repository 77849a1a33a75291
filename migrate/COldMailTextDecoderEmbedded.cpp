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

int UuLineCount(char first) { return (static_cast<unsigned char>(first) - 32) & 63; }

}  // namespace

std::vector<std::string_view> COldMailTextDecoder::LineViews(bool withHidden) const {
  return LineViews(withHidden, 0, LineCount());
}

std::vector<std::string_view> COldMailTextDecoder::LineViews(bool withHidden, size_t from, size_t to) const {
  to = std::min(to, LineCount());
  std::vector<std::string_view> views;
  if (from >= to) return views;
  views.reserve(to - from);
  for (size_t i = from; i < to; ++i) {
    views.push_back(withHidden || !IsHiddenAt(m_starts[i]) ? LineText(i) : std::string_view());
  }
  return views;
}

COldMailTextDecoder::UuScan COldMailTextDecoder::ScanUuencode(size_t begin, size_t& after) const {
  // A line the MIME analysis hid carries nothing here, so a block never
  // runs through one: the block ends before the first hidden range after
  // its begin line (which is shown).
  const size_t hidden = NextHiddenAfter(begin);
  size_t at = LineEnd(begin);
  // Data lines up to the one whose count is zero.
  for (; at < m_textSize; at = LineEnd(at)) {
    if (at >= hidden) {
      after = at;
      return UuScan::NoEnd;
    }
    if (UuLineCount(m_textData[at]) == 0) break;
  }
  if (at >= m_textSize) return UuScan::RanOut;
  after = at;
  for (at = LineEnd(at); at < hidden && at < m_textSize && LineAt(at) == "`\r\n"; at = LineEnd(at)) {
  }
  if (at < hidden && at < m_textSize && LineAt(at) == "end\r\n") {
    after = LineEnd(at);
    return UuScan::Found;
  }
  return UuScan::NoEnd;
}

void COldMailTextDecoder::FindEmbeddedBlocks(size_t from) {
  if (from >= m_textSize) return;
  // Only lines that begin with "b" or "(" can open a block, and few do.
  const std::vector<uint32_t>& openings = Marks().openings;
  const auto first = std::lower_bound(openings.begin(), openings.end(), from);
  if (first == openings.end()) return;
  std::vector<std::string_view> views;
  // A candidate that begins before this offset meets the same zero-count
  // line (or hidden line) as the last one that failed, and fails too.
  size_t failsBefore = 0;
  bool zeroLineAhead = true;
  // The search goes on after a block found, and candidates inside it are
  // passed.
  size_t searchFrom = from;
  for (auto next = first; next != openings.end(); ++next) {
    // An opening is where its line starts.
    const size_t at = *next;
    if (at < searchFrom || IsHiddenAt(at)) continue;
    const std::string_view line = LineAt(at);
    if (const std::optional<std::string> name = UuBeginName(line)) {
      if (!zeroLineAhead || at < failsBefore) continue;
      size_t after = 0;
      const UuScan scan = ScanUuencode(at, after);
      if (scan == UuScan::Found) {
        Part part;
        part.first = static_cast<uint32_t>(at);
        part.end = static_cast<uint32_t>(after);
        part.nameBytes = *name;
        part.encoding = "uuencode";
        HideBytes(at, after);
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
      // The BinHex reader takes lines: the table of all lines is made.
      if (views.empty()) views = LineViews(false);
      // Lines hidden since the views were made are hidden parts' own: none
      // lies after the marker, where the block is read.
      const size_t i = LineIndexAt(at);
      size_t lineAfter = i;
      std::u16string blockName;
      if (BinHexPeekName(views, lineAfter, blockName) && lineAfter > i) {
        const size_t end = m_starts[std::min(lineAfter, LineCount())];
        Part part;
        part.first = static_cast<uint32_t>(at);
        part.end = static_cast<uint32_t>(end);
        part.wideName = std::move(blockName);
        part.encoding = "mac-binhex40";
        HideBytes(at, end);
        m_parts.push_back(std::move(part));
        searchFrom = end;
      }
    }
  }
}

}  // namespace taruvo
