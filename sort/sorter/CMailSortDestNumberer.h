// The destination numbers of a sort run: each mailbox name met gets the
// next number; names equal without case share one, spelled as first met.
// Safe from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

class CMailSortDestNumberer {
 public:
  uint32_t GetNumber(std::u16string_view name);
  std::vector<std::u16string> Names() const;
  void Clear();

 private:
  mutable std::mutex m_mutex;
  std::vector<std::u16string> m_names;
};

}  // namespace taruvo
