// Ownership of a data folder between processes: an exclusive flock on a
// lock file in the user's runtime folder, held for the whole run. The kernel
// drops it when the owner ends in any way (SIGKILL included), so a crashed
// owner never leaves the folder locked.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace taruvo {

// Shown when the registry cannot be set up; the program then starts without
// it.
inline constexpr char16_t kRegistryFailedMessage[] = u"ファイルマッピングを作成できません。";

// $XDG_RUNTIME_DIR when it is an absolute folder of this user that nobody
// else may enter; else /tmp/taruvo-<uid>, created 0700 and checked the same
// way. Nothing when neither is safe to use.
std::optional<std::filesystem::path> InstanceRuntimeFolder();

// The lock and socket files of one data folder, named by its digest.
struct InstancePaths {
  std::filesystem::path lockFile;
  std::filesystem::path socketFile;
};
InstancePaths InstancePathsFor(const std::filesystem::path& runtimeFolder, const std::string& dataFolderDigest);

class InstanceLock {
 public:
  enum class Result {
    kOwner,  // this process owns the folder now
    kHeld,   // another process owns it
    kFailed, // the lock file could not be opened or locked
  };

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Tries once, without waiting. The lock file is never a symbolic link and
  // its descriptor is not inherited by programs this one starts.
  [[nodiscard]] Result TryAcquire(const std::filesystem::path& lockFile);
  bool Owned() const { return m_fd >= 0; }
  void Release();

 private:
  int m_fd = -1;
};

}  // namespace taruvo
