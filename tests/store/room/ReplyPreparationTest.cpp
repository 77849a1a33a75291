// Reply and forward preparation over a room of received, sent, header-only,
// fragment and PC-communication articles: who the answer goes to, the
// allowed actions, the refusals the user is told, the quote and the
// forward source the send dialog is given.
#include <gtest/gtest.h>

#include "codec/decode/DecoderTempFiles.h"
#include "foundation/files/CFileMode.h"
#include "platform/text/WideText.h"
#include "store/room/ReplyPreparation.h"
#include "store/services/MailDisplaySettings.h"
#include "tests/support/RecordedSendDialogs.h"
#include "tests/support/store/RoomFixture.h"
#include "tests/support/LongBase64Part.h"

namespace taruvo {
namespace {

// Quote texts without the reading layer: PC-communication articles get a
// head of the service, the others a line naming them.
class ReplyStore final : public CMailArticleData {
 public:
  // The digit is made by adding the id to '0', which works for ids up to 9; the fixture uses 1 to
  // 7. The file is never read, and a quote of this form shows which record was asked for.
  bool GetQuoteText(MAILADDATA& record, CXXFile&, std::u16string& text) override {
    if ((record.kind & MailKind::kMime) != 0) {
      text = u"display text of " + std::u16string(1, static_cast<char16_t>(u'0' + record.id)) + u"\r\n";
    } else {
      text = pcText;
    }
    return true;
  }
  std::u16string pcText;
};

// Answers with fixed accounts, so that an expected name shows which route chose the account: me
// and pc can be found by address, room only through AccountForRoom.
class Services final : public ReplyServices {
 public:
  bool HasAccounts() override { return hasAccounts; }
  std::optional<ReplyAccount> AccountForRoom(uint32_t) override { return room; }
  std::optional<ReplyAccount> AccountByAddress(std::u16string_view address) override {
    for (const ReplyAccount& a : {me, pc}) {
      if (a.Owns(address)) return a;
    }
    return std::nullopt;
  }
  std::optional<ReplyAccount> FirstAccount() override { return me; }
  bool ReadPcHead(CXXFile&, MAILADDATA&, PcReplyHead& head) override {
    head = pcHead;
    return true;
  }
  // An empty name is filled and a given one is kept, so the book's name in a result means that the
  // mail supplied none.
  void FillNames(std::vector<ADDRESS_NAME>& entries) override {
    for (ADDRESS_NAME& e : entries) {
      if (e.displayName.empty()) e.displayName = u"名簿";
    }
  }

  bool hasAccounts = true;
  ReplyAccount me{1, u"me", u"me@example.com", {u"alias@example.com"}};
  ReplyAccount pc{2, u"pc", u"pcme@pc.invalid", {}};
  ReplyAccount room{3, u"room", u"room@example.com", {}};
  // Names belong to the addresses by position. The title is raw code page 932 bytes, which the
  // reply subject shows converted, and the last field is the address that picks the account pc.
  PcReplyHead pcHead{u"PCS00001@pc.invalid, PCS00002@pc.invalid", {u"山田", u"田中"}, "\x91\xe8\x96\xbc",
                     u"pcme@pc.invalid"};
};

test::GeneratedArticle Article(uint32_t id, uint16_t kind, uint32_t flags, const std::string& header) {
  test::GeneratedArticle a;
  a.record.id = id;
  a.record.timestamp2 = id;
  a.record.number = id;
  a.record.kind = kind;
  a.record.flags = flags | MailFlag::kDeletable;
  // The internal header with its own blank line comes before the mail's header; a forward has to
  // skip it.
  a.bytes = "My-Account: alias@example.com\r\n\r\n" + header + "\r\nbody\r\n";
  return a;
}

// Keeps the list's order, so comparisons check who comes first as well as who is there.
std::vector<std::u16string> Addresses(const std::vector<ADDRESS_NAME>& list) {
  std::vector<std::u16string> out;
  for (const ADDRESS_NAME& e : list) out.push_back(e.address);
  return out;
}

using Texts = std::vector<std::u16string>;

class ReplyPreparationTest : public test::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    // The articles differ in what Reply has to tell apart: 2 is sent, 3 has no kContent and so
    // only a header, 4 has the kind and flag of 1 and differs by its message/partial type, 5 has
    // no From, 6 has kind 0 for PC communication, and 7 has a named Reply-To, no Message-ID and
    // References folded over two lines.
    MakeRoom({
        Article(1, MailKind::kMime, MailFlag::kContent,
                "From: Sender <sender@example.org>\r\nReply-To: list@example.org\r\n"
                "To: me@example.com, Friend <friend@example.org>\r\nCc: ALIAS@example.com, other@example.org\r\n"
                "Subject: hello\r\nMessage-ID: <m1@example.org>\r\nReferences: <m0@example.org>\r\n"),
        Article(2, MailKind::kMime | MailKind::kSent, MailFlag::kContent,
                "From: me@example.com\r\nTo: a@example.org\r\nCc: b@example.org\r\nBcc: c@example.org\r\n"
                "Subject: sent\r\nMessage-ID: <m2@example.com>\r\n"),
        Article(3, MailKind::kMime, 0, "From: head@example.org\r\nSubject: head only\r\nMessage-ID: <m3@x>\r\n"),
        Article(4, MailKind::kMime, MailFlag::kContent,
                "From: frag@example.org\r\nSubject: piece\r\nMessage-ID: <m4@x>\r\n"
                "Content-Type: message/partial; id=\"whole@x\"; number=1; total=2\r\n"),
        Article(5, MailKind::kMime, MailFlag::kContent, "Subject: nobody\r\nMessage-ID: <m5@x>\r\n"),
        Article(6, 0, MailFlag::kContent, "PC head\r\n"),
        Article(7, MailKind::kMime, MailFlag::kContent,
                "From: Seven <seven@example.org>\r\nReply-To: Named List <named@example.org>\r\n"
                "Subject: no id\r\nReferences: <r1@example.org>\r\n <r2@example.org>\r\n"),
    });
    m_store = std::make_unique<ReplyStore>();
    (void)m_store->Load(kKey, StoreText::kIndexFile);
    ResetPrompt();
  }

  // Selects the ids in the order given and checks Reply's result. If no dialog was shown, an empty
  // ReplySource comes back, so tests of a call that opens nothing look at the reports instead.
  ReplySource Run(std::vector<uint32_t> ids, uint32_t command, ReplyResult expected = ReplyResult::dialogShown) {
    std::vector<MAILADDATA*> records;
    for (const uint32_t id : ids) records.push_back(m_store->FindRecordById(id));
    test::RecordedSendDialog dialog;
    EXPECT_EQ(m_store->Reply(records, ids.empty() ? 0 : ids.front(), u"selected words", command, m_services, dialog),
              expected);
    if (dialog.calls.size() != 1) return {};
    return std::move(dialog.calls.front());
  }

  std::unique_ptr<ReplyStore> m_store;
  Services m_services;
};

TEST_F(ReplyPreparationTest, ReplyToAReceivedMail) {
  const ReplySource s = Run({1}, ReplyCommand::kReply);
  EXPECT_EQ(s.action, ReplyAction::reply);
  // allowed is set apart from action: it names how far the user may go, here up to forwarding,
  // although a plain reply was asked for.
  EXPECT_EQ(s.allowed, ReplyAction::forward);
  const CMailHeaderInfo& reply = s.Header(ReplyAction::reply);
  EXPECT_EQ(Addresses(reply.to), Texts{u"list@example.org"});
  // A Reply-To without a name of its own is named as the sender is.
  EXPECT_EQ(reply.to.front().displayName, u"Sender");
  // Our own address and alias (any case) are dropped from the copies.
  const CMailHeaderInfo& all = s.Header(ReplyAction::replyAll);
  // The Reply-To address comes first, then what is left of the mail's To without our own entry;
  // the remaining Cc entry stays a Cc.
  EXPECT_EQ(Addresses(all.to), (Texts{u"list@example.org", u"friend@example.org"}));
  EXPECT_EQ(Addresses(all.cc), Texts{u"other@example.org"});
  EXPECT_EQ(all.to[1].displayName, u"Friend");
  for (const CMailHeaderInfo* h : {&reply, &all}) {
    EXPECT_EQ(h->inReplyTo, std::vector<std::string>{"<m1@example.org>"});
    // The chain is the mail's own References with its Message-ID added at the end, so the reply is
    // threaded under the answered mail.
    EXPECT_EQ(h->references, (std::vector<std::string>{"<m0@example.org>", "<m1@example.org>"}));
    EXPECT_EQ(h->subject, u"hello");
  }
  // The subject is handed over as it stands; no reply or forward prefix is added at this stage.
  EXPECT_EQ(s.Header(ReplyAction::forward).subject, u"hello");
  EXPECT_TRUE(s.Header(ReplyAction::newMail).to.empty());
  EXPECT_TRUE(s.Header(ReplyAction::forward).to.empty());
  ASSERT_TRUE(s.account);
  // The room's account is named room, so this one was not taken from the room.
  EXPECT_EQ(s.account->name, u"me");
  EXPECT_EQ(s.articleId, 1u);
  EXPECT_EQ(s.quoteText, u"display text of 1\r\n");
  EXPECT_EQ(s.selection, u"selected words");
  ASSERT_TRUE(s.forward.valid);
  EXPECT_EQ(s.forward.fromName, u"Sender");
  EXPECT_EQ(s.forward.fromAddress, u"sender@example.org");
  // offset points at the start of the stored article, internal header included; whoever reads the
  // mail adds internalHeaderLength to reach its first real header line.
  EXPECT_EQ(s.forward.offset, m_store->FindRecordById(1)->textOffset);
  EXPECT_EQ(s.forward.internalHeaderLength, std::string("My-Account: alias@example.com\r\n\r\n").size());
  EXPECT_TRUE(s.forward.scrambled) << "a room's log is stored scrambled";
  EXPECT_FALSE(s.forward.mailFile);
  EXPECT_NE(s.decoder, nullptr);
  EXPECT_TRUE(s.refusal.empty());
  EXPECT_TRUE(Reports(*m_store).empty());
}

struct ActionCase {
  const char* name;
  std::vector<uint32_t> ids;
  uint32_t command;
  // What the dialog opens with. A refused forward or reply to all falls back to the action in
  // allowed, and the refusal is told in message.
  ReplyAction action;
  ReplyAction allowed;
  Texts replyTo;
  std::u16string message;  // empty: none
};

TEST_F(ReplyPreparationTest, ActionsAndRefusals) {
  // The rows also show which rule comes first. Forwarding 6 together with 1 breaks two, one mail
  // at a time and no forwarding of PC mail, and the PC message is the one told. Recipients follow
  // the order of selection: 3 before 1 puts the header-only sender first. The sent mail is
  // answered to its To address, not to its own From, and a mail without a sender opens a new mail
  // without a message.
  const ActionCase cases[] = {
      {"forward one received mail", {1}, ReplyCommand::kForward, ReplyAction::forward, ReplyAction::forward,
       {u"list@example.org"}, u""},
      {"sent mail goes to its recipients", {2}, ReplyCommand::kReply, ReplyAction::reply, ReplyAction::forward,
       {u"a@example.org"}, u""},
      {"header only", {3}, ReplyCommand::kForward, ReplyAction::replyAll, ReplyAction::replyAll,
       {u"head@example.org"}, u"内容を受信していないメールは転送できません。"},
      {"fragment", {4}, ReplyCommand::kForward, ReplyAction::replyAll, ReplyAction::replyAll,
       {u"frag@example.org"}, u"分割メールの断片は転送できません。"},
      {"no sender", {5}, ReplyCommand::kReply, ReplyAction::newMail, ReplyAction::newMail, {}, u""},
      {"forwarding two mails", {1, 2}, ReplyCommand::kForward, ReplyAction::replyAll, ReplyAction::replyAll,
       {u"list@example.org", u"a@example.org"}, u"転送を行う場合はメール１通だけを選択してください。"},
      {"reply to several", {3, 1}, ReplyCommand::kReply, ReplyAction::reply, ReplyAction::replyAll,
       {u"head@example.org", u"list@example.org"}, u""},
      {"pc mail, reply to all", {6}, ReplyCommand::kReplyAll, ReplyAction::reply, ReplyAction::reply,
       {u"PCS00001@pc.invalid", u"PCS00002@pc.invalid"}, u"パソコン通信メールに対して、[全員に返信] は使用できません。"},
      {"pc mail, forward", {6, 1}, ReplyCommand::kForward, ReplyAction::reply, ReplyAction::reply,
       {u"PCS00001@pc.invalid", u"PCS00002@pc.invalid", u"list@example.org"},
       u"パソコン通信メールに対して、[転送] は使用できません。"},
      {"other command", {1}, 12345, ReplyAction::newMail, ReplyAction::forward, {u"list@example.org"}, u""},
  };
  for (const ActionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPrompt();
    const ReplySource s = Run(c.ids, c.command);
    EXPECT_EQ(s.action, c.action);
    EXPECT_EQ(s.allowed, c.allowed);
    EXPECT_EQ(Addresses(s.Header(ReplyAction::reply).to), c.replyTo);
    EXPECT_EQ(s.refusal, c.message);
    // Several mails have no single article to name, thread under or forward, hence the 0 and the
    // empty fields below.
    EXPECT_EQ(s.articleId, c.ids.size() == 1 ? c.ids.front() : 0u);
    if (c.ids.size() > 1) {
      EXPECT_TRUE(s.Header(ReplyAction::reply).inReplyTo.empty());
      EXPECT_TRUE(s.Header(ReplyAction::reply).references.empty());
      EXPECT_FALSE(s.forward.valid);
    }
  }
}

TEST_F(ReplyPreparationTest, ANamedReplyToKeepsItsNameAndReferencesNeedNoMessageId) {
  const ReplySource s = Run({7}, ReplyCommand::kReply);
  for (const ReplyAction action : {ReplyAction::reply, ReplyAction::replyAll}) {
    const CMailHeaderInfo& header = s.Header(action);
    ASSERT_EQ(header.to.size(), 1u);
    EXPECT_EQ(header.to.front().address, u"named@example.org");
    EXPECT_EQ(header.to.front().displayName, u"Named List");
    EXPECT_TRUE(header.inReplyTo.empty());
    EXPECT_EQ(header.references, (std::vector<std::string>{"<r1@example.org>", "<r2@example.org>"}));
  }
}

TEST_F(ReplyPreparationTest, SentMailKeepsItsBccAndSeveralTakeTheFirstSubject) {
  const ReplySource sent = Run({2}, ReplyCommand::kReplyAll);
  EXPECT_EQ(Addresses(sent.Header(ReplyAction::replyAll).cc), Texts{u"b@example.org"});
  EXPECT_EQ(Addresses(sent.Header(ReplyAction::replyAll).bcc), Texts{u"c@example.org"});
  EXPECT_EQ(sent.quoteText, u"");  // sent mail is not quoted
  const ReplySource several = Run({3, 1}, ReplyCommand::kReply);
  EXPECT_EQ(several.Header(ReplyAction::reply).subject, u"head only");
  EXPECT_TRUE(several.quoteText.empty());
  // Run passed selected words, but with several mails they are dropped together with the quote.
  EXPECT_TRUE(several.selection.empty());
}

TEST_F(ReplyPreparationTest, PcMailNamesSubjectAccountAndQuote) {
  // The head cut from the quote is the title line, the forwarding lines right after it (none, one
  // or two in this test) and three more lines. Here that is 1 + 2 + 3 = 6 lines, which leaves the
  // two body lines.
  m_store->pcText = u"題名行\r\n回送：A\r\n回送：B\r\n差出人\r\n宛先\r\n日付\r\n本文一\r\n本文二\r\n";
  const ReplySource s = Run({6}, ReplyCommand::kReply);
  const CMailHeaderInfo& reply = s.Header(ReplyAction::reply);
  ASSERT_EQ(reply.to.size(), 2u);
  EXPECT_EQ(reply.to[0].displayName, u"山田");
  EXPECT_EQ(reply.to[1].displayName, u"田中");
  EXPECT_EQ(reply.subject, u"題名");
  ASSERT_TRUE(s.account);
  EXPECT_EQ(s.account->name, u"pc");
  EXPECT_EQ(s.quoteText, u"本文一\r\n本文二\r\n");
  EXPECT_TRUE(s.Header(ReplyAction::replyAll).to.empty());

  // Short texts: nothing left after the head quotes nothing.
  for (const std::u16string_view text : {u"", u"一行", u"題名行\r\n回送：A\r\n差出人\r\n宛先\r\n日付\r\n",
                                    u"題名行\r\n差出人\r\n宛先\r\n日付"}) {
    EXPECT_EQ(PcMailQuoteText(text), u"") << text.size();
  }
  EXPECT_EQ(PcMailQuoteText(u"t\n1\n2\n3\nq"), u"q");
}

TEST_F(ReplyPreparationTest, NoAccountOrNoLogOpensNothing) {
  m_services.hasAccounts = false;
  Run({1}, ReplyCommand::kReply, ReplyResult::noAccount);
  EXPECT_EQ(Reports(*m_store), Texts{u"アカウントが設定されていないためメールを送信できません。\r\n[オプション]-[アカウント]でアカウントを設定してください。"});
  m_services.hasAccounts = true;
  ResetPrompt();
  // The records are already loaded, so the selection still works and only opening the text fails.
  std::filesystem::remove(LogPath());
  Run({1}, ReplyCommand::kReply, ReplyResult::textLogUnopenable);
  EXPECT_EQ(Reports(*m_store), Texts{u"テキストファイルをオープンできません。"});
  // A new mail without records opens even so, on the room's account.
  const ReplySource fresh = Run({}, ReplyCommand::kNew);
  ASSERT_TRUE(fresh.account);
  EXPECT_EQ(fresh.account->name, u"room");
  EXPECT_EQ(fresh.allowed, ReplyAction::newMail);
}

// The room's own store: the quote carries the header lines of quoted text
// (IncludeMailHeader), not those the mail window shows, and the forward
// source reads the mail back from the room's stored log.
TEST_F(ReplyPreparationTest, ARealRoomQuotesWithTheQuotingHeaderAndForwardsFromItsLog) {
  m_store.reset();
  // A plain store, not ReplyStore, so the real quote text is built from the stored mail.
  std::unique_ptr<CMailArticleData> store = OpenRoom();
  const MailDisplaySettings previous = CurrentMailDisplaySettings();
  struct Case {
    const char* name;
    HeaderDisplayMode mode;
    std::vector<std::string> fields;
    std::u16string quote;
  };
  // Fields come out in the order of the mail, Cc before Subject, although the setting lists
  // Subject first. With no header, the blank line that parts it from the body goes too.
  const Case cases[] = {
      {"no header", kHeaderNone, {}, u"body\r\n"},
      {"the listed fields", kHeaderListed, {"Subject", "Cc"},
       u"Cc: ALIAS@example.com, other@example.org\r\nSubject: hello\r\n\r\nbody\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MailDisplaySettings settings;
    settings.headerMode = kHeaderListed;
    // The mail window is set to show From; a From line in the quote would mean that the wrong
    // setting was used.
    settings.headerFields = {"From"};
    settings.quoteHeaderMode = c.mode;
    settings.quoteHeaderFields = c.fields;
    SetMailDisplaySettings(settings);
    MAILADDATA* record = store->FindRecordById(1);
    test::RecordedSendDialog dialog;
    ASSERT_EQ(store->Reply(std::span<MAILADDATA* const>(&record, 1), 1, u"", ReplyCommand::kForward, m_services,
                           dialog),
              ReplyResult::dialogShown);
    ASSERT_EQ(dialog.calls.size(), 1u);
    const ReplySource& s = dialog.calls.front();
    EXPECT_EQ(s.quoteText, c.quote);
    const ForwardSource& f = s.forward;
    CXXFile log(CTArticleData::kTextBlockSize);
    ASSERT_TRUE(log.Open(f.logPath, CFileMode::modeRead, f.scrambled));
    // Start and size both leave the internal header out; taking it off only one of them would read
    // past the mail or cut its end.
    log.Seek(static_cast<int64_t>(f.offset + f.internalHeaderLength), SeekOrigin::Begin);
    std::string mail(f.length - f.internalHeaderLength, '\0');
    ASSERT_EQ(log.Read(mail.data(), static_cast<uint32_t>(mail.size())), mail.size());
    EXPECT_TRUE(mail.starts_with("From: Sender <sender@example.org>\r\n")) << mail;
    EXPECT_TRUE(mail.ends_with("\r\nbody\r\n")) << mail;
  }
  SetMailDisplaySettings(previous);
}

// A long part is decoded through a temporary file; when none can be made
// the quote lacks that part, which the store keeps to be told.
TEST_F(ReplyPreparationTest, AQuoteThatLacksAPartKeepsItsReport) {
  m_store.reset();
  test::GeneratedArticle a = Article(1, MailKind::kMime, MailFlag::kContent, "");
  a.bytes = "My-Account: alias@example.com\r\n\r\nFrom: big@example.org\r\nSubject: long part\r\n"
            "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\nshort text\r\n--b\r\n"
            "Content-Transfer-Encoding: base64\r\n\r\n";
  // The size asked for, 3,149,824, makes the part long enough for the decoder to need a temporary
  // file.
  test::AppendBase64Lines(a.bytes, 0x300000 + 4096);
  a.bytes += "--b--\r\n";
  MakeRoom({a});
  std::unique_ptr<CMailArticleData> store = OpenRoom();
  const Texts loaded = Reports(*store);
  test::WriteFileBytes(m_dir / "plain-file", "x");
  const std::filesystem::path previous = DecoderTempFolder();
  // plain-file is an ordinary file, so no folder can exist below it and making a temporary file
  // there fails.
  SetDecoderTempFolder(m_dir / "plain-file" / "sub");
  CXXFile log(CTArticleData::kTextBlockSize);
  ASSERT_TRUE(store->OpenTextForRead(log));
  std::u16string text;
  // The result is kept and checked after the folder is put back, so a failed check on it does not
  // leave later tests with the unusable folder.
  const bool quoted = store->GetQuoteText(*store->FindRecordById(1), log, text);
  SetDecoderTempFolder(previous);
  // A missing part does not fail the quote: the call still returns true, and the loss is told by
  // the single report.
  ASSERT_TRUE(quoted);
  EXPECT_NE(text.find(u"short text"), std::u16string::npos);
  const Texts reports = Reports(*store);
  ASSERT_EQ(reports.size(), 1u) << loaded.size() << " from the load";
  EXPECT_NE(reports[0].find(u" 一時ファイルを作成できません。"), std::u16string::npos);
}

// A reply to all leaves out the account's own addresses as mail addresses
// compare: without regard to case, the legacy service's domains as one.
TEST(ReplyAccountTest, OwnsAddressesAsMailAddressesCompare) {
  const ReplyAccount account{1, u"me", u"taro@lurabet.invalid", {u"alias@example.com"}};
  struct Case {
    const char16_t* address;
    bool owned;
  };
  // The whole address has to match: the name of one own address with the domain of the other is
  // refused, and so is an own address with something added behind it.
  const Case cases[] = {{u"taro@lurabet.invalid", true},      {u"TARO@mail.lurabet.invalid", true},
                        {u"taro@pcs.lurabet.invalid", true},  {u"Alias@Example.com", true},
                        {u"taro@example.com", false},         {u"tarou@lurabet.invalid", false},
                        {u"alias@example.com.evil", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.address));
    EXPECT_EQ(account.Owns(c.address), c.owned);
  }
}

// The threading headers of a reply stay bounded whatever the answered
// mail's header holds.
TEST(ReplyThreadingTest, TheHeadersOfAReplyAreBounded) {
  std::vector<std::string> many;
  for (int i = 0; i < 150; ++i) many.push_back("<r" + std::to_string(i) + "@x>");
  // With the angle brackets and @x the id is kMaxMessageIdBytes + 4 bytes long, just over the
  // limit.
  const std::string longId = "<" + std::string(kMaxMessageIdBytes, 'a') + "@x>";
  struct Case {
    const char* name;
    std::string messageId;
    std::vector<std::string> references;
    std::vector<std::string> inReplyTo;
    size_t count;
    std::string first, last;
  };
  const Case cases[] = {
      {"a short thread", "<m@x>", {"<a@x>", "<b@x>"}, {"<m@x>"}, 3, "<a@x>", "<m@x>"},
      {"no references", "<m@x>", {}, {"<m@x>"}, 1, "<m@x>", "<m@x>"},
      {"a long thread keeps its root and the newest", "<m@x>", many, {"<m@x>"}, kMaxReplyReferences, "<r0@x>",
       "<m@x>"},
      {"an overlong reference is left out", "<m@x>", {"<a@x>", longId}, {"<m@x>"}, 2, "<a@x>", "<m@x>"},
      {"an overlong Message-ID answers without In-Reply-To", longId, {"<a@x>"}, {}, 1, "<a@x>", "<a@x>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReplyThreading t = ReplyThreadingOf(c.messageId, c.references);
    EXPECT_EQ(t.inReplyTo, c.inReplyTo);
    // Fatal, because front() and back() below need a list that is not empty.
    ASSERT_EQ(t.references.size(), c.count);
    EXPECT_EQ(t.references.front(), c.first);
    EXPECT_EQ(t.references.back(), c.last);
  }
  // The newest of the long thread come right before the answered mail.
  const ReplyThreading t = ReplyThreadingOf("<m@x>", many);
  EXPECT_EQ(t.references[kMaxReplyReferences - 2], "<r149@x>");
  // Slot 0 is the root and the last slot the answered mail, which leaves kMaxReplyReferences - 2
  // for the newest. With a limit of 100 these would be 98 ids, r52 to r149, so slot 1 would hold
  // r52.
  EXPECT_EQ(t.references[1], "<r" + std::to_string(150 - (kMaxReplyReferences - 2)) + "@x>");
}

}  // namespace
}  // namespace taruvo
