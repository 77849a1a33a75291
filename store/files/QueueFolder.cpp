// Listing, classifying, deleting and quarantining queue files inside the
// opened NEW folder.
#include "store/files/QueueFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>

#include "codec/header/HeaderFieldLines.h"
#include "foundation/settings/CCyclicTextLog.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"

namespace taruvo {

std::filesystem::path QueueFolderPath() { return StoreFilePath("NEW"); }

UniqueFd OpenQueueFolder() {
  // The data folder itself may be reached through a link; only NEW below it has to be a real
  // folder. Its descriptor is needed just for this step and closes on return, while the returned
  // one stays usable.
  const UniqueFd data(open(DataFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!data.IsOpen()) return UniqueFd(-1);
  return OpenSubfolder(data.Get(), "NEW");
}

// Both outputs are written only when the whole name fits, so a caller's values survive a false.
// Ten digits reach 9,999,999,999, which is more than 32 bits hold, hence the 64-bit number.
bool ParseQueueFileName(std::string_view name, uint64_t& number, bool& header) {
  if (name.size() != 14) return false;
  uint64_t value = 0;
  for (size_t i = 0; i < 10; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    value = value * 10 + static_cast<uint64_t>(name[i] - '0');
  }
  const std::string_view extension = name.substr(10);
  if (EqualsNoCase(extension, ".ne$")) {
    header = false;
  } else if (EqualsNoCase(extension, ".tt$")) {
    header = true;
  } else {
    return false;
  }
  number = value;
  return true;
}

// The zeros pad to ten digits but do not cut: a number of eleven digits would give a longer name,
// which ParseQueueFileName refuses.
std::string QueueFileName(uint64_t number, bool header) {
  char name[32];
  std::snprintf(name, sizeof name, "%010llu%s", static_cast<unsigned long long>(number), header ? ".tt$" : ".ne$");
  return name;
}

std::vector<QueueEntry> ListQueue(int folder) {
  // The map does two jobs: it brings the ".ne$" and ".tt$" forms of one number together in one
  // entry, and it yields the numbers in ascending order whatever order the folder lists them in.
  std::map<uint64_t, QueueEntry> entries;
  for (const std::string& name : ListFolderNames(folder)) {
    uint64_t number = 0;
    bool header = false;
    if (!ParseQueueFileName(name, number, header)) continue;
    struct stat info {};
    // Checked before the map is touched, so that a folder or a name that vanished since the
    // listing leaves no entry with both names empty. A symbolic link is not followed and is listed
    // like a file.
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode)) continue;
    QueueEntry& entry = entries[number];
    entry.number = number;
    std::string& slot = header ? entry.headerName : entry.wholeName;
    // Of two spellings of one name (".ne$" and ".NE$") the first listed counts.
    if (slot.empty()) slot = name;
  }
  std::vector<QueueEntry> list;
  list.reserve(entries.size());
  for (const auto& [number, entry] : entries) list.push_back(entry);
  return list;
}

QueueFileKind ClassifyQueueFile(std::string_view firstLine, uint64_t fileSize) {
  // The '$' decides before the size does, so a long file still marked this way stays unfinished.
  // The size comes last: an empty first line is Unfinished in a file of 0 bytes but Other in one
  // of 100.
  if (!firstLine.empty() && firstLine[0] == '$') return QueueFileKind::Unfinished;
  if (StartsWithNoCase(firstLine, "Type: Received-")) {
    return StartsWithNoCase(firstLine.substr(15), "Mail") ? QueueFileKind::ReceivedMail
                                                          : QueueFileKind::ReceivedHeader;
  }
  if (StartsWithNoCase(firstLine, "Type: Sent-Mail")) return QueueFileKind::SentMail;
  return fileSize <= 5 ? QueueFileKind::Unfinished : QueueFileKind::Other;
}

bool QueueTypeLineSaysNew(std::string_view firstLine) {
  // "Type: Sent-Mail" is 15 bytes long too, so the same cut serves both kinds. The length test
  // comes first because substr throws when it starts past the end of a shorter line.
  return firstLine.size() > 15 && firstLine.substr(15).find(";New") != std::string_view::npos;
}

bool IdentifyQueueFile(int folder, const std::string& name, QueueFileIdentity& identity) {
  struct stat info {};
  if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  identity.name = name;
  identity.inode = static_cast<uint64_t>(info.st_ino);
  identity.size = static_cast<uint64_t>(info.st_size);
  identity.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return true;
}

void DeleteQueueFile(int folder, const QueueFileIdentity& identity) {
  QueueFileIdentity now;
  // The file is looked up again by name, and a difference in inode, size or time leaves both it
  // and its cache in place.
  if (!IdentifyQueueFile(folder, identity.name, now) || !(now == identity)) return;
  // The cache first: a queue file without its cache is imported again
  // correctly, a cache without its file is only a stray.
  const std::string cache = identity.name + ".uc$";
  (void)unlinkat(folder, cache.c_str(), 0);
  (void)unlinkat(folder, identity.name.c_str(), 0);
}

namespace {

// True when the file's first bytes (or its size) mark it unfinished.
bool IsUnfinishedQueueFile(int folder, const std::string& name) {
  // O_NONBLOCK keeps a FIFO under a queue name from stalling the open. A link fails to open and so
  // counts as not unfinished.
  const int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  // Eight bytes are too few to tell received from sent mail, but only Unfinished matters here: the
  // first byte shows the '$', and a file with a full type line is longer than 5 bytes anyway.
  char head[8] = {};
  ssize_t got = -1;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) got = pread(fd, head, sizeof head, 0);
  close(fd);
  if (got < 0) return false;
  return ClassifyQueueFile(std::string_view(head, static_cast<size_t>(got)), static_cast<uint64_t>(info.st_size)) ==
         QueueFileKind::Unfinished;
}

}  // namespace

size_t QuarantineUnfinishedQueueFiles(CCyclicTextLog& errorLog) {
  const UniqueFd queue = OpenQueueFolder();
  if (!queue.IsOpen()) return 0;
  size_t moved = 0;
  std::optional<UniqueFd> quarantine;
  for (const QueueEntry& entry : ListQueue(queue.Get())) {
    for (const std::string* listed : {&entry.wholeName, &entry.headerName}) {
      const std::string& name = *listed;
      if (name.empty()) continue;
      if (!IsUnfinishedQueueFile(queue.Get(), name)) continue;
      // The folder is made only once a file needs it. An existing one is fine, so the result of
      // mkdirat is ignored and the open decides; when that fails, nothing has been moved yet and
      // the count returned is 0.
      if (!quarantine.has_value()) {
        (void)mkdirat(queue.Get(), kQueueQuarantineFolder, 0700);
        quarantine.emplace(openat(queue.Get(), kQueueQuarantineFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!quarantine->IsOpen()) {
          errorLog.AddLine(u"未完成の受信ファイルを隔離するフォルダ NEW/QUARANTINE を作れません。");
          return moved;
        }
      }
      std::string target = name;
      // A name is free only when the check fails with ENOENT; any other error counts as taken. A
      // second "0000000012.ne$" becomes "0000000012.ne$.1". The limit ends the search when the
      // error persists.
      for (unsigned n = 1; faccessat(quarantine->Get(), target.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0 ||
                           errno != ENOENT;
           ++n) {
        target = name + "." + std::to_string(n);
        if (n > 100000) break;
      }
      if (renameat(queue.Get(), name.c_str(), quarantine->Get(), target.c_str()) != 0) {
        errorLog.AddLine(u"未完成の受信ファイル NEW/" + Utf8ToUtf16(name) + u" を隔離できません。");
        continue;
      }
      ++moved;
      errorLog.AddLine(u"未完成の受信ファイル NEW/" + Utf8ToUtf16(name) + u" を NEW/QUARANTINE/" +
                       Utf8ToUtf16(target) + u" に移しました。");
    }
  }
  return moved;
}

}  // namespace taruvo
