// Turns UTF-16 HTML into readable plain text, chunk by chunk: tags vanish,
// block tags become line breaks, head, script and style disappear, white
// space collapses as a browser shows it, character references are resolved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/filter/CCER.h"

namespace taruvo {

class CHtmlFilter {
 public:
  // Longest tag kept for the name test, "<" included.
  static constexpr size_t kMaxTag = 1024;

  CHtmlFilter() = default;
  virtual ~CHtmlFilter() = default;
  CHtmlFilter(const CHtmlFilter&) = delete;
  CHtmlFilter& operator=(const CHtmlFilter&) = delete;

  // Converts the next chunk; the result lies in the filter's buffer and stays
  // valid until the next call. Chunks may be cut anywhere (a tag, a comment
  // or a reference goes on in the next chunk).
  virtual std::u16string_view Convert(std::u16string_view input);
  // The end of the text: a reference still being collected is finished or
  // given back as written. An open tag or comment stays swallowed.
  std::u16string_view Flush();
  // Clears all flags, the tag, the recogniser and the written-character ring.
  virtual void Reset();

 private:
  void Take(char16_t c);
  void TakeText(char16_t c);
  void TakeRecogniserResult(CCER::Result result, char32_t finished, std::u16string_view givenBack);
  void TakeComment(char16_t c);
  // True when the tag collector took c.
  bool TagChar(char16_t c);
  void StartTag();
  void EndTag();
  void ApplyTagName(std::u16string_view name);
  void ParagraphBreak();
  void LineBreakUnlessAtLineStart();

  bool Hidden() const { return m_head || m_script || m_style; }
  // The character written n places back (1 = the last), 0 when none.
  char16_t Written(int n) const;
  // Writes through the white-space rules.
  void PutChar(char32_t c);
  // Writes as it stands (no white-space rules).
  void Write(char16_t c);
  void WriteText(std::u16string_view text);
  // How many characters from the start of input go out unchanged as they are.
  size_t PlainRun(std::u16string_view input) const;
  void WriteRun(std::u16string_view run);

  bool m_head = false;
  bool m_comment = false;
  int m_dashes = 0;
  bool m_tag = false;
  char16_t m_tagText[kMaxTag] = {};
  size_t m_tagLength = 0;
  CCER m_cer;
  bool m_script = false;
  bool m_style = false;
  char16_t m_ring[4] = {};
  int m_ringPos = 0;
  std::u16string m_output;
};

}  // namespace taruvo
