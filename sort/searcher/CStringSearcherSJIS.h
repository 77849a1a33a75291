// The searcher of Shift_JIS (code page 932) bytes, without converting the
// text: each character of the pattern becomes a cell of up to four byte
// forms (the character, its other-width form from HalfFullWidthPairs, and
// for an ASCII letter the other case in either width), and the text's bytes
// are compared with them as they stand. Kana always count as different from
// each other, and so do a voiced kana and its base with a sound mark.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/archive/CObject.h"

namespace taruvo {

class CXXFile;

class CStringSearcherSJIS : public CObject {
 public:
  // Bytes read per block of a file search.
  static constexpr uint32_t kFileBlockBytes = 0x8000;
  // The tail of a block that the next block reads again.
  static constexpr uint32_t kRescanBytes = 1024;
  // At least this much is read again when the tail holds no line feed: an
  // occurrence is at most 80 characters of two bytes.
  static constexpr uint32_t kMinOverlapBytes = 160;

  // False, and every search fails, when the pattern has a character without
  // a code page 932 form (the searcher is disabled), gives no cell or needs
  // more than 80 (a blank skipped after the 80th counts too).
  bool Compile(std::u16string_view pattern, bool caseSensitive, bool widthSensitive, bool ignoreBlanks);
  // Whether the pattern occurs in the bytes (up to their end or a NUL).
  bool Search(std::string_view bytes) const;
  // The same over the bytes stored at offset, length bytes long. The next
  // block starts at the last line feed of the block's last 1,024 bytes or,
  // without one, at a character border at least 160 bytes before the block's
  // end, so that no occurrence is missed. A read failure raises
  // CFileException.
  bool SearchFile(CXXFile& file, uint64_t offset, uint64_t length) const;

  bool IsDisabled() const { return m_disabled; }

  static constexpr int kMaxCells = 80;
  // One character of the pattern: its byte forms as 16-bit values (the
  // first byte low), sorted from the largest, unused ones 0; each mask has
  // 0xFF where its form has a byte.
  struct Cell {
    std::array<uint16_t, 4> forms{};
    std::array<uint16_t, 4> masks{};
  };
  int CellCount() const { return m_count; }
  const Cell& GetCell(int index) const { return m_cells[static_cast<size_t>(index)]; }

 private:
  // The bytes from position on with the blanks ignored (tabs, line ends,
  // spaces and full-width spaces) skipped.
  size_t SkipBlanks(std::string_view bytes, size_t position) const;

  std::array<Cell, kMaxCells> m_cells{};
  int m_count = 0;
  bool m_ignoreBlanks = false;
  bool m_disabled = true;
};

}  // namespace taruvo
