// Names of new drafts.
#include "compose/upload/UploadNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "compose/todo/CToDoList.h"
#include "compose/todo/ToDoEnvironment.h"
#include "foundation/text/NumberText.h"
#include "platform/text/AsciiCase.h"
#include "platform/files/OpenedFolder.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// Builds a draft name from the minute and a counter, claims it by creating an empty file, and can
// give an unused claim back. MakeUploadFileName first gathers two lower-cased sets: the names that
// send items and external editors use, and the bases of the folder's entries. It then tries
// numbers in rising order and takes the first that is in neither set. The sets are only a
// snapshot, so the exclusive create has the last word. ReleaseUploadFileName undoes a claim as
// long as the file is still empty.
constexpr int kDraftNumbers = 10'000;

// Ten digits in local time. For 5 March 2031, 09:07, tm_year is 131 and tm_mon is 2, so the result
// is 3103050907.
std::u16string DraftNamePrefix(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  return PaddedText(local.tm_year % 100, 2) + PaddedText(local.tm_mon + 1, 2) + PaddedText(local.tm_mday, 2) +
         PaddedText(local.tm_hour, 2) + PaddedText(local.tm_min, 2);
}

// The draft names the list and the external editors use, lower-cased.
std::set<std::u16string> NamesInUse(const CToDoList& list, const std::vector<std::u16string>& editingNames) {
  std::set<std::u16string> names;
  for (const auto& item : list.Items()) {
    const auto* send = dynamic_cast<const CSendMailToDoItem*>(item.get());
    if (send != nullptr && send->Cmd == CToDoItem::kSendMail) names.insert(AsciiLowered(send->File));
  }
  for (const std::u16string& name : editingNames) names.insert(AsciiLowered(name));
  return names;
}

// The bases of UPLOAD/'s entries ("B" of "B" and "B.ext"), lower-cased.
std::set<std::u16string> BasesInFolder(int uploadFolder) {
  std::set<std::u16string> bases;
  for (const std::string& entry : ListFolderNames(uploadFolder)) {
    bases.insert(AsciiLowered(UploadBaseName(Utf8ToUtf16(entry))));
  }
  return bases;
}

}  // namespace

void ReleaseUploadFileName(const std::filesystem::path& draft) {
  struct stat status{};
  // lstat looks at the entry itself, so a symbolic link is not a regular file here and stays.
  if (draft.empty() || ::lstat(draft.c_str(), &status) != 0) return;
  if (S_ISREG(status.st_mode) && status.st_size == 0) ::unlink(draft.c_str());
}

std::u16string UploadBaseName(std::u16string_view name) {
  const size_t dot = name.find(u'.');
  // "a.b.c" gives "a". A name such as ".abc" is kept whole, since cutting at its first dot would
  // leave an empty base.
  if (dot == std::u16string_view::npos || dot == 0) return std::u16string(name);
  return std::u16string(name.substr(0, dot));
}

Outcome MakeUploadFileName(const CToDoList& list, CSendMailToDoItem& item,
                           const std::vector<std::u16string>& editingNames, std::time_t now) {
  const std::filesystem::path upload = CurrentToDoEnvironment().UploadFolder();
  // The listing and the create below both go through this descriptor, so they work on the same
  // directory even if the path is changed meanwhile.
  const UniqueFd folder(::open(upload.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.IsOpen()) return Failure{upload, u" フォルダを開けません。"};
  const std::set<std::u16string> names = NamesInUse(list, editingNames);
  const std::set<std::u16string> bases = BasesInFolder(folder.Get());
  const std::u16string prefix = DraftNamePrefix(now);
  for (int n = 0; n < kDraftNumbers; ++n) {
    const std::u16string base = prefix + PaddedText(n, 4);
    const std::u16string name = base + u".STX";
    // Comparing bases means that a leftover such as base.cc$ also blocks the number, so a new
    // draft cannot pick up another draft's companion files. The base is digits only and needs no
    // lower-casing.
    if (names.count(AsciiLowered(name)) != 0 || bases.count(base) != 0) continue;
    // Held from here on: another dialog of the same minute finds it taken.
    const int fd = ::openat(folder.Get(), Utf16ToUtf8(name).c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      // Someone took the name after the folder was listed, so the next number is tried. Other
      // errors end the search at once.
      if (errno == EEXIST) continue;
      return Failure{upload / PathFromWide(name), u" ファイルを作成できません。"};
    }
    ::close(fd);
    // Set only once the file exists, so a failure leaves the item's file name as it was.
    item.SetFile(name);
    return {};
  }
  return Failure{upload, u" フォルダで、この時刻のテキストファイル名がすべて使われています。しばらくしてからやり直してください。"};
}

}  // namespace taruvo
