// The POP3 dialogue of one account: connect, greet, log on, list, fetch,
// delete, QUIT, and only after QUIT's "+OK" mark deleted mails gone.
#include "transfer/pop3/Pop3Client.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "foundation/digests/Md5.h"
#include "foundation/text/NumberText.h"
#include "platform/text/Cp932.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/connection/CMSC.h"
#include "transfer/connection/CRawLog.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/pop3/Pop3Exchange.h"
#include "transfer/pop3/Pop3Matching.h"
#include "transfer/spool/SpoolBatch.h"

namespace taruvo {
namespace {

// Runs one account's mail session over a single connection. ReceiveAccountMails connects, checks
// the greeting and logs on, then MailWork carries one CUIDLArray through the steps: UIDL fills it,
// LIST adds sizes, and the flags on its items choose what is fetched and deleted. The order
// matters, because sizes are matched to items by message number and DELE may follow only a
// committed fetch. A step that returns false ends the dialogue without QUIT, and a POP3 server
// then removes nothing.
constexpr char16_t kLogonFailed[] =
    u"POP3サーバーにログオンできません。アカウントおよびパスワードの設定に間違いがないか確認してください。\r\n";

// Rounds up, so a small mail does not show as nothing: 0 bytes give 0, 1 and 1024 give 1, 1025
// gives 2.
std::u16string KiloBytes(int64_t bytes) { return DecimalText((bytes + 1023) / 1024); }

// "apop": true when a reply came; `loggedOn` only for "+OK".
bool LogonAPOP(AccessContext& access, CMSC& connection, const CAccountData& account, const std::string& timeStamp,
               bool& loggedOn) {
  loggedOn = false;
  const std::string login = Utf16ToCp932(account.Account);
  std::string password = Utf16ToCp932(account.Password);
  Md5Context context;
  MD5Init(context);
  // APOP defines the digest over the time stamp, angle brackets included, followed directly by the
  // password; the other order would give a digest the server refuses.
  MD5UpdateU(context, timeStamp.data(), timeStamp.size());
  MD5UpdateU(context, password.data(), password.size());
  std::fill(password.begin(), password.end(), '\0');
  const std::string line = "apop " + login + " " + MD5HexDigest(context) + "\r\n";
  const std::string logged = "apop " + login + " [hidden]\r\n";
  std::string reply;
  const Pop3Outcome outcome = Pop3Exchange(access, connection, {u"apop", line, logged}, reply);
  loggedOn = outcome == Pop3Outcome::positive;
  // A refusal counts as true with `loggedOn` false, which lets LogonPOP3 go on to its next way of
  // logging on; false means the exchange itself broke down.
  return outcome != Pop3Outcome::failed;
}

// USER, then PASS with the log's data recording off around the password.
bool LogonUserPass(AccessContext& access, CMSC& connection, const CAccountData& account, bool& loggedOn) {
  loggedOn = false;
  std::string reply;
  const Pop3Outcome user =
      Pop3Exchange(access, connection, {u"user", "user " + Utf16ToCp932(account.Account) + "\r\n"}, reply);
  // A refused USER returns true with `loggedOn` still false, and PASS is not sent.
  if (user != Pop3Outcome::positive) return user != Pop3Outcome::failed;
  std::string line = "pass " + Utf16ToCp932(account.Password) + "\r\n";
  // The command only views `line`, so the string must stay alive and unchanged until the send is
  // done.
  const Pop3Command pass{u"pass", line};
  bool sent;
  {
    RawLogDataOffScope hidden;
    sent = Pop3Send(access, connection, pass);
  }
  // Overwritten before the result is checked, so the failure path clears it too. Pop3Reply below
  // reads only the command's name and refusal tail, not the cleared line.
  std::fill(line.begin(), line.end(), '\0');
  if (!sent) return false;
  const Pop3Outcome outcome = Pop3Reply(access, connection, pass, reply);
  loggedOn = outcome == Pop3Outcome::positive;
  return outcome != Pop3Outcome::failed;
}

// Malformed answer lines are reported up to this count per answer; past
// kMaxMalformedLines the answer is given up (a server that floods garbage).
constexpr size_t kReportedMalformedLines = 100;
constexpr size_t kMaxMalformedLines = 1000;

// The reports of one answer's malformed lines, bounded.
class MalformedLines {
 public:
  MalformedLines(AccessContext& access, std::u16string_view name) : m_access(access), m_name(name) {}
  // False once the answer holds too many of them.
  bool Add(std::string_view line) {
    if (++m_count <= kReportedMalformedLines) {
      m_access.ReportErrorUnlessStopped(m_name + u"コマンドに対する応答が異常です。" + ReplyText(line) + u"\r\n");
    }
    // The 1000th bad line returns false and ends the answer.
    return m_count < kMaxMalformedLines;
  }
  // The count of the lines not reported, once the answer ended or was given up.
  void Finish(bool givenUp) {
    // With 250 bad lines, 100 were reported one by one and this line tells of the other 150.
    if (m_count > kReportedMalformedLines) {
      m_access.ReportErrorUnlessStopped(u"ほか" + DecimalText(static_cast<long long>(m_count - kReportedMalformedLines)) +
                                        u"行の異常な応答は省略しました。\r\n");
    }
    if (givenUp) {
      m_access.ReportErrorUnlessStopped(m_name + u"コマンドに対する応答に異常な行が多すぎるため中断します。\r\n");
    }
  }

 private:
  AccessContext& m_access;
  std::u16string m_name;
  size_t m_count = 0;
};

// The mails of one UIDL answer whose UIDL the lists cannot keep as it came:
// they stay on the server, told once at the end of the answer.
class UnstorableUidls {
 public:
  explicit UnstorableUidls(AccessContext& access) : m_access(access) {}
  void Add() { ++m_count; }
  void Finish() {
    if (m_count == 0) return;
    m_access.ReportErrorUnlessStopped(DecimalText(static_cast<long long>(m_count)) +
                                      u"通のメールは識別子 (UIDL) が" + DecimalText(static_cast<long long>(kMaxUidlBytes)) +
                                      u"バイトを超えるか、CRを含むため、受信せずサーバーに残します。\r\n");
    m_count = 0;
  }

 private:
  AccessContext& m_access;
  size_t m_count = 0;
};

// A UIDL or LIST answer after its status line, up to ".". Lookups go through
// hash sets and a number -> item map, so a crowded mailbox costs linear time.
bool ReceiveListAnswer(AccessContext& access, CMSC& connection, CUIDLArray& items, bool sizeList) {
  const std::u16string name = sizeList ? u"list" : u"uidl";
  std::unordered_set<std::string> uidls;
  // The pointers stay good while `items` grows, because the array holds owning pointers and only
  // those are moved, not the items themselves.
  std::unordered_map<uint32_t, CUIDLItem*> byNumber;
  for (const auto& item : items) {
    uidls.insert(item->UIDL);
    byNumber.emplace(item->Number, item.get());  // the first item of a number wins
  }
  MalformedLines malformed(access, name);
  UnstorableUidls unstorable(access);
  // Each way out of the loop calls this once, before its own message, so the withheld counts are
  // told however the answer ends.
  const auto finish = [&](bool givenUp) {
    malformed.Finish(givenUp);
    unstorable.Finish();
  };
  std::string line;
  for (long long counter = 2;; ++counter) {
    if (!connection.ReceiveString(line)) {
      finish(false);
      access.ReportErrorUnlessStopped(name + u"コマンドの応答を受信できません（" + DecimalText(counter) + u"行目）。" +
                                      connection.GetErrorText() + u"\r\n");
      return false;
    }
    BlankNulBytes(line);
    if (line == ".") {
      finish(false);
      return true;
    }
    std::unique_ptr<CUIDLItem> parsed = ParseListLine(line, sizeList);
    // A UIDL listed twice would fetch one mail twice: only its first line counts.
    const bool listedTwice = parsed && !sizeList && (uidls.contains(parsed->UIDL) || byNumber.contains(parsed->Number));
    // A repeated message number is treated like a repeated UIDL, and both count towards the limit
    // of malformed lines.
    if (!parsed || listedTwice) {
      if (!malformed.Add(line)) {
        finish(true);
        return false;
      }
      continue;
    }
    // Such a mail enters neither `items` nor the lookups, so it is not fetched or deleted, and its
    // line in a later LIST answer finds no match.
    if (!sizeList && !IsStorableUidl(parsed->UIDL)) {
      unstorable.Add();
      continue;
    }
    if (!sizeList) {
      // Checked before adding, so a limit of 3 accepts three mails and gives up at the fourth.
      // Lines skipped above do not count.
      if (items.size() >= access.maxServerMails) {
        finish(false);
        access.ReportErrorUnlessStopped(name + u"コマンドに対する応答のメールが" +
                                        DecimalText(static_cast<long long>(access.maxServerMails)) +
                                        u"通を超えたため中断します。\r\n");
        return false;
      }
      // Both lookups must be filled before the push, since the move leaves `parsed` empty.
      uidls.insert(parsed->UIDL);
      byNumber.emplace(parsed->Number, parsed.get());
      items.push_back(std::move(parsed));
      continue;
    }
    // LIST only fills in sizes: a number that UIDL did not give is passed over without a report,
    // and no item is added.
    if (const auto match = byNumber.find(parsed->Number); match != byNumber.end()) match->second->Size = parsed->Size;
  }
}

void ReportTooManyMails(AccessContext& access, long long remaining) {
  // The warning needs more than the threshold: with 100 set, 100 mails stay silent and 101 warn.
  if (!access.tooManyMailWarning || remaining <= access.tooManyMailWarningThreshold) return;
  access.ReportErrorUnlessStopped(
      u"【ご案内】サーバーに" + DecimalText(remaining) +
      u"通の受信メールが溜まっています。サーバー側に溜まっているメールが多いとトラブルの元になりますので削除することをお勧めします。詳しくは下記のURLをご覧ください。\r\n"
      u"https://taruvo.invalid/help/crowded-server-mailbox\r\n"
      u"このメッセージは[オプション]-[オートパイロット設定]-[表示]の「サーバー内に溜まっている受信メールが多いとき警告」の設定により表示されます。このメッセージはトラブルを未然に防ぐ方法のご案内であり、エラーが発生したことを表すものではありません。\r\n");
}

// An item counts once if it has any bit of the mask, so one with both fetch flags is still one
// mail, just as FetchStep's loop takes it.
size_t CountFlags(const CUIDLArray& items, uint32_t mask) {
  return static_cast<size_t>(std::count_if(items.begin(), items.end(), [&](const auto& item) { return (item->Flags & mask) != 0; }));
}

// LIST, the size line of the progress, and the decision on reused UIDLs.
bool SizeStep(AccessContext& access, CMSC& connection, const CAccountData& account, CUIDLArray& items) {
  access.ReportProgress(u"メールサイズ一覧取得中...\r\n");
  if (!ReceiveSizeList(access, connection, items) || access.IsStopped()) return false;
  // Called once the sizes are in and before the sums, so the figures below go by the flags as it
  // leaves them.
  ResolveReusedUidls(access, account, items);
  int64_t total = 0;
  int64_t fresh = 0;
  int64_t unread = 0;
  for (const auto& item : items) {
    total += item->Size;
    // The three sums overlap and do not add up to each other: a new mail of 3000 bytes that is not
    // yet whole counts in all of them.
    if ((item->Flags & UIDL_NEW) != 0) fresh += item->Size;
    if ((item->Flags & UIDL_WHOLE) == 0) unread += item->Size;
  }
  access.ReportProgress(u"取得しました（新着" + KiloBytes(fresh) + u"KB 未読" + KiloBytes(unread) + u"KB 総数" +
                        KiloBytes(total) + u"KB）。\r\n");
  return true;
}

// A mail the store could not hold is not asked for: it stays on the server,
// and the user hears why.
void LeaveOversizedMails(AccessContext& access, const CAccountData& account, CUIDLArray& items) {
  for (const auto& item : items) {
    // A mail fetched only as its header is let through, since its full size is not what will be
    // received.
    if ((item->Flags & (UIDL_DOWNLOAD_NOW | UIDL_FETCH_AS_NEW)) == 0 || !FetchesWhole(account, *item)) continue;
    // A size of zero or less says nothing useful and is left to the byte count in
    // FetchAndStoreMail. The sign test must come first, as a negative size cast to unsigned would
    // look enormous.
    if (item->Size <= 0 || static_cast<uint64_t>(item->Size) <= access.maxMailBytes) continue;
    // With both flags cleared, the later count and the fetch loop pass the mail over.
    item->Flags &= ~(UIDL_DOWNLOAD_NOW | UIDL_FETCH_AS_NEW);
    access.ReportErrorUnlessStopped(OversizedMailText(*item, static_cast<uint64_t>(item->Size), access.maxMailBytes));
  }
}

bool FetchStep(AccessContext& access, CMSC& connection, const CAccountData& account, CUIDLArray& items, size_t toFetch) {
  access.ReportProgress(u"メール受信中...\r\n");
  access.receivedBytes = 0;
  access.SetProgress(1, 0);
  // Starts from the number of items that pass the filter below, so the last mail shows 1. The mask
  // here and in MailWork's count must stay the same.
  size_t countdown = toFetch;
  // The mails are made durable a batch at a time; the dialogue goes on to
  // DELE only after the last batch is, and a mail received whole before a
  // failure is kept all the same.
  SpoolBatch batch;
  for (const auto& item : items) {
    if ((item->Flags & (UIDL_DOWNLOAD_NOW | UIDL_FETCH_AS_NEW)) == 0) continue;
    access.ReportProgress(DecimalText(static_cast<long long>(countdown)) + u". ");
    const bool fetched = FetchAndStoreMail(access, connection, account, *item, batch);
    // The commit in this condition runs only after a good fetch with no stop asked for and a full
    // batch; its failure ends the step like a failed fetch.
    if (!fetched || access.IsStopped() || (batch.Full() && !CommitSpoolBatch(access, batch))) {
      (void)CommitSpoolBatch(access, batch);
      access.SetProgress(0, 0);
      return false;
    }
    --countdown;
  }
  // Commits the last, partly filled batch. An empty one counts as success, and a false result here
  // keeps MailWork from going on to DELE.
  const bool committed = CommitSpoolBatch(access, batch);
  access.SetProgress(0, 0);
  return committed;
}

bool DeleteStep(AccessContext& access, CMSC& connection, CUIDLArray& items, size_t& removed) {
  access.ReportProgress(u"メール削除中");
  for (const auto& item : items) {
    if ((item->Flags & UIDL_DELETE_NOW) == 0) continue;
    if (!DeleteServerMail(access, connection, *item) || access.IsStopped()) return false;
    access.ReportProgress(u".");
    // DeleteServerMail clears the flag when the server refuses, so only accepted deletions are
    // counted, while the progress dot appears for both.
    if ((item->Flags & UIDL_DELETE_NOW) != 0) ++removed;
  }
  access.ReportProgress(u"\r\n削除しました。\r\n");
  return true;
}

// The mail work after logon; false when the dialogue was abandoned (no QUIT).
bool MailWork(AccessContext& access, CMSC& connection, const CAccountData& account) {
  access.ReportProgress(u"メール識別子一覧取得中...\r\n");
  CUIDLArray items;
  if (!ReceiveUIDLList(access, connection, items) || access.IsStopped()) return false;
  MatchServerList(access, account, items);
  if (access.IsStopped()) return false;
  // A reused UIDL is settled in SizeStep, so the sizes are needed even when nothing is marked for
  // fetching yet.
  const bool reused = std::any_of(items.begin(), items.end(), [](const auto& item) { return item->Reused; });
  if (CountFlags(items, UIDL_DOWNLOAD_NOW | UIDL_FETCH_AS_NEW) > 0 || reused) {
    if (!SizeStep(access, connection, account, items)) return false;
    LeaveOversizedMails(access, account, items);
  }
  // Counted only now, because the size step and the oversize check may have changed the flags.
  const size_t toFetch = CountFlags(items, UIDL_DOWNLOAD_NOW | UIDL_FETCH_AS_NEW);
  const size_t toDelete = CountFlags(items, UIDL_DELETE_NOW);
  if (toFetch > 0 && !FetchStep(access, connection, account, items, toFetch)) return false;
  size_t removed = 0;
  if (toDelete > 0 && !DeleteStep(access, connection, items, removed)) return false;
  // Refused deletions still count as remaining: 120 listed and 20 accepted leave 100.
  ReportTooManyMails(access, static_cast<long long>(items.size() - removed));
  // A POP3 server carries out the accepted DELEs only at QUIT, so if a stop or a missing "+OK"
  // ends the work here, the deleted mails are not marked gone.
  if (access.IsStopped() || !LogoffPOP3(access, connection)) return false;
  if (toDelete > 0) MarkDeletedGone(access, account, items);
  connection.Close();
  return true;
}

}  // namespace

// Keeps the angle brackets, which belong to the APOP digest: "+OK hi <1.2@a> x" gives "<1.2@a>". A
// missing bracket, or a "<" as the very first character, gives an empty string, and LogonPOP3 then
// does not try APOP.
std::string GreetingTimeStamp(std::string_view greeting) {
  const size_t open = greeting.find('<');
  if (open == std::string_view::npos || open == 0) return {};
  const size_t close = greeting.find('>', open);
  if (close == std::string_view::npos) return {};
  return std::string(greeting.substr(open, close - open + 1));
}

bool LogonPOP3(AccessContext& access, CMSC& connection, const CAccountData& account, const std::string& timeStamp) {
  access.ReportProgress(account.Account + u" ログオン中...\r\n");
  bool loggedOn = false;
  // APOP is tried whenever the greeting offers a time stamp, whatever the account's APOP setting.
  // If it is refused, the checks below decide whether USER and PASS may follow.
  if (!timeStamp.empty()) {
    if (!LogonAPOP(access, connection, account, timeStamp, loggedOn)) return false;
    if (loggedOn) {
      access.ReportProgress(u"ログオンしました。\r\n");
      return true;
    }
  }
  // An account without TLS that asks for APOP stops here rather than fall back to a plain
  // password. With TLS on, neither this check nor the next applies.
  if (account.POPSSL == 0 && account.APOP != 0) {
    access.ReportErrorUnlessStopped(
        timeStamp.empty()
            ? u"POP3サーバーがセキュリティ保護認証に対応していません。アカウントの設定で、POP3サーバーの「セキュリティ保護認証でログオン」のチェックを外してください。\r\n"
            : std::u16string(kLogonFailed) +
                  u"アカウントの設定で、POP3サーバーの「セキュリティ保護認証でログオン」が指定されているため平文パスワードによるログオンの試行は中止します。\r\n");
    return false;
  }
  if (account.POPSSL == 0 && account.AllowPlainPassword == 0) {
    // Without TLS the password would cross the network readable by anyone on the way.
    access.ReportErrorUnlessStopped(
        u"暗号化されていない接続ではパスワードを送信しません。アカウントの設定で、POP3サーバーのSSLを使うか、暗号化されていない接続でのパスワード送信を許可してください。\r\n");
    return false;
  }
  if (!LogonUserPass(access, connection, account, loggedOn)) return false;
  if (!loggedOn) {
    access.ReportErrorUnlessStopped(kLogonFailed);
    return false;
  }
  access.ReportProgress(u"ログオンしました。\r\n");
  return true;
}

bool LogoffPOP3(AccessContext& access, CMSC& connection) {
  std::string reply;
  return Pop3Exchange(access, connection, {u"quit", "quit\r\n"}, reply) == Pop3Outcome::positive;
}

bool ReceiveUIDLList(AccessContext& access, CMSC& connection, CUIDLArray& items) {
  std::string reply;
  // The empty third member makes the log show the line itself. The last one takes the place of the
  // usual line end after a refusal, so it brings its own.
  const Pop3Command command{u"uidl", "uidl\r\n", {}, u"このサーバーではTaruvoは使えません。\r\n"};
  if (Pop3Exchange(access, connection, command, reply) != Pop3Outcome::positive) return false;
  return ReceiveListAnswer(access, connection, items, false);
}

// Needs `items` already filled by ReceiveUIDLList on the same connection, since message numbers
// hold only within one session.
bool ReceiveSizeList(AccessContext& access, CMSC& connection, CUIDLArray& items) {
  std::string reply;
  if (Pop3Exchange(access, connection, {u"list", "list\r\n"}, reply) != Pop3Outcome::positive) return false;
  return ReceiveListAnswer(access, connection, items, true);
}

bool DeleteServerMail(AccessContext& access, CMSC& connection, CUIDLItem& item) {
  std::string reply;
  const std::string line = "dele " + MessageNumberText(item.Number) + "\r\n";
  const Pop3Outcome outcome = Pop3Exchange(access, connection, {u"dele", line}, reply);
  // Clearing the flag keeps the refused mail out of DeleteStep's count, and the dialogue goes on
  // to the next mail.
  if (outcome == Pop3Outcome::negative) item.Flags &= ~UIDL_DELETE_NOW;
  return outcome != Pop3Outcome::failed;
}

void ReceiveAccountMails(AccessContext& access, CMSC& connection, const CAccountData& account, bool mailWork) {
  // Port 0 in the account means the standard POP3 port, 110.
  const uint16_t port = static_cast<uint16_t>(account.RecvPort == 0 ? 110 : account.RecvPort);
  const std::u16string address = account.RecvServer + u":" + DecimalText(port);
  access.accountLabel = u"POP3 " + address + u" " + account.Account + u" ";
  access.ReportProgress(address + u"へ接続中(" + (account.POPv6 != 0 ? u"IPv6" : u"IPv4") + u")...\r\n");
  // The early returns from here on leave the connection open; the caller owns it and destroys it.
  if (!connection.Connect(account.RecvServer, port, account.POPv6 != 0)) {
    access.ReportErrorUnlessStopped(u"接続できません。" + connection.GetErrorText() + u"\r\n");
    return;
  }
  std::string greeting;
  if (!connection.ReceiveString(greeting)) {
    access.ReportErrorUnlessStopped(u"挨拶メッセージを受信できません。" + connection.GetErrorText() + u"\r\n");
    return;
  }
  if (!IsPositiveReply(greeting)) {
    access.ReportErrorUnlessStopped(u"挨拶メッセージが異常です。" + ReplyText(greeting) + u"\r\n");
    return;
  }
  std::u16string cipher = connection.GetCipherDescription();
  if (!cipher.empty()) cipher = u"(" + cipher + u")";
  access.ReportProgress(u"接続しました" + cipher + u"。" + ReplyText(greeting) + u"\r\n");
  const std::string timeStamp = GreetingTimeStamp(greeting);
  if (access.IsStopped()) return;
  if (!LogonPOP3(access, connection, account, timeStamp) || access.IsStopped()) return;
  if (!mailWork) {
    // Nothing was marked for deletion, so the outcome of QUIT changes nothing here.
    [[maybe_unused]] bool quit = LogoffPOP3(access, connection);
    return;
  }
  // The result is not needed, because the list is saved below after success and failure alike.
  MailWork(access, connection, account);
  // The items added during the fetch go into the file whole, however the
  // dialogue ended.
  CReceiveMailListsHandle handle(access.serverLists);
  [[maybe_unused]] bool saved = handle.Lock().FoldJournal();
}

}  // namespace taruvo
