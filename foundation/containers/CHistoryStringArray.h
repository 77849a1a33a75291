// A most-recent-first list of texts with a current entry: the drop-down
// histories of search strings, templates and the like.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/CObject.h"

namespace taruvo {

class CHistoryStringArray : public CObject {
  TARUVO_DECLARE_DYNCREATE(CHistoryStringArray)

 public:
  // An entry equal to the text (case-sensitive) becomes current and its index
  // is returned; otherwise the text goes on top, becomes current, and the
  // result is -1.
  int Select(std::u16string_view text);
  // Removes the first entry equal to the text and returns its former index
  // (-1 when absent). The current index is kept unless it now lies past the
  // last entry, when it goes back by one.
  int Remove(std::u16string_view text);
  // Keeps the entries below index maximum and the current entry, which then
  // stands right after them.
  void Trim(int maximum);

  // Stored as the string array (count, then each string), then the current
  // index as 16 bits, read back as a signed 16-bit value.
  void Serialize(CArchive& ar) override;

  const std::vector<std::u16string>& Entries() const { return m_strings; }
  size_t GetSize() const { return m_strings.size(); }
  const std::u16string& GetAt(size_t index) const { return m_strings[index]; }
  // May lie outside the entries (a file may say so); such a current index
  // selects nothing.
  int GetCurrentIndex() const { return m_current; }
  void SetCurrentIndex(int index) { m_current = index; }

 private:
  std::vector<std::u16string> m_strings;
  int32_t m_current = 0;
};

}  // namespace taruvo
