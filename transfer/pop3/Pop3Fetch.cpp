// Fetching one mail by RETR or TOP into a spool file, line by line, and
// recording it in the server-mail list once its header is complete.
#include <algorithm>
#include <optional>

#include "codec/header/CMailHeaderInfo.h"
#include "foundation/dates/MailDate.h"
#include "foundation/dates/PackedDateTime.h"
#include "foundation/text/NumberText.h"
#include "platform/text/Cp932.h"
#include "platform/text/WideText.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/connection/CMSC.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/pop3/Pop3Client.h"
#include "transfer/pop3/Pop3Exchange.h"
#include "transfer/spool/SpoolBatch.h"
#include "transfer/spool/SpoolFiles.h"
#include "transfer/UnicodeCacheQueue.h"

namespace taruvo {
namespace {

constexpr size_t kMaxCollectedHeader = 0x300000;

bool StartsNoCase(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), line.begin(), [](char a, char b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return upper(a) == upper(b);
  });
}

// The lines that virus-checking proxies send to keep a slow fetch alive.
bool IsTimeoutProtectionLine(std::string_view line) {
  return (line.size() >= 29 && StartsNoCase(line, "X-McAfeeVS-TimeoutProtection:")) || line == "Comments:  " ||
         (line.size() >= 29 && StartsNoCase(line, "X-Symantec-TimeoutProtection:"));
}

// The state of reading one mail's data lines.
struct DataLines {
  bool inHeader = true;
  bool registered = false;
  int protection = 0;
  std::vector<std::string> header;
  size_t headerBytes = 0;
};

void CountReceived(AccessContext& access, size_t length) {
  const uint64_t before = access.receivedBytes / 1024;
  access.receivedBytes += length + 2;
  if (access.receivedBytes / 1024 != before) access.SetProgress(1, static_cast<int64_t>(access.receivedBytes / 1024));
}

// One data line (not the final "."): display, header collection, unstuffing.
std::string_view TakeDataLine(AccessContext& access, const CAccountData& account, const CUIDLItem& item,
                              DataLines& state, std::string_view line) {
  CountReceived(access, line.size());
  const int64_t kb = static_cast<int64_t>(access.receivedBytes / 1024);
  if (state.inHeader && state.protection >= 0) {
    if (IsTimeoutProtectionLine(line)) {
      access.SetProgress(3, ++state.protection);
    } else {
      state.protection = -1;
      access.SetProgress(1, kb);
    }
  }
  if (state.inHeader && line.empty()) {
    state.inHeader = false;
    if (!state.registered) {
      RegisterServerMail(access, account, item, state.header);
      state.registered = true;
    }
    state.protection = -1;
    access.SetProgress(1, kb);
  }
  if (line.size() >= 2 && line[0] == '.' && line[1] == '.') line.remove_prefix(1);
  if (state.inHeader && state.headerBytes < kMaxCollectedHeader) {
    std::string text(line);
    BlankNulBytes(text);
    state.header.push_back(std::move(text));
    state.headerBytes += line.size() + 2;
  }
  return line;
}

// The header copy of a mail received whole, committed with the mail's batch
// after the mail (entry).
void WriteHeaderCopy(AccessContext& access, const CAccountData& account, const CUIDLItem& item,
                     const std::filesystem::path& base, const std::vector<std::string>& header, SpoolBatch& batch,
                     size_t entry) {
  std::filesystem::path path = base;
  path += ".tt$";
  auto copy = SpoolFile::CreateAt(
      path, SpoolLeadingLines("Header", false, Utf16ToCp932(account.Address), item.UIDL, access.startTime));
  if (!copy) {
    access.ReportErrorUnlessStopped(WideFromPath(path) + u" ファイルを作成できません。\r\n");
    return;
  }
  bool written = true;
  uint64_t bytes = 0;
  for (const std::string& line : header) {
    written = written && copy->AppendLine(line);
    bytes += line.size() + 2;
  }
  if (!written || !copy->AppendLine("")) {
    // Only a copy: a half-written one would read at the next start as a
    // mail that never arrived, while the mail itself is complete.
    copy->Discard();
    access.ReportErrorUnlessStopped(WideFromPath(path) + u"ファイルに書き込めません。\r\n");
    return;
  }
  if (!batch.Add(std::move(copy), bytes, entry)) {
    access.ReportErrorUnlessStopped(WideFromPath(path) + u"ファイルに書き込めません。\r\n");
  }
}

}  // namespace

bool FetchesWhole(const CAccountData& account, const CUIDLItem& item) {
  if ((item.Flags & UIDL_FETCH_AS_NEW) == 0) return true;  // a reserved download
  if (account.ReadContents == 0) return false;
  if (account.ReadContentsLimit == 0) return true;
  if (item.Size <= 0) return false;
  return item.Size <= static_cast<int64_t>(account.ReadContentsThreshold) * 1024;
}

std::u16string OversizedMailText(const CUIDLItem& item, uint64_t size, uint64_t limit) {
  return u"メールが大きすぎるためサーバーに残します（識別子 " + ReplyText(item.UIDL) + u"、" +
         DecimalText(static_cast<long long>(size)) + u"バイト、上限" + DecimalText(static_cast<long long>(limit)) +
         u"バイト）。\r\n";
}

bool FetchAndStoreMail(AccessContext& access, CMSC& connection, const CAccountData& account, CUIDLItem& item,
                       SpoolBatch& batch) {
  const bool whole = FetchesWhole(account, item);
  const bool newMark = (item.Flags & UIDL_FETCH_AS_NEW) != 0;
  if (access.IsStopped()) return false;
  std::filesystem::path path;
  auto spool = SpoolFile::Create(access.spool, access.SpoolFolder(), whole ? ".ne$" : ".tt$", whole,
                                 SpoolLeadingLines(whole ? "Mail" : "Header", newMark, Utf16ToCp932(account.Address),
                                                   item.UIDL, access.startTime),
                                 path);
  if (!spool) {
    // Directly after the path, and without a line end of its own.
    access.ReportErrorUnlessStopped(WideFromPath(path) + u"ファイルを作成できません。");
    return false;
  }
  const std::u16string name = whole ? u"retr" : u"top";
  const std::string line = whole ? "retr " + MessageNumberText(item.Number) + "\r\n"
                                 : "top " + MessageNumberText(item.Number) + " 0\r\n";
  std::string reply;
  const Pop3Outcome outcome = Pop3Exchange(access, connection, {name, line}, reply);
  // Refused: the file stays unfinished (its "$" and leading lines), as after
  // any fetch that fails once the file was made; the next mail follows.
  if (outcome == Pop3Outcome::negative) return true;
  if (outcome != Pop3Outcome::positive) return false;
  access.ReportProgress(whole ? u"◆" : u"◇");
  DataLines state;
  std::string data;
  uint64_t stored = 0;
  for (long long counter = 2;; ++counter) {
    if (!connection.ReceiveString(data, kMaxDataLine)) {
      access.ReportErrorUnlessStopped(name + u"コマンドの応答を受信できません（" + DecimalText(counter) + u"行目）。" +
                                      connection.GetErrorText() + u"\r\n");
      return false;
    }
    // Only a "." ended by its line end ends the mail; one cut short by the
    // close is the first byte of a stuffed line, and the next receive fails.
    if (data == "." && connection.LastLineEnded()) break;
    if (data == ".") continue;
    const std::string_view taken = TakeDataLine(access, account, item, state, data);
    stored += taken.size() + 2;
    if (stored > access.maxMailBytes) {
      // More than the store can hold (whatever LIST said): the dialogue ends
      // without QUIT, so the server keeps the mail.
      spool->Discard();
      access.ReportErrorUnlessStopped(OversizedMailText(item, stored, access.maxMailBytes));
      return false;
    }
    if (!spool->AppendLine(taken)) {
      // A full disk: the file keeps its "$" and the dialogue ends without QUIT,
      // so the server keeps the mail.
      access.ReportErrorUnlessStopped(WideFromPath(spool->Path()) + u"ファイルに書き込めません。\r\n");
      return false;
    }
  }
  access.SetProgress(1, static_cast<int64_t>(access.receivedBytes / 1024));
  if (!state.registered) RegisterServerMail(access, account, item, state.header);
  const std::filesystem::path written = spool->Path();
  const std::filesystem::path base = spool->BasePath();
  const std::optional<size_t> entry = batch.Add(std::move(spool), stored);
  if (!entry) {
    // A full disk: the file keeps its "$" and the dialogue ends without QUIT.
    access.ReportErrorUnlessStopped(WideFromPath(written) + u"ファイルに書き込めません。\r\n");
    return false;
  }
  if (whole) WriteHeaderCopy(access, account, item, base, state.header, batch, *entry);
  return true;
}

bool CommitSpoolBatch(AccessContext& access, SpoolBatch& batch) {
  if (batch.Empty()) return true;
  const SpoolBatch::Committed committed = batch.Commit([&access] {
    CReceiveMailListsHandle handle(access.serverLists);
    return handle.Lock().SyncAddedItems();
  });
  for (const auto* failed : {&committed.failedMails, &committed.failedCopies}) {
    for (const std::filesystem::path& path : *failed) {
      access.ReportErrorUnlessStopped(WideFromPath(path) + u"ファイルに書き込めません。\r\n");
    }
  }
  if (access.cacheWorkers != nullptr) {
    for (const std::filesystem::path& path : committed.completed) access.cacheWorkers->Enqueue(path);
  }
  if (!committed.completed.empty()) access.SetNewMail();
  return committed.failedMails.empty();
}

void RegisterServerMail(AccessContext& access, const CAccountData& account, const CUIDLItem& item,
                        const std::vector<std::string>& headerLines) {
  CMailHeaderInfo info;
  info.Parse(headerLines, HeaderFieldMask::kSubject | HeaderFieldMask::kArrivalDate | HeaderFieldMask::kMessageId, -1);
  {
    CReceiveMailListsHandle handle(access.serverLists);
    CReceiveMailLists& lists = handle.Lock();
    CReceiveMailList& list = *lists.GetList(account.ID, true);
    int index = 0;
    if (list.FindByUIDL(item.UIDL, &index) == nullptr) {
      auto server = list.NewItem();
      server->UIDL = item.UIDL;
      server->MsgID = info.messageId;
      server->Time = SecondsToPackedDateTime(ParseMailDate(info.dateText));
      server->Flags = RMI_NEW;
      server->Size = item.Size;
      const CReceiveMailItem& stored = *server;
      list.Insert(index, std::move(server));
      [[maybe_unused]] bool headerSaved = list.SaveItemHeader(stored, headerLines);
      // Synced by the mail's batch before its spool file can turn complete
      // (CommitSpoolBatch), so that a finished file always has its item.
      [[maybe_unused]] bool saved = lists.SaveAddedItem(account.ID, stored, InServerJournal::Sync::Later);
    }
  }
  access.ReportProgress((info.subject.empty() ? std::u16string(u"無題") : info.subject) + u"\r\n");
}

}  // namespace taruvo
