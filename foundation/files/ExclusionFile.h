// EXCL.DAT: ownership of the data folder for the whole run. The file is
// created once ("YES") and then held with an exclusive flock; the kernel
// drops the lock when the owner ends in any way, so a file left by a crashed
// run is stale and never blocks a start, while a running owner always does.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace taruvo {

inline constexpr char kExclusionFileName[] = "EXCL.DAT";

// Message 10379.
inline constexpr char16_t kAlreadyRunningMessage[] =
    u"タルボはすでに起動されています。タルボを２つ同時動作させることはできません。\r\n"
    u"タルボが起動していないのにこれが出る場合は、\r\n"
    u"・タルボ終了直後の場合は少し待ってやり直してください\r\n"
    u"・タルボが応答しなくなった場合は、そのタルボのプロセスを終了させてからやり直してください。";

class ExclusionFile {
 public:
  enum class Result {
    kOwner,   // this process owns the data folder now
    kHeld,    // another process holds it (after every attempt)
    kFailed,  // the file could not be created, opened or locked
  };

  ExclusionFile() = default;
  ~ExclusionFile();
  ExclusionFile(const ExclusionFile&) = delete;
  ExclusionFile& operator=(const ExclusionFile&) = delete;

  // Up to attempts tries, calling wait between two of them (a second in the
  // program). The data folder must exist. The file is never a symbolic link
  // and its descriptor is not inherited by programs this one starts.
  [[nodiscard]] Result Acquire(const std::filesystem::path& dataFolder, int attempts = 4,
                               const std::function<void()>& wait = {});
  // One try on a file that must be there already, in a folder of another
  // program that this one only reads: a missing file gives kFailed and is
  // not made.
  [[nodiscard]] Result AcquireExisting(const std::filesystem::path& folder);
  bool Owned() const { return m_fd >= 0; }
  // Whether this process created the file (it did not exist before).
  bool Created() const { return m_created; }
  const std::filesystem::path& Path() const { return m_path; }

  // The message for a result other than kOwner: 10379, or the path followed
  // by " ファイルを開けません。".
  std::u16string FailureMessage(Result result) const;

  // Gives the lock up. With removeCreated, a file this process created is
  // deleted first (while still locked), for a start that ended before
  // anything of the folder was written.
  void Release(bool removeCreated = false);

 private:
  [[nodiscard]] Result TryOnce(bool create);

  std::filesystem::path m_path;
  int m_fd = -1;
  bool m_created = false;
};

}  // namespace taruvo
