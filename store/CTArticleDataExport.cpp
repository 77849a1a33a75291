// Writing stored articles out for export: as readable text, as the mail
// alone, or as the whole stored article.
#include <string>

#include "foundation/BomText.h"
#include "foundation/CopyBuffer.h"
#include "foundation/CXXFile.h"
#include "store/CTArticleData.h"

namespace taruvo {

std::u16string CTArticleData::GetTitleText(MAILADDATA& /*record*/, CXXFile* /*log*/) { return {}; }

bool CTArticleData::GetArticleDisplayText(MAILADDATA& /*record*/, CXXFile& /*log*/, std::u16string& text) {
  text.clear();
  return false;
}

void CTArticleData::GetBodyRange(MAILADDATA& record, CXXFile& /*log*/, uint32_t& start, uint32_t& length) {
  start = 0;
  length = record.length;
}

void CTArticleData::CopyArticleText(uint32_t mode, MAILADDATA& record, CXXFile& source, CXXFile& destination,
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
    return;
  }
  uint32_t start = 0;
  uint32_t length = record.length;
  if (mode == 1) {
    source.Seek(static_cast<int64_t>(record.textOffset), SeekOrigin::Begin);
    GetBodyRange(record, source, start, length);
    // A range that reaches past the article is cut to it.
    if (start > record.length) start = record.length;
    if (length > record.length - start) length = record.length - start;
  }
  (void)copier.CopyStream(destination, source, record.textOffset + start, length);
}

}  // namespace taruvo
