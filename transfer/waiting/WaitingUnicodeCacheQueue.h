// Stands in for the mail store's Unicode-cache worker pool where an access
// runs without one (tests): keeps the paths it was given.
#pragma once

#include <filesystem>
#include <mutex>
#include <vector>

#include "foundation/WaitingNotice.h"
#include "transfer/UnicodeCacheQueue.h"

namespace taruvo {

class WaitingUnicodeCacheQueue final : public UnicodeCacheQueue {
 public:
  void Enqueue(const std::filesystem::path& path) override {
    NoteWaitingUse("WaitingUnicodeCacheQueue");
    std::lock_guard guard(m_lock);
    m_paths.push_back(path);
  }
  std::vector<std::filesystem::path> Paths() const {
    std::lock_guard guard(m_lock);
    return m_paths;
  }

 private:
  mutable std::mutex m_lock;
  std::vector<std::filesystem::path> m_paths;
};

}  // namespace taruvo
