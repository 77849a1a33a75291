// Unnamed files and the naming of them.
#include "platform/files/UnnamedFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace taruvo {

namespace {

// The form a test asked for, and whether the descriptor form was found
// refused here (then only the /proc form is tried).
std::atomic<UnnamedLinkForm> g_linkForm{UnnamedLinkForm::Learn};
std::atomic<bool> g_linkThroughProcLearnt{false};
std::atomic<bool> g_unnamedRefused{false};

}  // namespace

int OpenUnnamedFile(const std::filesystem::path& folder, unsigned mode) {
  if (g_unnamedRefused.load(std::memory_order_relaxed)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return ::open(folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, static_cast<mode_t>(mode));
}

bool LinkUnnamedFile(int fd, const std::filesystem::path& path) {
  const UnnamedLinkForm form = g_linkForm.load(std::memory_order_relaxed);
  if (form == UnnamedLinkForm::Neither) {
    errno = ENOENT;
    return false;
  }
  const bool learning = form == UnnamedLinkForm::Learn;
  if (form == UnnamedLinkForm::ByDescriptor ||
      (learning && !g_linkThroughProcLearnt.load(std::memory_order_relaxed))) {
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
    // Without the capability the descriptor form says ENOENT.
    if (!learning || (errno != ENOENT && errno != EPERM)) return false;
  }
  char proc[40];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, proc, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
  if (learning) g_linkThroughProcLearnt.store(true, std::memory_order_relaxed);
  return true;
}

bool UnnamedOpenUnsupported(int err) {
  // EISDIR and EINVAL: a kernel or file system that does not know O_TMPFILE.
  return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOENT || err == EPERM ||
         err == EACCES || err == EXDEV;
}

bool UnnamedLinkUnsupported(int err) { return err != EISDIR && UnnamedOpenUnsupported(err); }

void SetUnnamedLinkForm(UnnamedLinkForm form) { g_linkForm.store(form); }

void SetUnnamedFilesRefused(bool refused) { g_unnamedRefused.store(refused); }

}  // namespace taruvo
