// The searcher of UTF-16 text, in memory or written out to a file; the one
// that is stored (SSC.DAB) and whose copies mark the last search's
// occurrences in the shown mail.
#pragma once

#include <cstdint>

#include "sort/searcher/CStringSearcherBase.h"

namespace taruvo {

class CXXFile;

class CStringSearcher : public CStringSearcherBase {
  TARUVO_DECLARE_SERIAL(CStringSearcher)

 public:
  // Bytes read per block of a file search (524,288 units).
  static constexpr uint32_t kFileBlockBytes = 0x100000;

  // Whether the pattern occurs in the UTF-16LE text stored at offset, length
  // bytes long (an odd last byte is left out). Blocks overlap by 2 x cells - 1
  // units (blanks not counted when ignored), so an occurrence across a block
  // border is found even when its voiced kana is written as base and mark.
  // The block buffer belongs to the call, so calls may run at once. A read
  // failure raises CFileException.
  bool SearchFile(CXXFile& file, uint64_t offset, uint64_t length) const;

  // Schema 1: the pattern and the four switches; loading compiles again
  // (schema 0 has no kana switch and is kana-sensitive).
  void Serialize(CArchive& ar) override;
};

}  // namespace taruvo
