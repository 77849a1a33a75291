// The exit clean-up of UPLOAD/.
#include "compose/upload/UploadSweep.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "compose/forward/ForwardAttachments.h"
#include "compose/upload/UploadNames.h"
#include "compose/todo/CToDoList.h"
#include "compose/todo/ToDoEnvironment.h"
#include "platform/text/AsciiCase.h"
#include "platform/files/OpenedFolder.h"
#include "platform/text/WideText.h"
#include "store/files/SafeFileWrite.h"
#include "transfer/smtp/SendIdentity.h"

namespace taruvo {
namespace {

struct UploadReferences {
  std::set<std::u16string> files;  // File of every send item, lower-cased
  std::set<std::u16string> bases;  // their bases, lower-cased
};

UploadReferences ReferencedUploads(const CToDoList& list) {
  UploadReferences refs;
  for (const auto& item : list.Items()) {
    const auto* send = dynamic_cast<const CSendMailToDoItem*>(item.get());
    if (send == nullptr || send->Cmd != CToDoItem::kSendMail) continue;
    refs.files.insert(AsciiLowered(send->File));
    refs.bases.insert(AsciiLowered(UploadBaseName(send->File)));
  }
  return refs;
}

bool EndsNoCase(std::u16string_view name, std::u16string_view tail) {
  return name.size() >= tail.size() && EqualsAsciiNoCase(name.substr(name.size() - tail.size()), tail);
}

// The last four characters, or the whole name when it is no longer.
std::u16string_view LastFour(std::u16string_view name) { return name.size() <= 4 ? name : name.substr(name.size() - 4); }

void UnlinkUploadEntry(int folder, const std::string& name, const struct stat& info) {
  if (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0) {
    ::fchmodat(folder, name.c_str(), (info.st_mode & 07777) | S_IWUSR, 0);
  }
  ::unlinkat(folder, name.c_str(), 0);
}

// A forward folder: its stored parts and records, then the folder itself
// when nothing else is left in it (a file of another name stays, and with
// it the folder).
void DeleteForwardFolder(int upload, const std::string& name) {
  const UniqueFd folder = OpenSubfolder(upload, name.c_str());
  if (!folder.IsOpen()) return;
  for (const std::string& entry : ListFolderNames(folder.Get())) {
    if (!IsForwardFolderEntry(Utf8ToUtf16(entry))) continue;
    struct stat info {};
    if (::fstatat(folder.Get(), entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode)) {
      UnlinkUploadEntry(folder.Get(), entry, info);
    }
  }
  ::unlinkat(upload, name.c_str(), AT_REMOVEDIR);
}

// Step 1: drafts and drafts being written.
bool SweepDraftEntry(std::u16string_view name, const UploadReferences& refs, bool deleteDrafts,
                     bool& unreferenced) {
  const std::u16string_view extension = LastFour(name);
  std::u16string lookedAt(name);
  if (EqualsAsciiNoCase(extension, u".STX")) {
    if (!deleteDrafts) return true;
  } else if (EqualsAsciiNoCase(extension, u".ST$")) {
    lookedAt.back() = u'X';
  } else {
    return false;
  }
  unreferenced = refs.files.count(AsciiLowered(lookedAt)) == 0;
  return true;
}

// A draft, its line flags, its autosave copy or its sent mail's identity
// that a save was replacing when the program was killed: the sibling it
// wrote first. The file it was to replace is whole beside it (or was never
// made), so the sibling goes whether or not an item still uses the draft,
// unless a save is writing it.
bool SweepAbandonedReplacement(int folder, const std::string& entry) {
  if (!IsReplacementSiblingName(entry)) return false;
  const std::u16string replaced = Utf8ToUtf16(std::string_view(entry).substr(0, entry.size() - 4));
  const std::u16string_view extension = LastFour(replaced);
  if (!EqualsAsciiNoCase(extension, u".STX") && !EqualsAsciiNoCase(extension, u".ST$") &&
      !EqualsAsciiNoCase(extension, u".CC$") && !EndsNoCase(replaced, u".cc$$") &&
      !EqualsAsciiNoCase(extension, kSendIdentityExtension)) {
    return false;
  }
  (void)RemoveAbandonedSibling(folder, entry);
  return true;
}

void SweepUploadEntry(int folder, const std::string& entry, const UploadReferences& refs, bool deleteDrafts) {
  if (SweepAbandonedReplacement(folder, entry)) return;
  struct stat info {};
  if (::fstatat(folder, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return;
  const std::u16string name = Utf8ToUtf16(entry);
  bool unreferenced = false;
  if (name.find(u".") != std::u16string::npos && AsciiLowered(name).find(u".st") != std::u16string::npos &&
      SweepDraftEntry(name, refs, deleteDrafts, unreferenced)) {
    if (unreferenced && !S_ISDIR(info.st_mode)) UnlinkUploadEntry(folder, entry, info);
    return;
  }
  const std::u16string_view extension = LastFour(name);
  if (EqualsAsciiNoCase(extension, u".LG$") || EqualsAsciiNoCase(extension, u".SN$")) {
    if (!S_ISDIR(info.st_mode)) UnlinkUploadEntry(folder, entry, info);
    return;
  }
  const bool isFolder = S_ISDIR(info.st_mode);
  // Autosave copies and the sent mail's identity beside a draft go with the
  // last reservation of their base.
  if (!isFolder && !EndsNoCase(name, u".cc$") && !EndsNoCase(name, u".cc$$") &&
      !EndsNoCase(name, kSendIdentityExtension)) {
    return;
  }
  if (refs.bases.count(AsciiLowered(UploadBaseName(name))) != 0) return;
  if (isFolder) {
    DeleteForwardFolder(folder, entry);
  } else {
    UnlinkUploadEntry(folder, entry, info);
  }
}

}  // namespace

void SweepUploadFolder(const CToDoList& list, bool deleteDrafts) {
  const std::filesystem::path upload = CurrentToDoEnvironment().UploadFolder();
  const UniqueFd folder(::open(upload.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.IsOpen()) return;
  const UploadReferences refs = ReferencedUploads(list);
  for (const std::string& entry : ListFolderNames(folder.Get())) SweepUploadEntry(folder.Get(), entry, refs, deleteDrafts);
}

}  // namespace taruvo
