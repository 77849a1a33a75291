// Whole accesses against a real Dovecot (POP3, and log-on for the mail
// server) and a real Postfix: fifty mails received and five reservations
// sent in one access; a safe stop and a forced stop in the middle of
// receiving, each followed by an access that completes the work with
// nothing lost or doubled.
#include <gtest/gtest.h>

#include <set>

#include "appcore/IdleFlags.h"
#include "appcore/access/AccessControl.h"
#include "appcore/access/CAutoPilotThread.h"
#include "appcore/access/ListsAccessPreparation.h"
#include "appcore/access/SendDraftReader.h"
#include "addressbook/CTAddressBookIndex.h"
#include "appcore/access/TimerDataSchedule.h"
#include "tests/support/access/FakeDialUp.h"
#include "compose/reserve/ReservationStep.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoEnvironment.h"
#include "compose/todo/ToDoListFile.h"
#include "compose/todo/ToDoListReservations.h"
#include "compose/todo/ToDoListSaves.h"
#include "compose/upload/UploadNames.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/Cp932.h"
#include "platform/text/WideText.h"
#include "tests/appcore/access/RecordedAccessStatus.h"
#include "tests/support/DovecotFixture.h"
#include "tests/support/PostfixServer.h"
#include "tests/support/RecordedToDoList.h"
#include "tests/support/ScriptedUiLoop.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/CTimerData.h"

namespace taruvo {
namespace {

class AutoPilotServers : public test::DovecotFixture {
 protected:
  size_t CorpusLimit() const override { return 50; }

  void SetUp() override {
    test::DovecotFixture::SetUp();
    std::filesystem::create_directories(m_dir / "dovecot");
    m_dovecot = std::make_unique<test::DovecotServer>(m_dir / "dovecot",
                                                      std::vector<test::DovecotServer::User>{{"joe", test::kDovecotPassword}},
                                                      m_serverCertificate.chain, m_serverCertificate.key, false, true);
    for (const auto& [uidl, bytes] : m_mails) m_dovecot->AddMail("joe", uidl, bytes);
    ASSERT_TRUE(m_dovecot->Start());
    m_log = [this] { return m_dovecot->Log(); };
    std::filesystem::create_directories(m_data);
  }

  CAccountData& AddAccount(bool withSending) {
    auto account = std::make_unique<CAccountData>(Account(m_dovecot->PlainPort(), false));
    account->Title = u"Joe";
    if (withSending) {
      account->SendServer = u"127.0.0.1";
      account->SendPort = m_postfix->TlsPlainPort();
      account->SMTPSSL = 1;
      account->SMTPAUTH = 1;
    }
    return *m_accounts.Add(std::move(account));
  }

  void StartPostfix(std::vector<std::string> recipients = {"amy@example.test"}) {
    std::filesystem::create_directories(m_dir / "postfix");
    m_postfix = std::make_unique<test::PostfixServer>(m_dir / "postfix", std::move(recipients),
                                                      m_dovecot->AuthPort(), m_serverCertificate.chain,
                                                      m_serverCertificate.key);
    ASSERT_TRUE(m_postfix->Start());
  }

  void AddReservation(int n, std::vector<std::filesystem::path> attachments = {},
                      const std::string& to = "amy@example.test") {
    const auto path = m_data / "UPLOAD" / ("reservation" + std::to_string(n) + ".STX");
    std::filesystem::create_directories(path.parent_path());
    test::WriteFileBytes(path, "To: " + to + "\r\nSubject: reservation " + std::to_string(n) +
                                   "\r\n\r\nBody of reservation " + std::to_string(n) + ".\r\n");
    SendReservation item;
    item.Acnt = 1;
    item.draftPath = path;
    item.Attach = attachments;
    m_toDo.Add(item);
  }

  // One access through the gate; the user-interface side runs until it ended.
  void RunAccess(test::RecordedAccessStatus& status, const std::function<void(CAutoPilotThread&)>& prepare = {}) {
    CReceiveMailListsContainer lists(m_data);
    {
      CReceiveMailListsHandle handle(lists);
      (void)handle.Lock().Load();
    }
    CTimerData timer;
    TimerDataSchedule schedule(timer);
    IdleFlags flags;
    test::FakeDialUp dialUp;
    ListsAccessPreparation preparation(m_accounts, lists, *m_reservations, timer);
    // Before the thread, which it must outlive (its last post may come after
    // the access reads as ended).
    test::ScriptedUiLoop loop;
    CAutoPilotThread thread(m_data, m_accounts, lists, *m_reservations, status, dialUp);
    AccessRunSettings settings;
    settings.onlineThreads = 4;
    thread.SetSettings(settings);
    if (prepare) prepare(thread);
    AccessControl control(thread, preparation, schedule, flags);
    AccessStartRequest request;
    request.clearNew = false;
    ASSERT_TRUE(control.StartAccess(request, std::time(nullptr)));
    ASSERT_TRUE(loop.RunUntil([&] { return !control.Running(); }, std::chrono::seconds(120)));
    EXPECT_TRUE(flags.importPending);
    const auto events = status.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "250");
    m_reservations->FinishAccess();
    CReceiveMailListsHandle handle(lists);
    EXPECT_TRUE(handle.Lock().Save());
  }

  // UIDL -> body of every complete received mail in NEW/ (sent copies aside).
  std::map<std::string, std::string> ReceivedInSpool() const {
    std::map<std::string, std::string> mails;
    for (const auto& entry : std::filesystem::directory_iterator(m_data / "NEW")) {
      if (entry.path().extension() != ".ne$") continue;
      const std::string bytes = test::ReadFileBytes(entry.path());
      if (!bytes.starts_with("Type: Received-")) continue;
      const size_t uidlAt = bytes.find("\r\nPOP3-UIDL: ") + 13;
      const std::string uidl = bytes.substr(uidlAt, bytes.find("\r\n", uidlAt) - uidlAt);
      EXPECT_TRUE(mails.emplace(uidl, bytes.substr(bytes.find("\r\n\r\n", uidlAt) + 4)).second) << "doubled: " << uidl;
    }
    return mails;
  }

  // Every mail of the server is in NEW/ exactly once, with its bytes.
  void ExpectEveryMailOnce() {
    const auto spooled = ReceivedInSpool();
    ASSERT_EQ(spooled.size(), m_mails.size());
    for (const auto& [uidl, bytes] : m_mails) {
      ASSERT_TRUE(spooled.contains(uidl)) << uidl;
      EXPECT_EQ(spooled.at(uidl), test::WithCrLfLines(bytes)) << uidl;
    }
  }

  std::filesystem::path m_data = m_dir / "data";
  std::unique_ptr<test::DovecotServer> m_dovecot;
  std::unique_ptr<test::PostfixServer> m_postfix;
  CAccountArray m_accounts;
  RecordedToDoList m_toDo;
  // The list the accesses work on.
  AccessReservations* m_reservations = &m_toDo;
};

TEST_F(AutoPilotServers, OneAccessReceivesFiftyMailsAndSendsFiveReservations) {
  const std::string why = test::PostfixServer::WhyUnavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  StartPostfix();
  AddAccount(true);
  // The first reservation's attachment takes its type from the user's table
  // in the data folder.
  std::filesystem::create_directories(m_data);
  test::WriteFileBytes(m_data / "UserTypes.txt", "tvp=application/x-taruvo-plan\r\n");
  test::WriteFileBytes(m_dir / "plan.tvp", "plan");
  AddReservation(1, {m_dir / "plan.tvp"});
  for (int n = 2; n <= 5; ++n) AddReservation(n);
  test::RecordedAccessStatus status;
  RunAccess(status);
  EXPECT_EQ(status.Errors(), "") << m_dovecot->Log() << m_postfix->Log();
  ExpectEveryMailOnce();
  EXPECT_TRUE(status.recorded.NewMail());
  // Each reservation arrived once and left the to-do list as sent.
  const auto delivered = m_postfix->WaitForMails("amy@example.test", 5);
  ASSERT_EQ(delivered.size(), 5u);
  std::set<std::string> subjects;
  for (const std::string& mail : delivered) {
    const size_t at = mail.find("Subject: reservation ");
    ASSERT_NE(at, std::string::npos);
    subjects.insert(mail.substr(at, mail.find('\n', at) - at));
    const bool attached = mail.find("Subject: reservation 1") != std::string::npos;
    EXPECT_EQ(mail.find("Content-Type: application/x-taruvo-plan") != std::string::npos, attached);
  }
  EXPECT_EQ(subjects.size(), 5u);
  EXPECT_TRUE(m_toDo.Items().empty());
  // The sent copies wait in NEW/ beside the received mails.
  size_t sentCopies = 0;
  for (const auto& entry : std::filesystem::directory_iterator(m_data / "NEW")) {
    if (test::ReadFileBytes(entry.path()).starts_with("Type: Sent-Mail")) ++sentCopies;
  }
  EXPECT_EQ(sentCopies, 5u);
  // The communication log of the access names its start and account.
  bool logged = false;
  for (const auto& entry : std::filesystem::directory_iterator(m_data / "RawLog")) {
    const std::string log = test::ReadFileBytes(entry.path());
    logged = log.find("Access start: ") != std::string::npos && log.find("Account: Joe") != std::string::npos;
  }
  EXPECT_TRUE(logged);
  // Every received mail was given to the cache workers, which built its cache.
  size_t caches = 0;
  for (const auto& entry : std::filesystem::directory_iterator(m_data / "NEW")) {
    if (entry.path().extension() == ".uc$") ++caches;
  }
  EXPECT_GE(caches, m_mails.size());
}

// A draft addressed to a distribution group goes to the group's members,
// as its trial build said it would, whatever the address book becomes while
// the access runs; a group whose members cannot be read keeps its draft
// back with the composer's message.
TEST_F(AutoPilotServers, ADraftToADistributionGroupGoesToItsMembers) {
  const std::string why = test::PostfixServer::WhyUnavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  StartPostfix({"amy@example.test", "bob@example.test"});
  AddAccount(true);
  CTAddressBookIndex groups(m_data);
  const CABIItem* team = groups.AddGroup(u"チーム");
  const CABIItem* lost = groups.AddGroup(u"旧班");
  ASSERT_TRUE(team != nullptr && lost != nullptr);
  ADDRESS_NAME amy, bob;
  amy.address = u"amy@example.test";
  bob.displayName = u"Bob";
  bob.address = u"bob@example.test";
  ASSERT_TRUE(groups.SaveMembers(*team, {amy, bob}));
  std::filesystem::create_directories(groups.GroupMemberFilePath(lost->id));  // no file to read
  // Drafts are Shift_JIS text.
  AddReservation(1, {}, Utf16ToCp932(u"チーム"));
  AddReservation(2, {}, Utf16ToCp932(u"旧班"));
  test::RecordedAccessStatus status;
  RunAccess(status, [&](CAutoPilotThread& thread) {
    AccessRunSettings settings;
    settings.send.readDraftHeader = SendDraftReader(&groups, false, m_data);
    thread.SetSettings(settings);
    // The access reads the index as it was when it started, not as the
    // address book edits it now.
    ASSERT_TRUE(groups.RenameGroup(u"チーム", u"新チーム"));
  });
  const std::string errors = status.Errors();
  EXPECT_NE(errors.find("reservation2.STX To:の同報グループ名の展開に失敗しました。"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("reservation1"), std::string::npos) << errors;
  for (const std::string address : {"amy@example.test", "bob@example.test"}) {
    const auto delivered = m_postfix->WaitForMails(address, 1);
    ASSERT_EQ(delivered.size(), 1u) << address << m_postfix->Log();
    EXPECT_NE(delivered.front().find("Subject: reservation 1"), std::string::npos);
    const std::string head = delivered.front().substr(0, delivered.front().find("\n\n"));
    EXPECT_NE(head.find("amy@example.test"), std::string::npos) << head;
    EXPECT_NE(head.find("bob@example.test"), std::string::npos) << head;
  }
  ASSERT_EQ(m_toDo.Items().size(), 1u);
  EXPECT_EQ(m_toDo.Items().front().draftPath.filename(), "reservation2.STX");
}

// A reservation made as the send dialog makes it, through a restart, an
// access and the purge after its time.
class NeverAskedKind final : public ReservationKindChooser {
 public:
  std::optional<uint32_t> ChooseKind(uint32_t, bool) override { return std::nullopt; }
};

TEST_F(AutoPilotServers, AReservationSurvivesARestartIsSentMarkedSentAndPurgedAfterItsTime) {
  const std::string why = test::PostfixServer::WhyUnavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  StartPostfix();
  AddAccount(true);
  std::filesystem::create_directories(m_data / "UPLOAD");
  ToDoEnvironment env;
  env.dataFolder = m_data;
  env.accountAddress = [this](uint32_t id) {
    const CAccountData* account = m_accounts.FindById(id);
    return account != nullptr ? account->Address : std::u16string();
  };
  const ToDoEnvironment* previous = SetToDoEnvironment(&env);
  int64_t now = std::time(nullptr);
  {
    // The first run: the draft is named, written, tried and reserved.
    CToDoListContainer container;
    ToDoListSaves saves(m_data);
    NeverAskedKind chooser;
    auto item = std::make_unique<CSendMailToDoItem>();
    item->Acnt = 1;
    {
      CToDoListHandle handle(container);
      ASSERT_TRUE(MakeUploadFileName(LockToDoList(handle), *item));
    }
    const std::u16string draft = u"To: amy@example.test\r\nSubject: 予約の件\r\n\r\n予約した本文です。\r\n";
    test::WriteFileBytes(item->fullPath, "\xEF\xBB\xBF" + Utf16ToUtf8(draft));
    std::u16string error;
    ASSERT_TRUE(item->TestBuild(draft, error)) << Utf16ToUtf8(error);
    item->SetTitleFromSubject(u"予約の件");
    std::vector<std::unique_ptr<CToDoItem>> items;
    items.push_back(std::move(item));
    ASSERT_TRUE(ReserveNewToDoItems(items, true, ReservationServices{container, saves, chooser, false, {}, {}}));
  }
  // The next run reads it back and carries it out.
  CToDoListContainer container;
  ToDoListSaves saves(m_data);
  {
    CToDoListHandle handle(container);
    ASSERT_TRUE(LoadToDoList(LockToDoList(handle), m_data).messages.empty());
  }
  ToDoListReservations reservations(container, saves, [] { return PurgeSettings{true, 14}; }, [&] { return now; }, {});
  m_reservations = &reservations;
  test::RecordedAccessStatus status;
  RunAccess(status);
  EXPECT_EQ(status.Errors(), "") << m_dovecot->Log() << m_postfix->Log();
  const auto delivered = m_postfix->WaitForMails("amy@example.test", 1);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_NE(delivered[0].find("Subject: =?"), std::string::npos);
  auto stored = [&] {
    CToDoList list;
    (void)LoadToDoList(list, m_data);
    return list;
  };
  {
    CToDoList list = stored();
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list.At(0)->Stat, CToDoItem::kSent);
    EXPECT_GE(list.At(0)->Time, now - 5);
    EXPECT_EQ(dynamic_cast<CSendMailToDoItem&>(*list.At(0)).Title, u"メール送信 予約の件");
  }
  // A later access sends nothing again; fifteen days on, the end of an
  // access purges it.
  test::RecordedAccessStatus again;
  RunAccess(again);
  EXPECT_EQ(m_postfix->WaitForMails("amy@example.test", 2, 3000).size(), 1u);
  EXPECT_EQ(stored().Size(), 1u);
  now += 15 * 86'400;
  reservations.FinishAccess();
  EXPECT_EQ(stored().Size(), 0u);
  m_reservations = &m_toDo;
  SetToDoEnvironment(previous);
}

// A reply to an address the server does not know: the access reports the
// refusal and gives the reservation up, and later accesses leave it alone.
// Once the server knows the address and the user sends it again, the next
// access delivers it, once.
TEST_F(AutoPilotServers, AReservationEveryRecipientRefusedIsSentOnlyAfterTheUserSendsItAgain) {
  const std::string why = test::PostfixServer::WhyUnavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  StartPostfix();
  CAccountData& account = AddAccount(true);
  std::filesystem::create_directories(m_data / "UPLOAD");
  ToDoEnvironment env;
  env.dataFolder = m_data;
  const ToDoEnvironment* previous = SetToDoEnvironment(&env);
  CToDoListContainer container;
  ToDoListSaves saves(m_data);
  uint64_t id = 0;
  {
    auto item = std::make_unique<CSendMailToDoItem>();
    item->Acnt = account.ID;
    CToDoListHandle handle(container);
    CToDoList& list = LockToDoList(handle);
    ASSERT_TRUE(MakeUploadFileName(list, *item));
    test::WriteFileBytes(item->fullPath, "To: bob@example.test\r\nSubject: Re: lunch\r\n\r\nYes, at noon.\r\n");
    id = item->ItemId();
    list.AddItem(std::move(item));
  }
  const auto stat = [&] {
    CToDoListHandle handle(container);
    return LockToDoList(handle).FindById(id)->Stat;
  };
  ToDoListReservations reservations(container, saves, [] { return PurgeSettings{}; }, [] { return std::time(nullptr); },
                                    {});
  m_reservations = &reservations;

  test::RecordedAccessStatus refused;
  RunAccess(refused);
  EXPECT_NE(refused.Errors().find("送信できませんでした。"), std::string::npos) << refused.Errors();
  EXPECT_NE(refused.Errors().find("550"), std::string::npos) << refused.Errors();
  EXPECT_EQ(stat(), CToDoItem::kGivenUp);

  // The address now exists at the server (a server started again with it).
  m_postfix.reset();
  std::filesystem::create_directories(m_dir / "postfix-fixed");
  m_postfix = std::make_unique<test::PostfixServer>(
      m_dir / "postfix-fixed", std::vector<std::string>{"amy@example.test", "bob@example.test"}, m_dovecot->AuthPort(),
      m_serverCertificate.chain, m_serverCertificate.key);
  ASSERT_TRUE(m_postfix->Start());
  account.SendPort = m_postfix->TlsPlainPort();
  test::RecordedAccessStatus stillGivenUp;
  RunAccess(stillGivenUp);
  EXPECT_EQ(stillGivenUp.Errors(), "");
  EXPECT_EQ(stat(), CToDoItem::kGivenUp);

  // "再送信する" on the to-do page.
  {
    CToDoListHandle handle(container);
    CToDoItem* item = LockToDoList(handle).FindById(id);
    item->Pend = CToDoItem::kNextAccess;
    item->ReopenForSending();
  }
  test::RecordedAccessStatus sent;
  RunAccess(sent);
  EXPECT_EQ(sent.Errors(), "") << m_postfix->Log();
  EXPECT_EQ(stat(), CToDoItem::kSent);
  EXPECT_EQ(m_postfix->WaitForMails("bob@example.test", 1).size(), 1u);
  EXPECT_EQ(m_postfix->WaitForMails("bob@example.test", 2, 3000).size(), 1u);
  m_reservations = &m_toDo;
  SetToDoEnvironment(previous);
}

TEST_F(AutoPilotServers, AStopInTheMiddleLosesAndDoublesNothingAndTheNextAccessCompletes) {
  struct Row {
    const char* name;
    bool force;
    bool duringRetr;  // else between two mails
  };
  const Row rows[] = {{"safe stop between two mails", false, false}, {"forced stop during a RETR", true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(m_data);
    std::filesystem::create_directories(m_data);
    m_accounts.Accounts.clear();
    CAccountData& account = AddAccount(false);
    account.DeleteAfterRead = 0;
    test::RecordedAccessStatus stopped;
    std::atomic<bool> stopSent{false};
    CAutoPilotThread* running = nullptr;
    int mailsStarted = 0;
    stopped.onProgress = [&](std::u16string_view text) {
      if (!row.duringRetr && text.ends_with(u". ") && ++mailsStarted == 20 && !stopSent.exchange(true)) {
        running->Stop(row.force);
      }
    };
    stopped.onCounter = [&](int kind, int64_t value) {
      if (row.duringRetr && kind == 1 && value > 0 && ++mailsStarted == 10 && !stopSent.exchange(true)) {
        running->Stop(row.force);
      }
    };
    RunAccess(stopped, [&](CAutoPilotThread& thread) { running = &thread; });
    ASSERT_TRUE(stopSent);
    EXPECT_NE(stopped.Errors().find(Utf16ToUtf8(kStoppedByUserText)), std::string::npos);
    // What the store does after each access: the finished mails go into a mailbox.
    std::multiset<std::string> taken;
    for (const std::string& uidl : ImportSpool(m_data)) taken.insert(uidl);
    EXPECT_LT(taken.size(), m_mails.size());
    test::RecordedAccessStatus second;
    RunAccess(second);
    EXPECT_EQ(second.Errors(), "");
    for (const std::string& uidl : ImportSpool(m_data)) taken.insert(uidl);
    for (const auto& [uidl, bytes] : m_mails) EXPECT_EQ(taken.count(uidl), 1u) << uidl;
    EXPECT_EQ(taken.size(), m_mails.size());
  }
}

}  // namespace
}  // namespace taruvo
