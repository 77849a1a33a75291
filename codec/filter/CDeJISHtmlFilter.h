// Follows the ISO-2022-JP to Shift_JIS filter when an HTML file is handed to
// a browser: copies the HTML unchanged except that the charset of its
// content-type meta tag becomes shift_jis.
#pragma once

#include <string>
#include <string_view>

#include "codec/filter/CKanjiConversionFilter.h"

namespace taruvo {

class CDeJISHtmlFilter : public CKanjiConversionFilter {
 public:
  // A call with empty input writes out a tag still being collected; callers
  // end the stream with such a call.
  std::string_view Convert(std::string_view input) override;
  void Reset() override;

 private:
  // Appends b to the tag; returns the new output position.
  char* AddTagByte(char b, char* out);
  char* FlushTag(char* out);

  bool m_comment = false;
  int m_dashes = 0;
  bool m_tag = false;
  std::string m_tagBytes;
};

}  // namespace taruvo
