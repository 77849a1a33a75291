// Writing stored articles out for export: as readable text, as the mail
// alone, or as the whole stored article.
#include <algorithm>
#include <string>

#include "foundation/files/BomText.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/CopyBuffer.h"
#include "store/room/CTArticleData.h"

namespace taruvo {

std::u16string CTArticleData::GetTitleText(MAILADDATA& /*record*/, CXXFile* /*log*/) { return {}; }

bool CTArticleData::GetDisplayText(MAILADDATA& /*record*/, CXXFile& /*log*/, std::vector<std::string>& lines,
                                  std::u16string& message) {
  lines.clear();
  message = kNotSupportedText;
  return false;
}

bool CTArticleData::GetArticleDisplayText(MAILADDATA& /*record*/, CXXFile& /*log*/, std::u16string& text) {
  text.clear();
  return false;
}

uint32_t CTArticleData::StoredLength(const MAILADDATA& record, CXXFile& log) {
  const uint64_t size = log.GetLength();
  if (record.textOffset >= size) return 0;
  return static_cast<uint32_t>(std::min<uint64_t>(record.length, size - record.textOffset));
}

bool CTArticleData::GetBodyRange(MAILADDATA& record, CXXFile& log, uint32_t& start, uint32_t& length) {
  start = 0;
  length = StoredLength(record, log);
  return length == record.length;
}

bool CTArticleData::CopyArticleText(uint32_t mode, MAILADDATA& record, CXXFile& source, CXXFile& destination,
                                    BomTextWriter& writer, CopyBuffer& copier) {
  if (mode == 0) {
    const std::u16string title = GetTitleText(record, &source);
    if (!title.empty()) {
      writer.Write(title);
      writer.Write(u"\r\n");
    }
    std::u16string text;
    if (GetArticleDisplayText(record, source, text)) {
      writer.Write(text);
      writer.Write(u"\r\n");
    }
    return true;
  }
  uint32_t start = 0;
  uint32_t length = record.length;
  bool whole = true;
  if (mode == 1) {
    source.Seek(static_cast<int64_t>(record.textOffset), SeekOrigin::Begin);
    // A range cut at the log's end is copied as far as the log goes, and
    // reported.
    whole = GetBodyRange(record, source, start, length);
    // A range that reaches past the article is cut to it.
    if (start > record.length) start = record.length;
    if (length > record.length - start) length = record.length - start;
  }
  return copier.CopyStream(destination, source, record.textOffset + start, length) == length && whole;
}

}  // namespace taruvo
