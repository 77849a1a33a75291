// The searcher of Shift_JIS (code page 932) bytes, without converting the
// text first: each character is read as its UTF-16 unit and matched like the
// UTF-16 searcher does (kana always sensitive), so both find the same
// occurrences, sound marks and width forms included.
#pragma once

#include <cstdint>
#include <string_view>

#include "sort/searcher/CStringSearcherBase.h"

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
  // more than 80.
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

 private:
  CStringSearcherBase m_matcher;
  bool m_disabled = true;
};

}  // namespace taruvo
