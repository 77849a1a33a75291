// The import of received mail from NEW/ into the receiving room, with its
// removal of head-only repeats and the sort after it (the re-collation with
// another room), as every received mail passes through it. The input is a
// shape byte, then queue files separated by two NUL bytes: each file's first
// byte names it (its number, ".ne$" or ".tt$", the extension's case, a
// Unicode cache beside it, a link out of the data folder in its place), the
// rest is its bytes. The shape byte chooses whether the fragment manager is
// installed, whether the receiving room and another room already hold
// copies of the seeds' mails, and whether a second import follows. The
// account me@example.com has U1 to U16 new on its server list.
// Promises: nothing outside the data folder changes and no queue file is
// altered; both rooms read back whole, their indexes agreeing with their
// logs; every new article is a queue file's mail (or a joined set's), and
// one received for that account is no longer new on the server list; and
// every queue file that went is in a room, was the head-only copy of a mail
// a room holds, or was the header twin of a mail taken; a second import
// over what is left takes nothing more.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "codec/fragment/CFragmentManager.h"
#include "foundation/dates/MailDate.h"
#include "foundation/dates/PackedDateTime.h"
#include "foundation/files/CXXMemFile.h"
#include "platform/files/FileErrors.h"
#include "store/files/DataFolder.h"
#include "store/files/StoreReport.h"
#include "store/files/QueueFolder.h"
#include "store/import/ImportServices.h"
#include "store/import/SpoolUnicodeCache.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/DuplicateKeys.h"
#include "store/services/StoreClock.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/servermails/ServerMailListsLookup.h"
#include "tests/fuzz/FolderSnapshot.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzRoom.h"
#include "tests/fuzz/ScratchFolder.h"
#include "tests/fuzz/store/QueueInput.h"
#include "tests/fuzz/store/RoomReadBack.h"

// Named for this harness: the harnesses share unity batches.
namespace new_mail_import_fuzz {

using namespace taruvo;
namespace fs = std::filesystem;

constexpr uint32_t kOtherRoom = 2;
constexpr const char* kSeedDate = "Mon, 5 Jun 2023 10:20:30 +0900";

// A head-only copy of a seed's mail, as an earlier access stored it.
fuzz::FuzzArticle HeadOnlyCopy(int n) {
  fuzz::FuzzArticle article;
  const std::string internal = "My-Account: me@example.com\r\nPOP3-UIDL: U" + std::to_string(n) +
                               "\r\nTaruvo-Time: 1700000000\r\n\r\n";
  article.bytes = internal + "From: sender@example.com\r\nDate: " + kSeedDate + "\r\nMessage-ID: <" +
                  std::to_string(n) + "@example.com>\r\nSubject: mail " + std::to_string(n) + "\r\n\r\n";
  MAILADDATA& record = article.record;
  record.date = SecondsToPackedDateTime(ParseMailDate(kSeedDate));
  record.timestamp = record.timestamp2 = 1700000000 + n;
  record.number = static_cast<uint32_t>(n);
  record.flags = MailFlag::kDeletable | MailFlag::kHeart;
  record.kind = MailKind::kMime;
  record.key = Crc32OfStringA("<" + std::to_string(n) + "@example.com>");
  record.internalHeaderLength = static_cast<uint16_t>(internal.size());
  return article;
}

// The Message-ID key of a queue file's article, as the import would make it.
std::string MessageIdOf(std::string_view article) {
  CXXMemFile text;
  text.OpenView(article);
  MAILADDATA record;
  record.length = static_cast<uint32_t>(article.size());
  record.kind = MailKind::kMime;
  RECVMAILFINDDATA key;
  try {
    if (!MakeDuplicateKey(1, record, key, text)) return {};
  } catch (const CFileException&) {
    return {};
  }
  return key.messageId;
}

struct RoomState {
  std::map<uint32_t, std::string> articles;
  std::set<std::string> messageIds;
  std::vector<MAILADDATA> records;
  std::map<uint32_t, std::pair<std::u16string, std::string>> servers;  // id: account, UIDL
};

RoomState ReadRoom(uint32_t id) {
  RoomState state;
  auto store = fuzz::LoadRoomAgain(id);
  fuzz::Check(fuzz::ReadRoomArticles(*store, state.articles));
  CXXFile log(CTArticleData::kTextBlockSize);
  if (store->GetRecordCount() == 0 || !store->OpenTextForRead(log)) return state;
  for (size_t i = 0; i < store->GetRecordCount(); ++i) {
    MAILADDATA& record = *store->GetRecord(i);
    state.records.push_back(record);
    RECVMAILFINDDATA key;
    try {
      if (MakeDuplicateKey(id, record, key, log)) state.messageIds.insert(key.messageId);
      state.servers[record.id] = {key.account, key.uidl};
    } catch (const CFileException&) {
    }
  }
  return state;
}

// What follows the type line: the article as the room stores it.
std::string_view ArticleOf(std::string_view queued) {
  const size_t newline = queued.find('\n');
  return newline == std::string_view::npos ? std::string_view() : queued.substr(newline + 1);
}

bool SameArticle(std::string_view stored, std::string_view article, bool partial) {
  if (stored == article || (stored.size() == article.size() + 2 && stored.starts_with(article) &&
                            stored.ends_with("\r\n"))) {
    return true;
  }
  // A message/partial piece keeps only its head in the room.
  if (!partial || stored.size() < 2) return false;
  return article.starts_with(stored) || article.starts_with(stored.substr(0, stored.size() - 2));
}

bool InRoom(const RoomState& room, std::string_view article) {
  for (const MAILADDATA& record : room.records) {
    if (SameArticle(room.articles.at(record.id), article, (record.kind & MailKind::kPartial) != 0)) return true;
  }
  return false;
}

// The server list of the account me@example.com: U1 to U16, each new and
// reserved for download, as an access leaves mails it fetched.
CReceiveMailList& MakeServerList(CReceiveMailLists& lists, uint32_t account) {
  CReceiveMailList& list = *lists.GetList(account, true);
  for (int n = 1; n <= 16; ++n) {
    auto item = list.NewItem();
    item->UIDL = "U" + std::to_string(n);
    item->Flags = RMI_NEW | RMI_DOWNLOAD_RESERVED;
    int index = 0;
    (void)list.FindByUIDL(item->UIDL, &index);
    list.Insert(index, std::move(item));
  }
  return list;
}

void RunImport(uint32_t room) {
  CMailArticleData store;
  (void)store.Load(fuzz::RoomKey(room), StoreText::kIndexFile);
  (void)store.ImportPending();
  (void)store.TakeReports();
  (void)store.Unload();
}

int Run(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t shape = data[0];
  const std::vector<fuzz::QueueFile> files =
      fuzz::SplitQueueFiles(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  const fs::path base = fuzz::FreshScratchFolder("new-mail");
  const fs::path folder = base / "data";
  const fs::path outside = base / "elsewhere";
  const fs::path queue = folder / "NEW";
  std::error_code ignored;
  fs::create_directories(folder / "LOG", ignored);
  fs::create_directories(queue, ignored);
  fs::create_directories(outside, ignored);
  fuzz::PutFile(outside / "victim", "outside\n");
  if (!SetDataFolder(folder)) return 0;
  CRoomInfoArray registry;
  CRoomInfoArray* previousRegistry = SetRoomRegistry(&registry);
  registry.GetRoom(kOtherRoom, true)->name = u"other";
  const uint32_t receiving = registry.GetTempRoom(true)->id;
  if (shape & 2) fuzz::MakeFuzzRoomOf(receiving, {HeadOnlyCopy(1)});
  if (shape & 4) fuzz::MakeFuzzRoomOf(kOtherRoom, {HeadOnlyCopy(2), HeadOnlyCopy(3)});
  fuzz::WriteQueue(queue, outside, files);
  SetTimeClearNew(0);
  std::unique_ptr<CFragmentManager> fragments;
  CFragmentManager* previousFragments = nullptr;
  if (shape & 1) {
    fragments = std::make_unique<CFragmentManager>(folder);
    fragments->Load();
    previousFragments = SetImportFragmentManager(fragments.get());
  }

  CAccountArray accounts;
  auto account = std::make_unique<CAccountData>();
  account->Address = u"me@example.com";
  const uint32_t accountId = accounts.Add(std::move(account))->ID;
  CReceiveMailListsContainer serverLists(folder);
  const CReceiveMailList& serverList = MakeServerList(serverLists.Lists, accountId);
  ServerMailListsLookup lookup(serverLists, accounts);
  ServerMailLookup* previousLookup = SetServerMailLookup(&lookup);

  const RoomState before = ReadRoom(receiving);
  (void)ReadRoom(kOtherRoom);
  const auto queueBefore = fuzz::FolderSnapshot(queue);
  const auto outsideBefore = fuzz::FolderSnapshot(outside);
  RunImport(receiving);
  const RoomState after = ReadRoom(receiving);
  const RoomState otherAfter = ReadRoom(kOtherRoom);
  const auto queueAfter = fuzz::FolderSnapshot(queue);

  fuzz::Check(fuzz::FolderSnapshot(outside) == outsideBefore);
  for (const auto& entry : fs::directory_iterator(folder / "LOG", ignored)) {
    const std::string name = entry.path().filename().string();
    fuzz::Check(!name.ends_with(".T$$") && !name.ends_with(".IMJ"));
  }
  // Every new article of the receiving room came from the queue.
  std::set<std::string> gone;
  for (const auto& [name, what] : queueBefore) {
    const auto now = queueAfter.find(name);
    if (now == queueAfter.end()) {
      gone.insert(name);
    } else {
      fuzz::Check(now->second == what);
    }
  }
  for (const MAILADDATA& record : after.records) {
    if (before.articles.contains(record.id) && before.articles.at(record.id) == after.articles.at(record.id)) continue;
    const std::string& stored = after.articles.at(record.id);
    // A received mail taken in is no longer new on its server's list (a
    // sent copy names no mail of a server, whatever its lines say).
    const auto server = after.servers.find(record.id);
    const bool received = (record.kind & MailKind::kSent) == 0;
    if (received && server != after.servers.end() && server->second.first == u"me@example.com") {
      if (const CReceiveMailItem* item = serverList.FindByUIDL(server->second.second)) {
        fuzz::Check((item->Flags & RMI_NEW) == 0);
      }
    }
    bool found = stored.find("\r\nDefrag-ID: ") != std::string::npos;
    for (const std::string& name : gone) {
      const std::string& what = queueBefore.at(name);
      found = found || (what.starts_with("file ") &&
                        SameArticle(stored, ArticleOf(std::string_view(what).substr(5)),
                                    (record.kind & MailKind::kPartial) != 0));
    }
    fuzz::Check(found);
  }
  // Every queue file that went is accounted for.
  for (const std::string& name : gone) {
    const std::string& what = queueBefore.at(name);
    if (name.ends_with(".uc$")) continue;
    // A link in the queue is never followed, so never taken.
    fuzz::Check(what.starts_with("file "));
    const std::string_view article = ArticleOf(std::string_view(what).substr(5));
    if (InRoom(after, article) || InRoom(otherAfter, article)) continue;
    // The header twin of a number whose whole mail was taken.
    if (name.size() >= 4 && (name.ends_with("tt$") || name.ends_with("TT$"))) {
      const std::string number = name.substr(0, name.size() - 4);
      if (gone.contains(number + ".ne$") || gone.contains(number + ".NE$")) continue;
    }
    // A head-only repeat of a mail a room holds.
    const std::string id = MessageIdOf(article);
    fuzz::Check(!id.empty() && (after.messageIds.contains(id) || otherAfter.messageIds.contains(id)));
  }
  if (shape & 8) {
    RunImport(receiving);
    const RoomState again = ReadRoom(receiving);
    fuzz::Check(again.articles == after.articles);
  }

  SetServerMailLookup(previousLookup);
  if (fragments) SetImportFragmentManager(previousFragments);
  SetRoomRegistry(previousRegistry);
  fs::remove_all(base, ignored);
  return 0;
}

}  // namespace new_mail_import_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return new_mail_import_fuzz::Run(data, size); }
