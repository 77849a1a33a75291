// The modes of MailLoopCheck for sorting and reading:
//   mailboxes DATA NAME...: ROOMINFO.DAT holds a mailbox of each name
//     (prints their ids, one a line, in the order given).
//   rule DATA BOX SENDER: MLFILTER.DAB holds one rule, for received mail,
//     whose only condition is the peer address SENDER, and it sends to BOX.
//   sorted DATA WORK BOX OTHER SENDER: the mailbox BOX holds exactly the
//     server's mails (WORK/mails) whose From is SENDER, read from the
//     server's copies here; OTHER holds none; no such mail is elsewhere.
//   marks DATA FILE: writes the unread mark of every article to FILE.
//   read DATA BEFORE BOX COUNT: against the marks of BEFORE, exactly COUNT
//     articles changed, each of BOX and each from unread to read.
//   attachment-row DATA BOX: prints the row the mail window shows the first
//     article of BOX with an attached file on, and the file's name.
//   attachment FILE: FILE holds the bytes the test attached under its name
//     (their SHA-256 compared).
#include "tests/e2e/CheckSortedAndRead.h"
#include "store/registry/RoomInfoLoad.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/text/WideText.h"
#include "sort/rules/CMailSortList.h"
#include "store/files/DataFolder.h"
#include "tests/e2e/LoopStore.h"
#include "tests/support/TestPaths.h"
#include "tests/support/mailloop/LoopMails.h"

namespace taruvo::test {
namespace {

namespace fs = std::filesystem;

// The rooms of the data folder by name.
std::map<std::u16string, uint32_t> SortReadRoomIds(const fs::path& data) {
  std::map<std::u16string, uint32_t> ids;
  if (!SetDataFolder(data)) return ids;
  CRoomInfoArray rooms;
  (void)rooms.Load();
  for (size_t i = 0; i < rooms.size(); ++i) ids[rooms[i].name] = rooms[i].id;
  return ids;
}

int CheckMailboxes(const fs::path& data, const std::vector<std::string>& names) {
  const std::map<std::u16string, uint32_t> ids = SortReadRoomIds(data);
  int failures = 0;
  for (const std::string& name : names) {
    const auto found = ids.find(Utf8ToUtf16(name));
    if (found == ids.end()) {
      std::fprintf(stderr, "no mailbox %s in ROOMINFO.DAT\n", name.c_str());
      ++failures;
      continue;
    }
    std::printf("%u\n", found->second);
  }
  return failures == 0 ? 0 : 1;
}

int CheckRule(const fs::path& data, const std::string& box, const std::string& sender) {
  RegisterMailSortClasses();
  const std::unique_ptr<CMailSortList> list = CMailSortList::Load(data);
  if (list == nullptr || list->Rules().size() != 1) {
    std::printf("MLFILTER.DAB holds %zu rules, not one\n", list ? list->Rules().size() : 0);
    return 1;
  }
  const CMailSortData& rule = *list->Rules().front();
  const bool others = rule.ownAccountOn != 0 || rule.titleOn != 0 || rule.wholeTextOn != 0 ||
                      rule.fields[0].on != 0 || rule.fields[1].on != 0 || rule.fields[2].on != 0;
  std::printf("rule: received %d, peer address %d \"%s\", destination \"%s\", other conditions %d\n",
              (rule.targets & CMailSortData::kTargetReceived) != 0, rule.peerAddressOn != 0,
              Utf16ToUtf8(rule.peerAddress).c_str(), Utf16ToUtf8(rule.destination).c_str(), others);
  const bool right = (rule.targets & CMailSortData::kTargetReceived) != 0 && rule.peerAddressOn != 0 &&
                     rule.peerAddress == Utf8ToUtf16(sender) && rule.destination == Utf8ToUtf16(box) && !others;
  return right ? 0 : 1;
}

// The address of the From field of a mail as the server holds it: the
// header's field, unfolded, and the address in its angle brackets or the
// field's text when it has none.
std::string SortReadFromAddress(const std::string& mail) {
  const std::string normal = NormalisedMail(mail);
  const size_t headEnd = normal.find("\r\n\r\n");
  const std::string head = "\r\n" + normal.substr(0, headEnd);
  size_t at = 0;
  for (;;) {
    at = head.find("\r\n", at);
    if (at == std::string::npos) return "";
    at += 2;
    if (head.compare(at, 5, "From:") == 0 || head.compare(at, 5, "from:") == 0) break;
  }
  std::string field;
  for (size_t end = head.find("\r\n", at);; end = head.find("\r\n", at)) {
    field += head.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (end == std::string::npos || (head[end + 2] != ' ' && head[end + 2] != '\t')) break;
    at = end + 2;
  }
  field = field.substr(5);
  const size_t open = field.rfind('<');
  const size_t close = field.find('>', open == std::string::npos ? 0 : open);
  if (open != std::string::npos && close != std::string::npos) field = field.substr(open + 1, close - open - 1);
  const size_t first = field.find_first_not_of(" \t");
  const size_t last = field.find_last_not_of(" \t");
  return first == std::string::npos ? "" : field.substr(first, last - first + 1);
}

int CheckSorted(const fs::path& data, const fs::path& work, const std::string& box, const std::string& other,
                const std::string& sender) {
  const std::map<std::u16string, uint32_t> ids = SortReadRoomIds(data);
  const auto boxId = ids.find(Utf8ToUtf16(box));
  const auto otherId = ids.find(Utf8ToUtf16(other));
  if (boxId == ids.end() || otherId == ids.end()) {
    std::printf("the mailboxes %s and %s are not both in ROOMINFO.DAT\n", box.c_str(), other.c_str());
    return 1;
  }
  // The server's mails of the sender, by digest (as often as it has each).
  std::multiset<std::string> ruled;
  size_t serverMails = 0;
  for (const auto& entry : fs::directory_iterator(work / "mails")) {
    const std::string mail = ReadFileBytes(entry.path());
    ++serverMails;
    if (SortReadFromAddress(mail) == sender) ruled.insert(Sha256Hex(NormalisedMail(mail)));
  }
  std::multiset<std::string> inBox;
  size_t inOther = 0;
  size_t elsewhere = 0;
  RoomWalk walk;
  walk.Each([&](uint32_t roomId, CMailArticleData& store) {
    if (store.GetRecordCount() == 0) return;
    CXXFile log(CTArticleData::kTextBlockSize);
    if (!store.OpenTextForRead(log)) return;
    for (size_t i = 0; i < store.GetRecordCount(); ++i) {
      const std::string digest = Sha256Hex(NormalisedMail(StoredMail(log, *store.GetRecord(i))));
      if (roomId == boxId->second) {
        inBox.insert(digest);
      } else if (roomId == otherId->second) {
        ++inOther;
      } else if (ruled.contains(digest)) {
        ++elsewhere;
      }
    }
  });
  std::printf("%zu of %zu server mails come from %s; %s holds %zu mails, %s %zu; %zu of the sender's are elsewhere\n",
              ruled.size(), serverMails, sender.c_str(), box.c_str(), inBox.size(), other.c_str(), inOther,
              elsewhere);
  const bool right = !ruled.empty() && inBox == ruled && inOther == 0 && elsewhere == 0;
  return right ? 0 : 1;
}

using SortReadMarks = std::map<std::pair<uint32_t, uint32_t>, bool>;  // (room, article id) -> unread

SortReadMarks ReadMarks(const fs::path& data) {
  SortReadMarks marks;
  if (!SetDataFolder(data)) return marks;
  RoomWalk walk;
  walk.Each([&](uint32_t roomId, CMailArticleData& store) {
    for (size_t i = 0; i < store.GetRecordCount(); ++i) {
      const MAILADDATA& record = *store.GetRecord(i);
      marks[{roomId, record.id}] = (record.flags & MailFlag::kUnread) != 0;
    }
  });
  return marks;
}

int WriteMarks(const fs::path& data, const fs::path& file) {
  std::ofstream out(file);
  size_t unread = 0;
  for (const auto& [key, isUnread] : ReadMarks(data)) {
    out << key.first << ' ' << key.second << ' ' << (isUnread ? 1 : 0) << '\n';
    unread += isUnread ? 1 : 0;
  }
  std::printf("%zu unread articles\n", unread);
  return out.good() ? 0 : 1;
}

int CheckRead(const fs::path& data, const fs::path& before, const std::string& box, size_t count) {
  const std::map<std::u16string, uint32_t> ids = SortReadRoomIds(data);
  const auto boxId = ids.find(Utf8ToUtf16(box));
  if (boxId == ids.end()) {
    std::printf("no mailbox %s\n", box.c_str());
    return 1;
  }
  SortReadMarks earlier;
  std::ifstream in(before);
  for (uint32_t room = 0, id = 0, unread = 0; in >> room >> id >> unread;) earlier[{room, id}] = unread != 0;
  const SortReadMarks now = ReadMarks(data);
  int failures = 0;
  size_t read = 0;
  if (now.size() != earlier.size()) {
    std::printf("%zu articles before, %zu now\n", earlier.size(), now.size());
    ++failures;
  }
  for (const auto& [key, isUnread] : now) {
    const auto was = earlier.find(key);
    if (was == earlier.end() || was->second == isUnread) continue;
    std::printf("room %u article %u: %s\n", key.first, key.second, isUnread ? "unread again" : "read");
    if (isUnread || key.first != boxId->second) ++failures;
    ++read;
  }
  if (read != count) {
    std::printf("%zu marks changed, not %zu\n", read, count);
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}

// The number of the made mail by its Message-ID field, 0 for any other mail.
size_t MadeNumber(const std::string& mail) {
  const std::string key = "\r\nMessage-ID: ";
  const std::string head = "\r\n" + mail.substr(0, mail.find("\r\n\r\n")) + "\r\n";
  const size_t at = head.find(key);
  if (at == std::string::npos) return 0;
  const size_t start = at + key.size();
  return LoopMadeMailOfMessageId(head.substr(start, head.find("\r\n", start) - start)).number;
}

int PrintAttachmentRow(const fs::path& data, const std::string& box) {
  const std::map<std::u16string, uint32_t> ids = SortReadRoomIds(data);
  const auto boxId = ids.find(Utf8ToUtf16(box));
  if (boxId == ids.end()) return 1;
  int status = 1;
  RoomWalk walk;
  walk.Each([&](uint32_t roomId, CMailArticleData& store) {
    CXXFile log(CTArticleData::kTextBlockSize);
    if (roomId != boxId->second || !store.OpenTextForRead(log)) return;
    // The mail window shows the thread order in its thread view (2), the
    // record order otherwise (1).
    std::vector<uint32_t> order;
    store.GetDisplayOrder(store.GetViewMode() == 2 ? 2 : 1, order);
    for (size_t row = 0; row < order.size() && status != 0; ++row) {
      const size_t made = MadeNumber(StoredMail(log, *store.GetRecord(order[row])));
      if (made == 0 || !LoopAttachment(made)) continue;
      std::printf("%zu data%zu.bin\n", row, made);
      status = 0;
    }
  });
  return status;
}

int CheckAttachment(const fs::path& file) {
  const std::string name = file.filename().string();
  size_t made = 0;
  if (std::sscanf(name.c_str(), "data%zu.bin", &made) != 1 || !LoopAttachment(made)) {
    std::printf("%s is no attached file of the test\n", name.c_str());
    return 1;
  }
  const std::string saved = Sha256Hex(ReadFileBytes(file));
  const std::string attached = Sha256Hex(*LoopAttachment(made));
  std::printf("%s: sha256 %s, attached %s\n", name.c_str(), saved.c_str(), attached.c_str());
  return saved == attached ? 0 : 1;
}

}  // namespace

std::optional<int> CheckSortedAndRead(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "mailboxes" && argc >= 4) return CheckMailboxes(argv[2], std::vector<std::string>(argv + 3, argv + argc));
  if (mode == "rule" && argc == 5) return CheckRule(argv[2], argv[3], argv[4]);
  if (mode == "sorted" && argc == 7) return CheckSorted(argv[2], argv[3], argv[4], argv[5], argv[6]);
  if (mode == "marks" && argc == 4) return WriteMarks(argv[2], argv[3]);
  if (mode == "read" && argc == 6) return CheckRead(argv[2], argv[3], argv[4], std::strtoul(argv[5], nullptr, 10));
  if (mode == "attachment-row" && argc == 4) return PrintAttachmentRow(argv[2], argv[3]);
  if (mode == "attachment" && argc == 3) return CheckAttachment(argv[2]);
  return std::nullopt;
}

}  // namespace taruvo::test
