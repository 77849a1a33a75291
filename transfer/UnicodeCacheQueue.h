// Where a completed spool file goes when the access runs Unicode-cache
// workers: the mail store's worker pool builds the file's cache while the
// access goes on. Until the pool exists, RecordedUnicodeCacheQueue keeps
// what it was given.
#pragma once

#include <filesystem>
#include <mutex>
#include <vector>

namespace taruvo {

class UnicodeCacheQueue {
 public:
  virtual ~UnicodeCacheQueue() = default;
  // The file is complete (its "T" on disk) and closed; a worker opens it by
  // its path. May wait while the pool's queue is full.
  virtual void Enqueue(const std::filesystem::path& path) = 0;
};

class RecordedUnicodeCacheQueue final : public UnicodeCacheQueue {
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

}  // namespace taruvo
