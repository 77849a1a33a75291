// What the end-to-end runs leave of a string search and a reply:
//   history DATA WORD: the newest entry of the search history (SRCHSTR.DAT)
//     is WORD, so the search field held it when the search started.
//   hits DATA WORK WORD [killed]: the history as above; the articles that
//     carry the search-hit mark are exactly the server's mails that carry
//     the katakana word in full or half width (known from how the mails were
//     made, not from the program's decoding), and each room's hit count in
//     ROOMINFO.DAT is the number of its marked articles, marked current
//     (after a kill the mark "current" may be lost with the registry's last
//     save: the next new search starts afresh either way).
//   reply DATA WORK LINE: the relay's Postfix delivered one mail, a reply to
//     a made mail: threaded under it, "Re: " and its subject, from the
//     account, to its sender, its body in ISO-2022-JP (the quote and LINE
//     are all JIS X 0208 text) holding the quoted first line and LINE; and
//     TODOLIST.DAT holds the reply alone, marked sent.
#include "tests/e2e/CheckSearchAndReply.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "foundation/containers/CHistoryStringArray.h"
#include "platform/text/WideText.h"
#include "sort/stringsearch/SearchHistory.h"
#include "store/files/DataFolder.h"
#include "tests/e2e/LoopStore.h"
#include "tests/support/mailloop/LoopMails.h"
#include "tests/support/mailloop/SentReplyCheck.h"

namespace taruvo::test {
namespace {

namespace fs = std::filesystem;

int CheckSearchHistory(const fs::path& data, const std::string& word) {
  CHistoryStringArray history;
  LoadSearchHistory(data, history);
  const std::string newest = history.GetSize() == 0 ? std::string("(none)") : Utf16ToUtf8(history.GetAt(0));
  std::printf("search history: %zu entries, the newest %s\n", history.GetSize(), newest.c_str());
  return history.GetSize() > 0 && history.GetAt(0) == Utf8ToUtf16(word) ? 0 : 1;
}

bool FoldedSearchFinds(const LoopMadeMail& made) {
  return made.searchWord == kLoopSearchKatakana || made.searchWord == kLoopSearchHalfWidth;
}

int CheckSearchHits(const fs::path& data, const fs::path& work, const std::string& word, bool killed) {
  if (CheckSearchHistory(data, word) != 0) return 1;
  if (!SetDataFolder(data)) return 2;
  const std::map<std::string, std::vector<std::string>> uidlsOfDigest = ServerMailDigests(work);
  std::multiset<std::string> expected;
  for (const auto& [digest, uidls] : uidlsOfDigest) {
    for (const std::string& uidl : uidls) {
      if (FoldedSearchFinds(LoopMadeMailOf(uidl))) expected.insert(uidl);
    }
  }
  std::multiset<std::string> marked;
  int failures = 0;
  RoomWalk walk;
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> savedHits;
  for (size_t room = 0; room < walk.rooms.size(); ++room) {
    const CRoomInfo& info = walk.rooms[room];
    savedHits[info.id] = {info.Count(RoomCount::SearchHits), info.searchValid};
  }
  walk.Each([&](uint32_t roomId, CMailArticleData& store) {
    CXXFile log(CTArticleData::kTextBlockSize);
    const bool open = store.OpenTextForRead(log);
    uint32_t hits = 0;
    for (size_t i = 0; i < store.GetRecordCount(); ++i) {
      const MAILADDATA& record = *store.GetRecord(i);
      if ((record.flags & MailFlag::kSearchHit) == 0) continue;
      ++hits;
      const std::string digest = open ? Sha256Hex(NormalisedMail(StoredMail(log, record))) : std::string();
      const auto found = uidlsOfDigest.find(digest);
      marked.insert(found == uidlsOfDigest.end() ? "article id " + std::to_string(record.id) : found->second.front());
    }
    const auto [savedCount, valid] = savedHits[roomId];
    std::printf("room %u: %u articles marked as hits; ROOMINFO.DAT counts %u (%s)\n", roomId, hits, savedCount,
                valid ? "current" : "not current");
    if (savedCount != hits || (hits > 0 && valid == 0 && !killed)) ++failures;
  });
  for (const std::string& uidl : expected) {
    if (!marked.contains(uidl)) {
      std::printf("not marked: %s (carries %s)\n", uidl.c_str(), LoopMadeMailOf(uidl).searchWord.c_str());
      ++failures;
    }
  }
  for (const std::string& uidl : marked) {
    if (!expected.contains(uidl)) {
      std::printf("marked, but carries no katakana word: %s (%s)\n", uidl.c_str(),
                  LoopMadeMailOf(uidl).searchWord.c_str());
      ++failures;
    }
  }
  std::printf("search: %zu mails carry the word in katakana of either width, %zu articles marked: %s\n",
              expected.size(), marked.size(), failures == 0 ? "the same" : "FAILED");
  return failures == 0 ? 0 : 1;
}

int CheckLoopReply(const fs::path& data, const fs::path& work, const std::string& typed) {
  if (ReadFileBytes(work / "sending") != "1") {
    std::printf("Postfix cannot run here: nothing was sent, nothing to check\n");
    return 0;
  }
  const std::string count = ReadFileBytes(work / "delivered");
  if (count != "1") {
    std::printf("Postfix delivered %s mails, not one\n", count.c_str());
    for (size_t n = 1; fs::exists(work / ("delivered-" + std::to_string(n) + ".eml")); ++n) {
      std::printf("%s\n", ReadFileBytes(work / ("delivered-" + std::to_string(n) + ".eml")).c_str());
    }
    return 1;
  }
  const std::string mail = ReadFileBytes(work / "delivered-1.eml");
  const LoopMadeMail answered = LoopMadeMailOfMessageId(SentReplyField(mail, "In-Reply-To"));
  if (answered.number == 0) {
    std::printf("the reply answers no made mail:\n%s\n", mail.c_str());
    return 1;
  }
  std::printf("the reply answers made mail %zu, %s\n", answered.number, answered.messageId.c_str());
  if (SentReplyField(mail, "To").find(answered.fromAddress) == std::string::npos) {
    std::printf("the reply is not to %s: %s\n", answered.fromAddress.c_str(), SentReplyField(mail, "To").c_str());
    return 1;
  }
  const ExpectedReply expected{answered.messageId,
                               {answered.messageId},
                               u"Re: " + Utf8ToUtf16(answered.subject),
                               "joe@example.org",
                               "iso-2022-jp",
                               {u"> " + Utf8ToUtf16(answered.firstLine), Utf8ToUtf16(typed)}};
  if (CheckDeliveredReply(mail, expected) != 0) return 1;
  return CheckToDoAllSent(data, 1);
}

}  // namespace

int CheckSearchOrReply(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "history" && argc == 4) return CheckSearchHistory(argv[2], argv[3]);
  if (mode == "hits" && (argc == 5 || (argc == 6 && std::string(argv[5]) == "killed"))) {
    return CheckSearchHits(argv[2], argv[3], argv[4], argc == 6);
  }
  if (mode == "reply" && argc == 5) return CheckLoopReply(argv[2], argv[3], argv[4]);
  return -1;
}

}  // namespace taruvo::test
