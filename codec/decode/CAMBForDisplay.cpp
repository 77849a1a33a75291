// The size-limited display block.
#include "codec/decode/CAMBForDisplay.h"

namespace taruvo {

// Gathers the display text behind one gate: each append asks Accepts first, and once the length
// has passed kLimit the truncated flag stays set and drops whatever follows until Reset.
bool CAMBForDisplay::Accepts() {
  if (m_truncated || GetLength() > kLimit) {
    m_truncated = true;
    return false;
  }
  return true;
}

void CAMBForDisplay::AppendString(std::u16string_view text) {
  if (Accepts()) m_text.Append(UpToNul(text));
}

void CAMBForDisplay::AppendChars(const char16_t* text, size_t count) {
  if (Accepts()) m_text.AppendChars(text, count);
}

void CAMBForDisplay::AppendChar(char16_t unit) {
  if (Accepts()) m_text.AppendChar(unit);
}

void CAMBForDisplay::Reset() {
  m_text.Empty();
  m_truncated = false;
  m_finished = false;
}

void CAMBForDisplay::Finish() {
  // A finalised text takes no more, so the notice goes in only when Finish comes before GetText.
  if (!m_finished && m_truncated && !m_text.IsFinalized()) m_text.Append(kNotice);
  m_finished = true;
}

CUniStr CAMBForDisplay::GetText() {
  m_text.Finalize();
  return m_text;
}

}  // namespace taruvo
