/*
 * Splits the removal of a file in two: the name is unlinked at once, while an open descriptor
 * holds the blocks until a later close. A thread-local pointer leads removals to the outermost
 * guard's list, and nested guards leave it alone. That guard's destructor clears the pointer, then
 * hands a copy of the list to a detached thread, or closes the files itself when no thread starts.
 */
#include "store/files/ReleasedLater.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>
#include <thread>
#include <utility>

namespace taruvo {

namespace {

thread_local std::vector<int>* t_kept = nullptr;

void CloseAll(const std::vector<int>& files) {
  for (const int file : files) (void)::close(file);
}

}  // namespace

ReleaseRemovedFilesLater::ReleaseRemovedFilesLater() : m_outermost(t_kept == nullptr) {
  if (m_outermost) t_kept = &m_kept;
}

ReleaseRemovedFilesLater::~ReleaseRemovedFilesLater() {
  if (!m_outermost) return;
  t_kept = nullptr;
  if (m_kept.empty()) return;
  // The names are gone already: nothing waits for these closes, and the
  // process ending first closes them just the same.
  try {
    std::thread([files = m_kept] { CloseAll(files); }).detach();
  } catch (const std::exception&) {
    CloseAll(m_kept);
  }
}

bool RemoveReleasedLater(const std::filesystem::path& path) {
  if (t_kept != nullptr) {
    // A link fails this open and falls through to the plain removal below, as does a file that
    // cannot be read.
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (file >= 0) {
      if (::unlink(path.c_str()) == 0) {
        try {
          t_kept->push_back(file);
        } catch (const std::exception&) {
          (void)::close(file);
        }
        return true;
      }
      (void)::close(file);
    }
  }
  std::error_code ec;
  return std::filesystem::remove(path, ec);
}

}  // namespace taruvo
