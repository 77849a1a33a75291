// Watching one folder for changes of the files in it (written, closed after
// writing, created, deleted, renamed in or out) through inotify. The owner
// waits on Fd() (readable when something changed) and calls Drain().
#pragma once

#include <cstddef>
#include <filesystem>

namespace taruvo {

class FolderChangeWatch {
 public:
  FolderChangeWatch() = default;
  ~FolderChangeWatch();
  FolderChangeWatch(const FolderChangeWatch&) = delete;
  FolderChangeWatch& operator=(const FolderChangeWatch&) = delete;

  // False when the folder cannot be watched (the caller polls instead).
  [[nodiscard]] bool Open(const std::filesystem::path& folder);
  void Close();
  int Fd() const { return m_fd; }
  // Reads the pending events; true when there were any.
  bool Drain();
  // Since the last Drain: the watch is lost (its folder went away, or
  // reading failed) and will report nothing more.
  bool Broken() const { return m_broken; }

 private:
  void NoteLostWatch(const char* events, size_t size);
  int m_fd = -1;
  bool m_broken = false;
};

}  // namespace taruvo
