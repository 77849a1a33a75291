// The Shift_JIS searcher: its byte cells compiled from the pattern, and
// matched against the text and the blocks of a file.
#include "sort/searcher/CStringSearcherSJIS.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "foundation/files/CXXFile.h"
#include "platform/text/Cp932.h"
#include "sort/searcher/HalfFullWidthPairs.h"

namespace taruvo {

namespace {

// Where the block after this one starts, relative to this one: the last line
// feed from `read - kRescanBytes` down to byte 1, or else the last character
// border at or before `read - kMinOverlapBytes`, found by walking the lead
// bytes forward from the block's start (which is a border: the range's
// start, a line feed, which is never a trail byte, or such a border).
size_t NextSjisBlockStart(const std::vector<char>& block, size_t read) {
  for (size_t i = read - CStringSearcherSJIS::kRescanBytes; i >= 1; --i) {
    if (block[i] == '\n') return i;
  }
  const size_t limit = read - CStringSearcherSJIS::kMinOverlapBytes;
  size_t border = 0;
  for (size_t i = 0; i <= limit;) {
    border = i;
    i += IsCp932LeadByte(static_cast<unsigned char>(block[i])) ? 2 : 1;
  }
  return border > 0 ? border : 1;
}

uint16_t FormOf(std::string_view bytes) {
  const auto low = static_cast<unsigned char>(bytes[0]);
  return bytes.size() > 1 ? static_cast<uint16_t>(low | static_cast<unsigned char>(bytes[1]) << 8) : low;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char OtherCase(char c) { return static_cast<char>(c ^ 0x20); }

// The full-width form of a one-byte character, when the table has one.
uint16_t FullWidthFormOf(char c) {
  const SjisWidthPair* pair = PairOfHalfWidthPrefix(std::string_view(&c, 1));
  return pair != nullptr && pair->half.size() == 1 ? FormOf(pair->full) : 0;
}

class CellBuilder {
 public:
  void Add(uint16_t form) {
    if (form == 0 || std::find(m_cell.forms.begin(), m_cell.forms.end(), form) != m_cell.forms.end()) return;
    if (m_used < m_cell.forms.size()) m_cell.forms[m_used++] = form;
  }
  // Largest first, so that masking one form after another keeps two-byte
  // forms ahead of one-byte ones.
  CStringSearcherSJIS::Cell Finish() {
    std::sort(m_cell.forms.begin(), m_cell.forms.end(), std::greater<>());
    for (size_t i = 0; i < m_cell.forms.size(); ++i) {
      const uint16_t form = m_cell.forms[i];
      m_cell.masks[i] = static_cast<uint16_t>(((form & 0x00FF) != 0 ? 0x00FF : 0) | ((form & 0xFF00) != 0 ? 0xFF00 : 0));
    }
    return m_cell;
  }

 private:
  CStringSearcherSJIS::Cell m_cell;
  size_t m_used = 0;
};

// The cell of a two-byte character.
CStringSearcherSJIS::Cell DoubleByteCell(std::string_view character, bool caseSensitive, bool widthSensitive) {
  CellBuilder cell;
  cell.Add(FormOf(character));
  const SjisWidthPair* pair = PairOfFullWidth(character);
  if (pair == nullptr) return cell.Finish();
  if (!widthSensitive) cell.Add(FormOf(pair->half));
  if (pair->half.size() == 1 && IsAsciiLetter(pair->half[0]) && !caseSensitive) {
    const char other = OtherCase(pair->half[0]);
    if (!widthSensitive) cell.Add(static_cast<unsigned char>(other));
    cell.Add(FullWidthFormOf(other));
  }
  return cell.Finish();
}

// The cell of the one-byte character (or half-width letter with its sound
// mark) that begins rest; taken is the bytes it covers.
CStringSearcherSJIS::Cell SingleByteCell(std::string_view rest, bool caseSensitive, bool widthSensitive,
                                         size_t& taken) {
  CellBuilder cell;
  const SjisWidthPair* pair = PairOfHalfWidthPrefix(rest);
  if (pair != nullptr && pair->half.size() == 2) {
    taken = 2;
    cell.Add(FormOf(pair->half));
    if (!widthSensitive) cell.Add(FormOf(pair->full));
    return cell.Finish();
  }
  taken = 1;
  const char c = rest[0];
  const bool letter = IsAsciiLetter(c) && !caseSensitive;
  cell.Add(static_cast<unsigned char>(c));
  if (letter) cell.Add(static_cast<unsigned char>(OtherCase(c)));
  if (pair != nullptr && !widthSensitive) {
    cell.Add(FormOf(pair->full));
    if (letter) cell.Add(FullWidthFormOf(OtherCase(c)));
  }
  return cell.Finish();
}

// The form of the cell that w (the text's next two bytes, the first low)
// matches, or 0. The masks go one after another: a one-byte form compares
// the first byte only.
uint16_t MatchedForm(const CStringSearcherSJIS::Cell& cell, uint16_t w) {
  uint16_t v = w;
  for (size_t i = 0; i < cell.forms.size(); ++i) {
    v = static_cast<uint16_t>(v & cell.masks[i]);
    if (v == 0) return 0;
    if (v == cell.forms[i]) return cell.forms[i];
  }
  return 0;
}

unsigned char ByteAt(std::string_view bytes, size_t i) {
  return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
}

}  // namespace

bool CStringSearcherSJIS::Compile(std::u16string_view pattern, bool caseSensitive, bool widthSensitive,
                                  bool ignoreBlanks) {
  m_disabled = true;
  m_count = 0;
  if (const size_t nul = pattern.find(u'\0'); nul != std::u16string_view::npos) pattern = pattern.substr(0, nul);
  for (const char16_t unit : pattern) {
    if (Cp932CodeOf(unit) == 0) return false;
  }
  m_ignoreBlanks = ignoreBlanks;
  const std::string bytes = Utf16ToCp932(pattern);
  int count = 0;
  for (size_t i = 0; i < bytes.size();) {
    if (count == kMaxCells) return false;
    const bool pair = IsCp932LeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size();
    if (pair) {
      const std::string_view character = std::string_view(bytes).substr(i, 2);
      i += 2;
      if (ignoreBlanks && character == "\x81\x40") continue;
      m_cells[static_cast<size_t>(count++)] = DoubleByteCell(character, caseSensitive, widthSensitive);
      continue;
    }
    if (ignoreBlanks && bytes[i] == ' ') {
      ++i;
      continue;
    }
    size_t taken = 1;
    m_cells[static_cast<size_t>(count++)] =
        SingleByteCell(std::string_view(bytes).substr(i), caseSensitive, widthSensitive, taken);
    i += taken;
  }
  m_count = count;
  m_disabled = count == 0;
  return count > 0;
}

size_t CStringSearcherSJIS::SkipBlanks(std::string_view bytes, size_t position) const {
  for (;;) {
    const unsigned char b = ByteAt(bytes, position);
    if (b == '\t' || b == '\n' || b == '\r' || b == ' ') {
      ++position;
    } else if (b == 0x81 && ByteAt(bytes, position + 1) == 0x40) {
      position += 2;
    } else {
      return position;
    }
  }
}

bool CStringSearcherSJIS::Search(std::string_view bytes) const {
  if (m_disabled || bytes.empty()) return false;
  size_t position = 0;
  size_t restart = 0;
  int cell = 0;
  while (ByteAt(bytes, position) != 0) {
    const auto w = static_cast<uint16_t>(ByteAt(bytes, position) | ByteAt(bytes, position + 1) << 8);
    if (const uint16_t form = MatchedForm(m_cells[static_cast<size_t>(cell)], w); form != 0) {
      position += (form & 0xFF00) != 0 ? 2 : 1;
      if (cell == 0) restart = position;
      if (++cell == m_count) return true;
      continue;
    }
    if (cell == 0) {
      position += IsCp932LeadByte(ByteAt(bytes, position)) ? 2 : 1;
      continue;
    }
    if (m_ignoreBlanks) {
      const size_t after = SkipBlanks(bytes, position);
      if (after != position) {
        position = after;
        continue;
      }
    }
    position = restart;
    cell = 0;
  }
  return false;
}

bool CStringSearcherSJIS::SearchFile(CXXFile& file, uint64_t offset, uint64_t length) const {
  if (m_disabled) return false;
  std::vector<char> block(kFileBlockBytes);
  for (uint64_t done = 0; done < length;) {
    const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(kFileBlockBytes, length - done));
    file.Seek(static_cast<int64_t>(offset + done), SeekOrigin::Begin);
    const uint32_t got = file.Read(block.data(), want);
    if (got == 0) return false;
    if (Search(std::string_view(block.data(), got))) return true;
    if (got < want || done + got >= length || got <= kRescanBytes) return false;
    done += NextSjisBlockStart(block, got);
  }
  return false;
}

}  // namespace taruvo
