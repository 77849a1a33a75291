// The display block: collects the text a mail window shows, up to a little
// over 5 Mi units, and ends an overlong text with one notice.
#pragma once

#include "codec/decode/CAMB.h"
#include "codec/linebreak/CUniStr.h"

namespace taruvo {

class CAMBForDisplay : public CAMB {
 public:
  static constexpr uint64_t kLimit = 0x500000;
  static constexpr std::u16string_view kNotice =
      u"\r\n《メールが大きすぎるためここから下は表示できません》\r\n";

  // Once the block holds more than kLimit units, this and every later append
  // is dropped (the append that crosses the limit goes in whole).
  void AppendString(std::u16string_view text) override;
  void AppendChars(const char16_t* text, size_t count) override;
  void AppendChar(char16_t unit) override;
  uint64_t GetLength() const override { return m_text.GetLength(); }
  bool IsFull() const override { return m_truncated; }
  using CAMB::AppendChars;

  // Empties the text and clears both flags.
  void Reset();
  // Appends the notice once when text was dropped; later calls add nothing.
  void Finish();
  // Finalises the text (its character flags) and returns a copy; no more
  // text can be appended until Reset.
  CUniStr GetText();
  // The text as it stands, without building the character flags (which only
  // a window laying the text out needs): for search and caches.
  std::u16string_view Text() const { return m_text.Text(); }
  // The text as GetText would show it, without the character flags.
  std::u16string ShownText() const {
    return m_text.IsFinalized() ? std::u16string(m_text.Text()) : CUniStr::ShownText(m_text.Text());
  }

  bool IsTruncated() const { return m_truncated; }

 private:
  bool Accepts();

  CUniStr m_text;
  bool m_truncated = false;
  bool m_finished = false;
};

}  // namespace taruvo
