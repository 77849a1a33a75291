// Server-mail items and lists: the policy of an access, sorted lookups, the
// header files under INSVRHDRS/ and their clean-up.
#include "transfer/servermails/CReceiveMailList.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <set>

#include "foundation/containers/StableSort.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/FileBlocks.h"
#include "platform/files/FileErrors.h"
#include "transfer/accounts/CAccountData.h"

namespace taruvo {
namespace {

// Holds each account's server mails as items sorted by UIDL, with the header lines of a mail in a
// file named after its ID. Lookups bisect, so Insert relies on the index from FindByUIDL, and
// Normalize restores the order. Items leave through PurgeMark and PurgeMarked, which deletes their
// header files too; the clean-up functions remove files and folders that no item or list refers
// to. A CReceiveMailListsHandle guards all of it: Lock comes before any use of the lists, and the
// destructor releases them.
int64_t LocalSeconds(int year, int month, int day) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&local));
}

int CompareBytes(std::string_view a, std::string_view b) {
  const int r = a.compare(b);  // char_traits<char> compares as unsigned char
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool IsHex(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Sixteen hex digits + ".dat" (any case): the id it names.
bool HeaderFileId(const std::string& name, uint64_t& id) {
  if (name.size() != 20) return false;
  std::string extension = name.substr(16);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension != ".dat" || !IsHex(std::string_view(name).substr(0, 16))) return false;
  // The name has passed IsHex, so stoull cannot throw: sixteen hex digits just fit 64 bits.
  id = std::stoull(name.substr(0, 16), nullptr, 16);
  return true;
}

void RemoveFile(const std::filesystem::path& path) {
  std::error_code ignored;
  // A read-only file may refuse removal on Windows, so write permission is added first. Errors are
  // dropped, and callers do not learn of a file that stays.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove(path, ignored);
}

}  // namespace

int64_t DefaultTimeSeen() {
  static const int64_t value = LocalSeconds(1980, 1, 1);
  return value;
}

// The first usable day is one day after DefaultTimeSeen, so an item with the default time never
// counts as old. The age must exceed the limit: with a Duration of 7, 604800 seconds is not enough
// and 604801 is.
bool OldEnoughToDelete(const CAccountData& account, int64_t timeSeen, int64_t now) {
  static const int64_t firstUsableDay = LocalSeconds(1980, 1, 2);
  return account.DeleteDuration != 0 && timeSeen >= firstUsableDay &&
         now - timeSeen > static_cast<int64_t>(account.Duration) * 86400;
}

// Clears the flags of the previous access and derives them again, so repeated calls with the same
// input agree. RMI_KEEP blocks both reserved and policy deletion, but not the rule for gone items
// at the end.
void CReceiveMailItem::ApplyAccountPolicy(const CAccountData& account, int64_t now, bool carryOut) {
  Flags &= ~(RMI_DOWNLOAD_NOW | RMI_DELETE_NOW | RMI_DELETE_BY_RESERVATION);
  if ((Flags & RMI_DOWNLOAD_RESERVED) != 0 && carryOut) Flags |= RMI_DOWNLOAD_NOW;
  if ((Flags & RMI_KEEP) == 0) {
    // A reserved deletion shuts out the account's policy even when carryOut is false; the mail
    // then waits for an access that carries reservations out.
    if ((Flags & RMI_DELETE_RESERVED) != 0) {
      if (carryOut) Flags |= RMI_DELETE_NOW | RMI_DELETE_BY_RESERVATION;
    } else if ((Flags & (RMI_NEW | RMI_DOWNLOAD_RESERVED)) == 0) {
      // Reached only by mails neither new nor reserved for download, so the policy does not delete
      // one still to be fetched. A mail not yet whole can still go by age.
      if (account.DeleteAfterRead != 0 && (Flags & RMI_WHOLE) != 0) {
        Flags |= RMI_DELETE_NOW;
      } else if (OldEnoughToDelete(account, TimeSeen, now)) {
        Flags |= RMI_DELETE_NOW;
      }
    }
  }
  // Asks again for the deletion of a gone mail the server may still list; MatchServerList
  // withholds it until the size is compared.
  if ((Flags & RMI_GONE) != 0) Flags |= RMI_DELETE_NOW;
}

int CompareReceiveMailItems(const CReceiveMailItem& a, const CReceiveMailItem& b) {
  if (int r = CompareBytes(a.UIDL, b.UIDL); r != 0) return r;
  if (int r = CompareBytes(a.MsgID, b.MsgID); r != 0) return r;
  return a.Time < b.Time ? -1 : (a.Time > b.Time ? 1 : 0);
}

CReceiveMailItem* CReceiveMailList::FindItem(const CReceiveMailItem& key, bool includeGone) const {
  auto it = std::lower_bound(Items.begin(), Items.end(), key,
                             [](const auto& item, const CReceiveMailItem& k) { return CompareReceiveMailItems(*item, k) < 0; });
  if (it == Items.end() || CompareReceiveMailItems(**it, key) != 0) return nullptr;
  if (((*it)->Flags & RMI_GONE) != 0 && !includeGone) return nullptr;
  return it->get();
}

// Bisecting by UIDL alone works because it is the leading sort key. The index is set even without
// a match: for "b" among "a" and "c" it is 1, where Insert keeps the order.
CReceiveMailItem* CReceiveMailList::FindByUIDL(std::string_view uidl, int* index) const {
  auto it = std::lower_bound(Items.begin(), Items.end(), uidl,
                             [](const auto& item, std::string_view u) { return CompareBytes(item->UIDL, u) < 0; });
  if (index != nullptr) *index = static_cast<int>(it - Items.begin());
  if (it == Items.end() || (*it)->UIDL != uidl) return nullptr;
  return it->get();
}

// Scans all items, since they are sorted by UIDL and not by ID.
CReceiveMailItem* CReceiveMailList::FindItemById(uint64_t id) const {
  for (const auto& item : Items) {
    if (item->ID == id) return item.get();
  }
  return nullptr;
}

std::unique_ptr<CReceiveMailItem> CReceiveMailList::NewItem() {
  auto item = CReceiveMailItem::Create();
  // IDs name header files, so two items with one ID would share a file. Counting from LastID
  // prevents that as long as LastID is not below any ID in use.
  item->ID = ++LastID;
  return item;
}

// The order is not checked here: the index must come from FindByUIDL with no change to Items in
// between.
void CReceiveMailList::Insert(int index, std::unique_ptr<CReceiveMailItem> item) {
  Items.insert(Items.begin() + index, std::move(item));
}

void CReceiveMailList::PurgeMarked() {
  std::vector<std::unique_ptr<CReceiveMailItem>> kept;
  kept.reserve(Items.size());
  for (auto& item : Items) {
    if (item->PurgeMark != 0) {
      RemoveFile(GetHeaderPath(item->ID));
    } else {
      kept.push_back(std::move(item));
    }
  }
  // Survivors keep their order and their addresses, as only the owning pointers moved; pointers to
  // purged items dangle from here on.
  Items = std::move(kept);
}

void CReceiveMailList::Normalize() {
  StableSort(Items, [](const auto& a, const auto& b) { return CompareReceiveMailItems(*a, *b); });
  for (size_t i = 0; i < Items.size(); ++i) {
    // Sorting has put equal UIDLs side by side, so comparing neighbours suffices: "a", "a", "b"
    // get marks 0, 1, 0. Older marks are overwritten.
    Items[i]->PurgeMark = (i > 0 && Items[i]->UIDL == Items[i - 1]->UIDL) ? 1 : 0;
  }
  PurgeMarked();
  // Recomputed from the survivors, so the ID of a purged duplicate may be given out again; its
  // header file is deleted by then.
  LastID = 0;
  for (const auto& item : Items) LastID = std::max(LastID, item->ID);
}

std::filesystem::path GetServerHeaderFolder(const std::filesystem::path& dataFolder, uint32_t accountId) {
  char name[16];
  std::snprintf(name, sizeof name, "%08X", accountId);
  return dataFolder / "INSVRHDRS" / name;
}

std::filesystem::path CReceiveMailList::GetHeaderPath(uint64_t id) const {
  char name[32];
  // Two halves of eight digits give the twenty-character name HeaderFileId accepts: ID 26 becomes
  // 000000000000001A.dat.
  std::snprintf(name, sizeof name, "%08X%08X.dat", static_cast<uint32_t>(id >> 32), static_cast<uint32_t>(id));
  return GetServerHeaderFolder(m_dataFolder, AccountID) / name;
}

bool CReceiveMailList::SaveItemHeader(const CReceiveMailItem& item, const std::vector<std::string>& lines) const {
  std::error_code error;
  // The error is not tested: without the folder, opening the file fails and the caller gets false.
  std::filesystem::create_directories(GetServerHeaderFolder(m_dataFolder, AccountID), error);
  try {
    CXXFile file(kFileBlockSize);
    if (!file.Open(GetHeaderPath(item.ID), CFileMode::modeCreate | CFileMode::modeWrite, true)) return false;
    for (const std::string& line : lines) {
      file.Write(line.data(), static_cast<uint32_t>(line.size()));
      file.WriteByte('\n');
    }
    file.Close();
    return true;
  } catch (const CFileException&) {
    return false;
  }
}

// Stops at the first empty line or the end of the file. After a read error the lines are cleared,
// so no caller sees half a header.
bool CReceiveMailList::LoadItemHeader(const CReceiveMailItem& item, std::vector<std::string>& lines) const {
  lines.clear();
  try {
    CXXFile file(kFileBlockSize);
    if (!file.Open(GetHeaderPath(item.ID), CFileMode::modeRead, true)) return false;
    std::string line;
    while (file.ReadLine(line) && !line.empty()) lines.push_back(line);
    return true;
  } catch (const CFileException&) {
    lines.clear();
    return false;
  }
}

void CReceiveMailList::CleanUpHeaderFiles() const {
  std::set<uint64_t> ids;
  for (const auto& item : Items) ids.insert(item->ID);
  std::error_code error;
  const auto folder = GetServerHeaderFolder(m_dataFolder, AccountID);
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    uint64_t id = 0;
    // Names of any other shape are left alone.
    if (it->is_directory(error) || !HeaderFileId(it->path().filename().string(), id)) continue;
    if (ids.count(id) == 0) RemoveFile(it->path());
  }
}

void RemoveServerHeaderFolder(const std::filesystem::path& dataFolder, uint32_t accountId) {
  std::error_code error;
  const auto folder = GetServerHeaderFolder(dataFolder, accountId);
  std::vector<std::filesystem::path> doomed;
  // Collects the paths first, so that the folder is not changed while it is being walked.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    uint64_t id = 0;
    if (!it->is_directory(error) && HeaderFileId(it->path().filename().string(), id)) doomed.push_back(it->path());
  }
  for (const auto& path : doomed) RemoveFile(path);
  std::filesystem::remove(folder, error);  // fails harmlessly when other files remain
}

// With create set the result is never null. The pointer survives growth of Lists, which holds its
// elements through unique_ptr.
CReceiveMailList* CReceiveMailLists::GetList(uint32_t accountId, bool create) {
  for (const auto& list : Lists) {
    if (list->AccountID == accountId) return list.get();
  }
  if (!create) return nullptr;
  Lists.push_back(std::make_unique<CReceiveMailList>(m_dataFolder, accountId));
  return Lists.back().get();
}

void CReceiveMailLists::RemoveList(uint32_t accountId) {
  std::erase_if(Lists, [&](const auto& list) { return list->AccountID == accountId; });
  RemoveServerHeaderFolder(m_dataFolder, accountId);
}

void CleanUpServerHeaderFiles(CReceiveMailLists& lists, const std::function<bool(uint32_t)>& accountExists) {
  // Runs backwards so that erasing an element does not shift those still to be visited.
  for (size_t i = lists.Lists.size(); i-- > 0;) {
    if (!accountExists(lists.Lists[i]->AccountID)) {
      lists.Lists.erase(lists.Lists.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      lists.Lists[i]->CleanUpHeaderFiles();
    }
  }
  std::error_code error;
  for (std::filesystem::directory_iterator it(lists.DataFolder() / "INSVRHDRS", error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!it->is_directory(error) || name.size() != 8 || !IsHex(name)) continue;
    const auto id = static_cast<uint32_t>(std::stoul(name, nullptr, 16));
    // This also catches the accounts dropped above: their lists are gone, but their folders are
    // still on disk.
    if (lists.GetList(id, false) == nullptr) RemoveServerHeaderFolder(lists.DataFolder(), id);
  }
}

CReceiveMailListsHandle::~CReceiveMailListsHandle() {
  if (!m_locked) return;
  {
    // Ownership is cleared before the mutex is released; afterwards it could wipe the mark of the
    // next owner.
    std::lock_guard guard(m_container.m_guard);
    m_container.m_owned = false;
  }
  m_container.m_mutex.unlock();
}

CReceiveMailLists& CReceiveMailListsHandle::Lock() {
  {
    std::lock_guard guard(m_container.m_guard);
    // The thread already holds the lock through another handle. m_locked stays false, so this
    // handle releases nothing, and the outer one must outlive it.
    if (m_container.m_owned && m_container.m_owner == std::this_thread::get_id()) return m_container.Lists;
  }
  if (m_locked) return m_container.Lists;
  // Waits without holding m_guard: the owner's destructor needs m_guard before it can unlock, and
  // would otherwise block forever.
  m_container.m_mutex.lock();
  {
    std::lock_guard guard(m_container.m_guard);
    m_container.m_owned = true;
    m_container.m_owner = std::this_thread::get_id();
  }
  m_locked = true;
  return m_container.Lists;
}

}  // namespace taruvo
