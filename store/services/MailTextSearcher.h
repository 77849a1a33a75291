// The string searcher the search runs over each article's search text
// (CMailArticleData::SearchInBlock). It belongs to the search subsystem,
// which is not built yet: this is the interface it is to implement.
#pragma once

#include <cstdint>
#include <string_view>

namespace taruvo {

class CXXFile;

class MailTextSearcher {
 public:
  virtual ~MailTextSearcher() = default;
  // A text written out to a file: length units from its start, UTF-16LE
  // when wide, else bytes. The searcher's answer (0: not found).
  virtual int SearchFile(CXXFile& file, uint64_t length, bool wide) = 0;
  virtual int SearchText(std::u16string_view text) = 0;
  virtual int SearchBytes(std::string_view bytes) = 0;
};

}  // namespace taruvo
