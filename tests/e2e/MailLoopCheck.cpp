// What the end-to-end tests read in the data folder the program leaves.
//   stored DATA WORK: every mail the server held (WORK/mails/UIDL) is in the
//     store exactly once, byte for byte as the server had it (compared by
//     SHA-256, line ends aside); the counts ROOMINFO.DAT keeps for the
//     mailbox tree are the rooms' own; the server lists hold each mail once
//     and none is new any more; NEW/ holds no mail.
//   secrets DATA: no file of the data folder holds the account's password,
//     in any of the forms it crosses the program in (UTF-8, UTF-16, base64,
//     the AUTH PLAIN and the older scrambled forms), and ACCOUNT.DAT holds
//     no password value.
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/files/CXXFile.h"
#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/PasswordScramble.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/files/MAILADDATA.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"
#include "tests/e2e/CheckSearchAndReply.h"
#include "tests/e2e/CheckSortedAndRead.h"
#include "tests/e2e/LoopStore.h"
#include "tests/support/DovecotFixture.h"
#include "tests/support/TestPaths.h"
#include "transfer/servermails/CReceiveMailList.h"

using namespace taruvo;
using namespace taruvo::test;
namespace fs = std::filesystem;

namespace {

int CheckStored(const fs::path& data, const fs::path& work) {
  if (!SetDataFolder(data)) return 2;
  // Mails the server held twice are counted by their bytes, each digest as
  // often as the server had it.
  const std::map<std::string, std::vector<std::string>> uidlsOfDigest = ServerMailDigests(work);
  std::map<std::string, size_t> stored;
  int failures = 0;
  size_t others = 0;
  RoomWalk walk;
  // The counts the mailbox tree shows, as ROOMINFO.DAT kept them (opening a
  // room counts again in memory).
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> savedCounts;
  for (size_t room = 0; room < walk.rooms.size(); ++room) {
    const CRoomInfo& info = walk.rooms[room];
    savedCounts[info.id] = {info.Count(RoomCount::Records), info.Count(RoomCount::Unread)};
  }
  walk.Each([&](uint32_t roomId, CMailArticleData& store) {
    uint32_t unread = 0;
    for (size_t i = 0; i < store.GetRecordCount(); ++i) unread += (store.GetRecord(i)->flags & MailFlag::kUnread) ? 1 : 0;
    const auto [records, unreadSaved] = savedCounts[roomId];
    if (records != store.GetRecordCount() || unreadSaved != unread) {
      std::printf("room %u: ROOMINFO.DAT counts %u articles, %u unread; the room holds %zu, %u unread\n", roomId,
                  records, unreadSaved, store.GetRecordCount(), unread);
      ++failures;
    }
    if (store.GetRecordCount() == 0) return;
    CXXFile log(CTArticleData::kTextBlockSize);
    if (!store.OpenTextForRead(log)) {
      std::printf("room %u: the log does not open\n", roomId);
      ++failures;
      return;
    }
    size_t here = 0;
    for (size_t i = 0; i < store.GetRecordCount(); ++i) {
      // The program's own copy of a mail it sent (checked with the reply).
      if (CMailArticleData::GetRecordKindFlags(*store.GetRecord(i)) != 0) {
        std::printf("room %u: article %zu (id %u) is a copy of sent mail\n", roomId, i, store.GetRecord(i)->id);
        continue;
      }
      const std::string digest = Sha256Hex(NormalisedMail(StoredMail(log, *store.GetRecord(i))));
      if (!uidlsOfDigest.contains(digest)) {
        ++others;
        std::printf("room %u: article %zu (id %u) is no server mail, sha256 %s\n", roomId, i, store.GetRecord(i)->id,
                    digest.c_str());
        continue;
      }
      ++stored[digest];
      ++here;
    }
    std::printf("room %u: %zu server mails\n", roomId, here);
  });
  size_t serverMails = 0;
  for (const auto& [digest, uidls] : uidlsOfDigest) {
    serverMails += uidls.size();
    if (stored[digest] == uidls.size()) continue;
    std::printf("%s (sha256 %s) is stored %zu times, not %zu\n", uidls.front().c_str(), digest.c_str(),
                stored[digest], uidls.size());
    ++failures;
  }
  if (others != 0) ++failures;
  CReceiveMailLists lists(data);
  (void)lists.Load();
  std::map<std::string, size_t> listed;
  for (const auto& list : lists.Lists) {
    for (const auto& item : list->Items) {
      ++listed[item->UIDL];
      if ((item->Flags & RMI_NEW) != 0) {
        std::printf("still new on the server list: %s\n", item->UIDL.c_str());
        ++failures;
      }
    }
  }
  for (const auto& [digest, uidls] : uidlsOfDigest) {
    for (const std::string& uidl : uidls) {
      if (listed[uidl] == 1) continue;
      std::printf("%s is on the server list %zu times\n", uidl.c_str(), listed[uidl]);
      ++failures;
    }
  }
  std::error_code error;
  for (fs::directory_iterator it(data / "NEW", error), end; !error && it != end; it.increment(error)) {
    std::printf("left in NEW: %s\n", it->path().filename().c_str());
    ++failures;
  }
  std::printf("%zu server mails checked: %s\n", serverMails, failures == 0 ? "each stored once, unchanged" : "FAILED");
  return failures == 0 ? 0 : 1;
}

std::string Base64(const std::string& bytes) {
  std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  encoded.resize(static_cast<size_t>(n));
  return encoded;
}

int CheckSecrets(const fs::path& data) {
  const std::string password = test::kDovecotPassword;
  const std::u16string wide = Utf8ToUtf16(password);
  const std::string scrambled = Utf16ToUtf8(ScramblePassword(u"saltsalt" + wide));
  const std::vector<std::pair<const char*, std::string>> forms = {
      {"UTF-8", password},
      {"UTF-16", std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2)},
      {"base64", Base64(password)},
      {"AUTH PLAIN", Base64(std::string("\0joe\0", 5) + password)},
      {"scrambled", scrambled},
  };
  int failures = 0;
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string bytes = test::ReadFileBytes(entry.path());
    for (const auto& [name, form] : forms) {
      if (bytes.find(form) == std::string::npos) continue;
      std::printf("%s holds the password (%s)\n", entry.path().c_str(), name);
      ++failures;
    }
  }
  CTripleFile file;
  bool read = file.Open(data / "ACCOUNT.DAT", CFileMode::modeRead | CFileMode::typeText, u"");
  for (std::u16string line; read && ReadSettingsLine(file, line);) {
    if (line.starts_with(u"PasswordU=") && line.size() > 10) {
      std::printf("ACCOUNT.DAT holds a password value\n");
      ++failures;
    }
  }
  std::printf("%zu files of the data folder read: %s\n", files, failures == 0 ? "no password in any" : "FAILED");
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "stored" && argc == 4) return CheckStored(argv[2], argv[3]);
  if (mode == "secrets" && argc == 3) return CheckSecrets(argv[2]);
  if (const int searchOrReply = CheckSearchOrReply(argc, argv); searchOrReply >= 0) return searchOrReply;
  if (const std::optional<int> status = CheckSortedAndRead(argc, argv)) return *status;
  std::fprintf(stderr, "usage: %s stored DATA WORK | secrets DATA | %s | (sorting and reading: CheckSortedAndRead.cpp)\n",
               argv[0], kSearchAndReplyUsage);
  return 64;
}
