// The destination numbers of a sort run: each mailbox name met gets the
// next number; names equal without case share one, spelled as first met.
// Safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace taruvo {

class CMailSortDestNumberer {
 public:
  uint32_t GetNumber(std::u16string_view name);
  std::vector<std::u16string> Names() const;
  void Clear();

  // One thread's memory of the numbers it was given, by exact spelling:
  // a sort's threads ask the shared numberer, and wait for its lock, once
  // per name rather than once per mail. Lives no longer than a run.
  class LocalNumbers {
   public:
    explicit LocalNumbers(CMailSortDestNumberer& numberer) : m_numberer(numberer) {}
    uint32_t GetNumber(std::u16string_view name);

   private:
    struct Hash {
      using is_transparent = void;
      size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>{}(name); }
    };
    CMailSortDestNumberer& m_numberer;
    std::unordered_map<std::u16string, uint32_t, Hash, std::equal_to<>> m_known;
  };

 private:
  mutable std::mutex m_mutex;
  std::vector<std::u16string> m_names;
};

}  // namespace taruvo
