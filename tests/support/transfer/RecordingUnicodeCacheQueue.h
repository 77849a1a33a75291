// A test double of the store's Unicode-cache worker pool for an access run
// without one: keeps the paths it was given.
#pragma once

#include <filesystem>
#include <mutex>
#include <vector>

#include "transfer/UnicodeCacheQueue.h"

namespace taruvo::test {

class RecordingUnicodeCacheQueue final : public UnicodeCacheQueue {
 public:
  void Enqueue(const std::filesystem::path& path) override {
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

}  // namespace taruvo::test
