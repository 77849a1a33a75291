// Two generations of one file, NAME0 and NAME1: which one to read first, and
// a commit that writes them one after the other so that a crash or a failed
// write at any moment leaves at least one sound copy, old or new.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

class CXXFile;

// How generation files are opened and their folder synced. Tests install
// their own to stop a commit part-way, as a crash would. Commits run on any
// thread, so an installed one must be safe to call from several at once.
class GenerationIo {
 public:
  virtual ~GenerationIo() = default;
  // A closed file of 65,536-byte blocks.
  virtual std::unique_ptr<CXXFile> NewFile();
  [[nodiscard]] virtual bool SyncFolder(const std::filesystem::path& folder);
};

GenerationIo& CurrentGenerationIo();
// Installs io (null restores the real one) and returns the previous one.
GenerationIo* SetGenerationIo(GenerationIo* io);

// The base path with the generation digit appended: SETTING.DAT0.
std::filesystem::path GenerationPath(const std::filesystem::path& base, int generation);

// The generation files of base that exist, newest first by last-write time
// in whole seconds; on equal times generation 1 comes first.
std::vector<std::filesystem::path> GenerationsNewestFirst(const std::filesystem::path& base);

// The largest generation file read when its format names no smaller bound:
// far above any settings file a user builds (a server-mail list of millions
// of mails), low enough that the file and the copies its parse makes fit in
// memory beside the running program.
inline constexpr uint64_t kMaxGenerationFileBytes = uint64_t{256} << 20;

enum class GenerationRead {
  Read,        // bytes holds the whole file
  CannotOpen,  // missing, in use by another open (the user gave up), not permitted,
               // a link or not a regular file
  Failed,      // opened, but reading raised a file error or ran out of memory
  TooLarge,    // longer than the bound its format allows: not read, bytes empty
};
GenerationRead ReadGenerationFile(const std::filesystem::path& path, std::string& bytes,
                                  uint64_t maxBytes = kMaxGenerationFileBytes);

struct NewestGeneration {
  bool loaded = false;
  // Some generation was opened but not accepted (or could not be read).
  bool anyDamaged = false;
  // Some generation exists but could not be opened (in use, not permitted,
  // a link, a folder or a pipe in its place): its content is unknown, so
  // starting from defaults must be told like damage.
  bool anyUnopened = false;
  std::filesystem::path path;  // the generation taken
  // Where generations that were no regular file went (MoveAside).
  std::vector<std::filesystem::path> movedAside;
};
// What a load does with a generation that is no regular file (a pipe,
// socket, device, folder or link under its name): in the data folder it is
// moved aside as damaged before anything is read, so that it is told once
// and the next commit can write both generations; in a folder the program
// only reads from (another installation) it is left in place, unread.
enum class OddGenerations { MoveAside, LeaveInPlace };
// Tries the generations newest first; accept gets one file's bytes and says
// whether they were sound and taken. A generation longer than maxBytes, or
// one whose reading or acceptance runs out of memory, counts as damaged.
NewestGeneration LoadNewestGeneration(const std::filesystem::path& base,
                                      const std::function<bool(std::string_view)>& accept,
                                      uint64_t maxBytes = kMaxGenerationFileBytes,
                                      OddGenerations odd = OddGenerations::MoveAside);

enum class GenerationWrite {
  Written,    // on disk, synced with its folder
  NotOpened,  // could not be opened for writing: left as it was
  Failed,     // failed part-way: the file may now be torn
};
GenerationWrite WriteGenerationFile(const std::filesystem::path& path, std::string_view bytes);

// Writes bytes to both generations, each synced to disk with its folder
// before the other is touched. The generation holding the newest sound copy
// (isSound judges a file's bytes; without it every readable file counts) is
// written last, and only after the other was written and synced; when the
// first write fails the commit ends there, so two failed commits in a row
// never leave no sound copy. An existing generation that cannot be read is
// kept the same way when no sound one exists. With nothing to keep both are
// tried, generation 0 first. onFailure hears the path of each generation
// that failed. True only when both were written.
[[nodiscard]] bool CommitGenerations(const std::filesystem::path& base, std::string_view bytes,
                                     const std::function<void(const std::filesystem::path&)>& onFailure,
                                     const std::function<bool(std::string_view)>& isSound = {});

// True when NAME0 or NAME1 exists.
bool AnyGenerationExists(const std::filesystem::path& base);
// Copies each existing generation to NAME0.damaged (NAME0.damaged.1, ...
// when taken), mode 0600, so that the next save cannot overwrite what the
// user may still recover. A generation longer than kMaxGenerationFileBytes
// is renamed there instead: a copy of a file that size (a sparse one can
// claim gigabytes) could fill the disk. So is anything that is no regular
// file (a pipe, socket, device, folder or symbolic link under the name):
// it cannot be copied or written over, and the link itself moves, not what
// it points to. The copies and moves made.
std::vector<std::filesystem::path> KeepGenerationsAside(const std::filesystem::path& base);
// Moves only the generations of base that are no regular file there; the
// moves made.
std::vector<std::filesystem::path> MoveAsideWhatIsNoFile(const std::filesystem::path& base);

}  // namespace taruvo
