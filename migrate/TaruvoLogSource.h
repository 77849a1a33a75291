// What the import from another installation reads of its source: the
// mailboxes of a second data folder of this program (its room registry and
// mailbox tree), or log files the user listed; and the lock on that
// folder's EXCL.DAT, which the program gives (the same advisory lock our
// own data folder is held with).
#pragma once

#include <filesystem>
#include <memory>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome/Outcome.h"

namespace taruvo {

// One mailbox to import: its name (the new room's, made unique) and the
// path of its files without extension (".DAT", ".IDX", ".TARUVOUC" follow).
struct CTLIMailBoxItem {
  std::u16string name;
  std::filesystem::path base;
};

// The lock on another data folder's EXCL.DAT, held while it is read.
class SourceFolderLock {
 public:
  enum class Result {
    kLocked,   // held by us now
    kRunning,  // a program holds the folder
    kFailed,   // the file could not be made or opened
  };
  virtual ~SourceFolderLock() = default;
  // Creates EXCL.DAT when missing. Release gives the lock up; an EXCL.DAT
  // that Acquire had to create stays, as in any data folder the program has
  // run on.
  virtual Result Acquire(const std::filesystem::path& folder) = 0;
  virtual void Release() = 0;
};
using SourceFolderLockMaker = std::function<std::unique_ptr<SourceFolderLock>()>;

// The messages of the source checks.
inline constexpr std::u16string_view kNotTaruvoFolder =
    u"指定されたフォルダにはタルボの設定ファイルがありません。タルボの設定ファイルがあるフォルダを指定してください。";
inline constexpr std::u16string_view kSourceRunning = u"取り込み元のタルボが起動しています。終了してからやり直してください。";
inline constexpr std::u16string_view kCannotOpenFile = u" ファイルを開けません。";

// The mailboxes of the data folder, in the order of its mailbox tree
// (SELECTOR.DAT lines "2" and a room id of 1 to 9999999 that its
// ROOMINFO.DAT knows). A failure names the file that could not be read.
// The folder's ROOMINFO.DAT0 is what marks it as a data folder (checked
// first, kNotTaruvoFolder).
Outcome ListTaruvoLogMailboxes(const std::filesystem::path& folder, std::vector<CTLIMailBoxItem>& items);

// The item of a listed log file (either extension): named by its base name.
CTLIMailBoxItem ListedFileItem(const std::filesystem::path& file);

// For a listed file inside the LOG folder of a data folder (its base name
// eight characters long, the folder named LOG in any case): that data
// folder; otherwise none, and the file is read without a lock.
std::optional<std::filesystem::path> DataFolderOfListedFile(const std::filesystem::path& base);

// base with the extension (".DAT", ".IDX", ".TARUVOUC"), spelled as the
// file that exists in any case; as given when none does.
std::filesystem::path LogFileOf(const std::filesystem::path& base, std::string_view extension);

}  // namespace taruvo
