// Journal records: "Add <length> <crc>\n" (eight hex digits each) and the
// record's text, the account id line and the item's lines as INSERVER.DAT
// writes them; the CRC-32 covers the text.
#include "transfer/servermails/InServerJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "foundation/digests/Crc32.h"
#include "platform/files/WholeFiles.h"
#include "store/files/KillPoints.h"
#include "transfer/servermails/CReceiveMailList.h"

namespace taruvo {
namespace {

constexpr size_t kHeadSize = 22;  // "Add " + 8 + " " + 8 + "\n"
constexpr uint32_t kMaxRecord = 1u << 20;

std::string JournalHex8(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

bool ReadHex8(std::string_view text, uint32_t& value) {
  value = 0;
  for (char c : text) {
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    value = value << 4 | digit;
  }
  return true;
}

bool WriteWhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The journal's bytes; nothing when it is missing or no regular file (a
// pipe at its name is refused without waiting for a writer) or longer than
// the file it journals may grow.
std::string ReadAll(const std::filesystem::path& path) {
  std::string bytes;
  if (!ReadRegularFileWhole(path, bytes, kMaxInServerFileBytes)) bytes.clear();
  return bytes;
}

// The next record's text, or false at the end or at a record that does not check out.
bool NextRecord(std::string_view& rest, std::string_view& text) {
  if (rest.size() < kHeadSize) return false;
  const std::string_view head = rest.substr(0, kHeadSize);
  uint32_t length = 0;
  uint32_t crc = 0;
  if (!head.starts_with("Add ") || head[12] != ' ' || head[21] != '\n' || !ReadHex8(head.substr(4, 8), length) ||
      !ReadHex8(head.substr(13, 8), crc) || length > kMaxRecord || length > rest.size() - kHeadSize) {
    return false;
  }
  text = rest.substr(kHeadSize, length);
  if (Crc32(text.data(), text.size()) != crc) return false;
  rest.remove_prefix(kHeadSize + length);
  return true;
}

}  // namespace

InServerJournal::~InServerJournal() {
  if (m_fd >= 0) ::close(m_fd);
}

bool InServerJournal::Open() {
  if (m_fd >= 0) return true;
  // Non-blocking, so that a pipe at the name fails (no reader: ENXIO)
  // instead of holding the fetch; only a regular file is appended to.
  m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (m_fd < 0) return false;
  // Bytes past the replayed records (a torn tail, or records of a file this
  // object never loaded) would hide whatever follows them from the replay.
  struct stat status{};
  if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
      (static_cast<uint64_t>(status.st_size) != m_soundLength &&
       ::ftruncate(m_fd, static_cast<off_t>(m_soundLength)) != 0)) {
    ::close(m_fd);
    m_fd = -1;
    return false;
  }
  // The journal's name must survive a power cut as its records do.
  const int folder = ::open(m_path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

bool InServerJournal::Append(uint32_t accountId, const CReceiveMailItem& item, Sync sync) {
  const std::string text = "AccountID=" + JournalHex8(accountId) + "\n" + InServerItemText(item);
  if (text.size() > kMaxRecord || !Open()) return false;
  const std::string record =
      "Add " + JournalHex8(static_cast<uint32_t>(text.size())) + " " + JournalHex8(Crc32(text.data(), text.size())) + "\n" + text;
  m_pending = true;
  if (!WriteWhole(m_fd, record)) return false;
  StoreKillPoint("inserver.journal.written");
  m_unsynced = true;
  return sync == Sync::Later || SyncAppended();
}

bool InServerJournal::SyncAppended() {
  if (!m_unsynced) return true;
  if (m_fd < 0 || ::fdatasync(m_fd) != 0) return false;
  m_unsynced = false;
  StoreKillPoint("inserver.journal.synced");
  return true;
}

void InServerJournal::Replay(CReceiveMailLists& lists) {
  const std::string bytes = ReadAll(m_path);
  m_pending = m_pending || !bytes.empty();
  std::string_view rest = bytes;
  std::string_view text;
  while (NextRecord(rest, text)) {
    uint32_t accountId = 0;
    auto item = CReceiveMailItem::Create();
    if (!ParseInServerItem(text, accountId, *item) || item->UIDL.empty()) break;
    CReceiveMailList& list = *lists.GetList(accountId, true);
    int index = 0;
    if (list.FindByUIDL(item->UIDL, &index) == nullptr) {
      list.LastID = std::max(list.LastID, item->ID);
      list.Insert(index, std::move(item));
    }
    m_soundLength = bytes.size() - rest.size();
  }
}

bool InServerJournal::Discard() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_soundLength = 0;
  // The full save that came first holds the records not yet synced.
  m_unsynced = false;
  if (::unlink(m_path.c_str()) != 0 && errno != ENOENT) return false;
  m_pending = false;
  return true;
}

}  // namespace taruvo
