// Distinct texts kept in ordinal UTF-16 order (code unit by code unit, no
// case folding), for membership tests and sorted insertion.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

class CSortedStringArray {
 public:
  // True when an equal text is present (nothing changes). Otherwise false,
  // and with insert set a copy goes where it keeps the order.
  bool InsertSorted(std::u16string_view text, bool insert);

  size_t GetCount() const { return m_strings.size(); }
  const std::u16string& GetAt(size_t index) const { return m_strings[index]; }

 private:
  std::vector<std::u16string> m_strings;
};

}  // namespace taruvo
