// Removing the unfinished spool files whose mail comes again.
#include "transfer/spool/UnfinishedSpoolFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "platform/text/Cp932.h"
#include "store/files/QueueFolder.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"

namespace taruvo {
namespace {

// The leading lines are short; a head this long holds them whole.
constexpr size_t kUnfinishedHeadBytes = 16384;

struct UnfinishedHead {
  bool unfinished = false;
  std::string address;  // "My-Account:" as written (code page 932)
  std::string uidl;     // "POP3-UIDL:" byte for byte
};

// The head of an unfinished received file; `unfinished` stays false for
// any other file and for one whose leading lines are not all there.
UnfinishedHead ReadUnfinishedHead(const std::filesystem::path& path, uintmax_t size) {
  UnfinishedHead head;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return head;
  std::string bytes(kUnfinishedHeadBytes, '\0');
  const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
  ::close(fd);
  if (got < 0) return head;
  bytes.resize(static_cast<size_t>(got));
  const size_t firstEnd = bytes.find("\r\n");
  const size_t end = bytes.find("\r\n\r\n");
  if (firstEnd == std::string::npos || end == std::string::npos) return head;
  const std::string_view first = std::string_view(bytes).substr(0, firstEnd);
  if (ClassifyQueueFile(first, size) != QueueFileKind::Unfinished || !first.starts_with("$ype: Received-")) {
    return head;
  }
  for (size_t at = firstEnd + 2; at < end + 2;) {
    const size_t lineEnd = bytes.find("\r\n", at);
    const std::string_view line = std::string_view(bytes).substr(at, lineEnd - at);
    if (line.starts_with("My-Account: ") && head.address.empty()) head.address = line.substr(12);
    if (line.starts_with("POP3-UIDL: ") && head.uidl.empty()) head.uidl = line.substr(11);
    at = lineEnd + 2;
  }
  head.unfinished = !head.address.empty() && !head.uidl.empty();
  return head;
}

// Whether some account of that address will fetch the mail again.
bool MailComesAgain(const UnfinishedHead& head, const CReceiveMailLists& lists, const CAccountArray& accounts) {
  bool known = false;
  for (const auto& account : accounts.Accounts) {
    if (Utf16ToCp932(account->Address) != head.address) continue;
    known = true;
    for (const auto& list : lists.Lists) {
      if (list->AccountID != account->ID) continue;
      const CReceiveMailItem* item = list->FindByUIDL(head.uidl);
      if (item != nullptr && (item->Flags & (RMI_NEW | RMI_DOWNLOAD_RESERVED)) == 0) return false;
    }
  }
  return known;
}

}  // namespace

std::vector<std::string> RemoveRefetchedSpoolFiles(const std::filesystem::path& spoolFolder,
                                                   const CReceiveMailLists& lists, const CAccountArray& accounts) {
  std::vector<std::string> removable;
  std::error_code error;
  for (std::filesystem::directory_iterator it(spoolFolder, error), end; !error && it != end; it.increment(error)) {
    uint64_t number = 0;
    bool header = false;
    const std::string name = it->path().filename().string();
    std::error_code fileError;
    // A link in the spool is never taken for a file of its own, not even
    // one that leads to an empty file.
    if (!ParseQueueFileName(name, number, header) || !it->is_regular_file(fileError) ||
        it->is_symlink(fileError)) {
      continue;
    }
    const uintmax_t size = it->file_size(fileError);
    if (fileError) continue;
    if (size == 0) {
      removable.push_back(name);
      continue;
    }
    const UnfinishedHead head = ReadUnfinishedHead(it->path(), size);
    if (head.unfinished && MailComesAgain(head, lists, accounts)) removable.push_back(name);
  }
  std::vector<std::string> removed;
  for (const std::string& name : removable) {
    std::filesystem::remove(spoolFolder / (name + ".uc$"), error);
    if (std::filesystem::remove(spoolFolder / name, error)) removed.push_back(name);
  }
  return removed;
}

}  // namespace taruvo
