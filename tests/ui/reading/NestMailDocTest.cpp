// The nested-mail document and its temporary files: names in the order of
// the run, made new (a taken name passed over, a link in the folder's place
// refused), private and removed with the document; the header strip, title,
// text and attached files of a mail read from its file; saving a part;
// the send dialog's source; and what a file that cannot be read tells.
#include "ui/reading/CNestMailDoc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "codec/decode/DecoderTempFiles.h"
#include "codec/header/AddressList.h"
#include "compose/forward/CFwdAttachedFileData.h"
#include "compose/forward/ForwardAttachments.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"
#include "store/services/MailDisplaySettings.h"
#include "store/services/WhosWhoNames.h"
#include "tests/support/PipeInPlace.h"
#include "tests/support/RecordedSendDialogs.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/LongBase64Part.h"
#include "ui/reading/CNestMailView.h"
#include "ui/reading/NestMailFiles.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// A mail as it comes out of a message/rfc822 part: its own header, a text
// and one attached file.
constexpr char kNestedMail[] =
    "From: Inner Sender <inner@example.com>\r\nTo: me@example.com, other@example.com\r\n"
    "Cc: third@example.com\r\nSubject: inner subject\r\nDate: Mon, 6 Jun 2005 22:21:22 +0200\r\n"
    "Message-ID: <inner@example.com>\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"nb\"\r\n\r\n"
    "--nb\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nthe nested text\r\n"
    "--nb\r\nContent-Type: application/octet-stream; name=\"data.bin\"\r\n"
    "Content-Disposition: attachment; filename=\"data.bin\"\r\n"
    "Content-Transfer-Encoding: base64\r\n\r\nAAECAwQ=\r\n"
    "--nb--\r\n";

mode_t NestMailMode(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

struct NestMailDocTest : testing::Test {
  test::TempDir dir;
  fs::path part;
  void SetUp() override {
    ResetNestMailTempCounter();
    part = dir / "part.eml";
    test::WriteFileBytes(part, kNestedMail);
  }
  // The part copied into the next temporary file.
  fs::path MakeTemp(std::string_view bytes = kNestedMail) {
    test::WriteFileBytes(part, bytes);
    fs::path made;
    const Outcome created = CreateNestMailTempFile(dir.Path(), part, made);
    EXPECT_TRUE(created.Succeeded());
    return made;
  }
};

TEST_F(NestMailDocTest, TemporaryFilesAreNumberedPrivateAndNeverReuseAName) {
  const fs::path first = MakeTemp();
  const fs::path second = MakeTemp();
  EXPECT_EQ(first, dir / "$$TEMP$$" / "NESTMAIL00000001.tmp");
  EXPECT_EQ(second, dir / "$$TEMP$$" / "NESTMAIL00000002.tmp");
  EXPECT_EQ(test::ReadFileBytes(first), kNestedMail);
  EXPECT_EQ(NestMailMode(first), 0600u);
  EXPECT_EQ(NestMailMode(dir / "$$TEMP$$"), 0700u);

  // A file an earlier run left under the next name stays as it was.
  test::WriteFileBytes(dir / "$$TEMP$$" / "NESTMAIL00000003.tmp", "left over");
  const fs::path third = MakeTemp();
  EXPECT_EQ(third, dir / "$$TEMP$$" / "NESTMAIL00000004.tmp");
  EXPECT_EQ(test::ReadFileBytes(dir / "$$TEMP$$" / "NESTMAIL00000003.tmp"), "left over");

  RemoveNestMailTempFile(first);
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(fs::exists(second));
}

TEST_F(NestMailDocTest, RefusesALinkForTheFolderAndAMissingPart) {
  struct Case {
    const char* name;
    bool linkedFolder;
    bool missingPart;
  };
  const Case cases[] = {{"temporary folder is a link", true, false}, {"part file missing", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir data;
    test::TempDir elsewhere;
    if (c.linkedFolder) fs::create_directory_symlink(elsewhere.Path(), data / "$$TEMP$$");
    const fs::path source = c.missingPart ? data / "absent.eml" : part;
    fs::path made;
    const Outcome created = CreateNestMailTempFile(data.Path(), source, made);
    EXPECT_FALSE(created.Succeeded());
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
    EXPECT_FALSE(created.Error().Message().empty());
  }
}

// The part is copied only from a regular file: a pipe at its name (no
// writer), a folder or a dangling link are refused at once with the open's
// message, and nothing is left in the temporary folder.
TEST_F(NestMailDocTest, APartThatIsNoRegularFileIsRefusedWithoutWaiting) {
  struct Case {
    const char* name;
    test::PathMaker make;  // empty: a pipe with no writer
    bool created;
  };
  const Case kCases[] = {
      {"pipe", {}, false},
      {"folder", test::MakeFolderAt, false},
      {"dangling link", test::MakeDanglingLinkAt, false},
      {"ordinary", test::MakeFileWith(std::string(kNestedMail)), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir data;
    const fs::path source = dir / (std::string(c.name) + ".eml");
    fs::path made;
    Outcome created;
    EXPECT_TRUE(test::EndsWithMadeAt(source, c.make, [&] { created = CreateNestMailTempFile(data.Path(), source, made); }))
        << "waited on the pipe";
    EXPECT_EQ(created.Succeeded(), c.created);
    EXPECT_EQ(made.empty(), !c.created);
    if (c.created) {
      EXPECT_EQ(test::ReadFileBytes(made), kNestedMail);
    } else if (!created.Succeeded()) {
      EXPECT_EQ(created.Error().text, u"をオープンできません。");
      EXPECT_TRUE(!fs::exists(data / "$$TEMP$$") || fs::is_empty(data / "$$TEMP$$"));
    }
  }
}

TEST_F(NestMailDocTest, ShowsTheHeaderStripTextAndFilesAndRemovesItsFile) {
  const fs::path temp = MakeTemp();
  fs::path work;
  {
    CNestMailView view;
    CNestMailDoc doc(dir.Path());
    doc.SetView(&view);
    ASSERT_TRUE(doc.OnOpenDocument(temp));
    // The date in Japan time, then the sender's name and address.
    ASSERT_EQ(doc.HeaderStrip().size(), 2u);
    EXPECT_EQ(doc.HeaderStrip()[0], u"2005/06/07 05:21 Inner Sender inner@example.com");
    EXPECT_EQ(doc.HeaderStrip()[1], u"inner subject");
    EXPECT_EQ(view.HeaderLines(), doc.HeaderStrip());
    EXPECT_EQ(doc.Title(), u"入れ子メール inner subject");
    EXPECT_NE(doc.DisplayText().find(u"the nested text"), std::u16string::npos);
    ASSERT_EQ(doc.Attachments().size(), 1u);
    EXPECT_EQ(doc.Attachments()[0].path.filename(), "data.bin");
    EXPECT_EQ(view.FileList().count(), 1);
    work = doc.Attachments()[0].path.parent_path();

    // Saved outside the data folder: output never lands on it.
    test::TempDir out;
    const fs::path saved = out / "saved.bin";
    ASSERT_TRUE(doc.SavePart(doc.Attachments()[0].index, saved, false).Succeeded());
    EXPECT_EQ(test::ReadFileBytes(saved), std::string("\x00\x01\x02\x03\x04", 5));
    EXPECT_FALSE(doc.SavePart(7, out / "none.bin", false).Succeeded());
    EXPECT_FALSE(fs::exists(out / "none.bin"));
    doc.SetView(nullptr);
  }
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_FALSE(fs::exists(work));
}

// Accounts by address; one account owns me@example.com.
class NestMailReplyServices final : public ReplyServices {
 public:
  bool HasAccounts() override { return true; }
  std::optional<ReplyAccount> AccountForRoom(uint32_t roomId) override {
    askedRoom = roomId;
    return std::nullopt;
  }
  std::optional<ReplyAccount> AccountByAddress(std::u16string_view address) override {
    if (address != u"me@example.com") return std::nullopt;
    return ReplyAccount{5, u"mine", u"me@example.com", {}};
  }
  std::optional<ReplyAccount> FirstAccount() override { return std::nullopt; }
  bool ReadPcHead(CXXFile&, MAILADDATA&, PcReplyHead&) override { return false; }
  void FillNames(std::vector<ADDRESS_NAME>&) override {}
  uint32_t askedRoom = 0;
};

// A nested mail saved with other line ends than CR LF (an attached .eml
// file nearly always has LF) is split into its parts as the CR LF one is:
// the same text, the same file, saved with the same bytes; forwarded, its
// text is the forward's text and its file an attachment of the forward, and
// forwarded whole it is the mail in CR LF.
TEST_F(NestMailDocTest, SplitsAMailFileWhateverItsLineEnds) {
  struct Case {
    const char* name;
    std::string_view lineEnd;
  };
  const Case cases[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string mail;
    for (std::string_view rest = kNestedMail; !rest.empty();) {
      const size_t end = rest.find("\r\n");
      mail += rest.substr(0, end);
      mail += c.lineEnd;
      rest.remove_prefix(end + 2);
    }
    CNestMailDoc doc(dir.Path());
    ASSERT_TRUE(doc.OnOpenDocument(MakeTemp(mail)));
    EXPECT_EQ(doc.HeaderStrip().at(1), u"inner subject");
    EXPECT_NE(doc.DisplayText().find(u"the nested text"), std::u16string::npos);
    EXPECT_EQ(doc.DisplayText().find(u"AAECAwQ="), std::u16string::npos);
    ASSERT_EQ(doc.Attachments().size(), 1u);
    EXPECT_EQ(doc.Attachments()[0].path.filename(), "data.bin");
    test::TempDir out;
    ASSERT_TRUE(doc.SavePart(doc.Attachments()[0].index, out / "saved.bin", false).Succeeded());
    EXPECT_EQ(test::ReadFileBytes(out / "saved.bin"), std::string("\x00\x01\x02\x03\x04", 5));

    NestMailReplyServices services;
    ReplySource source = doc.PrepareCompose(3, u"", services);
    ASSERT_EQ(source.action, ReplyAction::forward);
    EXPECT_EQ(source.forward.length, sizeof kNestedMail - 1);
    const fs::path upload = dir / "UPLOAD";
    const fs::path folder = upload / "26010109000000";
    fs::create_directories(upload);
    std::vector<std::u16string> forwarded;
    ASSERT_TRUE(BuildForwardAttachments(folder, source.forward, source.decoder.get(), ForwardMode::parts, upload,
                                        forwarded)
                    .Succeeded());
    // The text is the forward's quoted text; the attached file alone goes along.
    EXPECT_NE(source.quoteText.find(u"the nested text"), std::u16string::npos);
    EXPECT_EQ(source.quoteText.find(u"AAECAwQ="), std::u16string::npos);
    ASSERT_EQ(forwarded.size(), 1u);
    CFwdAttachedFileData file;
    ASSERT_TRUE(file.Load(fs::path(forwarded[0]), upload));
    EXPECT_EQ(file.type, "application");
    EXPECT_EQ(file.subtype, "octet-stream");
    EXPECT_EQ(file.displayName, u"元メール:data.bin");
    EXPECT_EQ(fs::path(forwarded[0]).filename(), "1$.bin");
    EXPECT_EQ(test::ReadFileBytes(fs::path(forwarded[0])), std::string("\x00\x01\x02\x03\x04", 5));

    ASSERT_TRUE(BuildForwardAttachments(folder, source.forward, nullptr, ForwardMode::wholeMail, upload, forwarded)
                    .Succeeded());
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_EQ(test::ReadFileBytes(fs::path(forwarded[0])), kNestedMail);
    DeleteForwardFolder(folder);
  }
}

TEST_F(NestMailDocTest, TitlesASubjectlessMailAndTakesTheDefaultFont) {
  struct Case {
    const char* name;
    int defaultFont;
    int expected;
  };
  const Case cases[] = {{"font 3", 3, 3}, {"out of range", 9, 1}, {"font 4", 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CNestMailDoc::SetDefaultFontSelection(c.defaultFont);
    CNestMailDoc doc(dir.Path());
    ASSERT_TRUE(doc.OnOpenDocument(MakeTemp("From: a@example.com\r\n\r\nno subject here\r\n")));
    EXPECT_EQ(doc.FontSelection(), c.expected);
    EXPECT_EQ(doc.Title(), u"入れ子メール (無題)");
  }
  CNestMailDoc::SetDefaultFontSelection(1);
}

TEST_F(NestMailDocTest, AFileThatCannotBeOpenedIsToldAndNothingIsShown) {
  test::ScriptedPrompt prompt;
  CNestMailDoc doc(dir.Path());
  const fs::path missing = dir / "$$TEMP$$" / "NESTMAIL00000009.tmp";
  EXPECT_FALSE(doc.OnOpenDocument(missing));
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, missing.u16string() + u"をオープンできません。");
}

// A long part is decoded through a temporary file; when none can be made
// the part is missing from the window, which says so once.
TEST_F(NestMailDocTest, APartThatCannotBeDecodedIsTold) {
  std::string mail = "From: big@example.org\r\nSubject: long part\r\nContent-Type: multipart/mixed; boundary=b\r\n"
                     "\r\n--b\r\n\r\nshort text\r\n--b\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  test::AppendBase64Lines(mail, 0x300000 + 4096);
  mail += "--b--\r\n";
  const fs::path temp = MakeTemp(mail);
  test::WriteFileBytes(dir / "plain-file", "x");
  const fs::path previous = DecoderTempFolder();
  SetDecoderTempFolder(dir / "plain-file" / "sub");
  test::ScriptedPrompt prompt;
  CNestMailDoc doc(dir.Path());
  const bool opened = doc.OnOpenDocument(temp);
  SetDecoderTempFolder(previous);
  ASSERT_TRUE(opened);
  EXPECT_NE(doc.DisplayText().find(u"short text"), std::u16string::npos);
  size_t told = 0;
  for (const test::ScriptedPrompt::Asked& asked : prompt.History()) {
    told += asked.text.find(u" 一時ファイルを作成できません。") != std::u16string::npos;
  }
  EXPECT_EQ(told, 1u);
}

TEST_F(NestMailDocTest, PreparesTheSendDialogFromTheNestedMail) {
  const fs::path temp = MakeTemp();
  CNestMailDoc doc(dir.Path());
  ASSERT_TRUE(doc.OnOpenDocument(temp));
  doc.SetOrigin(NestMailOrigin{u"me@example.com", 12, 34});
  NestMailReplyServices services;
  struct Case {
    const char* name;
    int kind;
    ReplyAction action;
  };
  const Case cases[] = {{"new mail", 0, ReplyAction::newMail},
                        {"reply", 1, ReplyAction::reply},
                        {"reply to all", 2, ReplyAction::replyAll},
                        {"forward", 3, ReplyAction::forward}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplySource source = doc.PrepareCompose(c.kind, u"chosen", services);
    EXPECT_EQ(source.action, c.action);
    EXPECT_EQ(source.allowed, ReplyAction::forward);
    ASSERT_TRUE(source.account.has_value());
    EXPECT_EQ(source.account->id, 5u);
    EXPECT_EQ(source.roomId, 12u);
    EXPECT_EQ(source.articleId, 34u);
    EXPECT_EQ(source.selection, u"chosen");
    const CMailHeaderInfo& reply = source.Header(ReplyAction::reply);
    ASSERT_EQ(reply.to.size(), 1u);
    EXPECT_EQ(reply.to[0].address, u"inner@example.com");
    EXPECT_EQ(reply.inReplyTo, std::vector<std::string>{"<inner@example.com>"});
    // To all: the sender and the others, without the account's own address.
    const CMailHeaderInfo& all = source.Header(ReplyAction::replyAll);
    ASSERT_EQ(all.to.size(), 2u);
    EXPECT_EQ(all.to[1].address, u"other@example.com");
    ASSERT_EQ(all.cc.size(), 1u);
    EXPECT_EQ(source.Header(ReplyAction::forward).subject, u"inner subject");
    EXPECT_EQ(source.forward.logPath, temp);
    EXPECT_EQ(source.forward.offset, 0u);
    EXPECT_EQ(source.forward.length, sizeof kNestedMail - 1);
    EXPECT_TRUE(source.forward.valid);
    EXPECT_NE(source.decoder, nullptr);
    EXPECT_NE(source.quoteText.find(u"the nested text"), std::u16string::npos);
  }
  // A reply quotes the header lines chosen for quoting, whatever the window
  // shows.
  const MailDisplaySettings before = CurrentMailDisplaySettings();
  MailDisplaySettings quoting = before;
  quoting.headerMode = kHeaderNone;
  quoting.quoteHeaderMode = kHeaderListed;
  quoting.quoteHeaderFields = {"Subject"};
  SetMailDisplaySettings(quoting);
  const std::u16string quoted = doc.PrepareCompose(1, u"", services).quoteText;
  SetMailDisplaySettings(before);
  EXPECT_EQ(quoted.rfind(u"Subject: inner subject", 0), 0u) << "quoted: " << Utf16ToUtf8(quoted);
  EXPECT_EQ(quoted.find(u"From:"), std::u16string::npos);
  EXPECT_NE(quoted.find(u"the nested text"), std::u16string::npos);
  // Without an account of the origin's address, the room's is asked for.
  doc.SetOrigin(NestMailOrigin{u"nobody@example.com", 77, 1});
  (void)doc.PrepareCompose(1, u"", services);
  EXPECT_EQ(services.askedRoom, 77u);
}

// Names of the address book's list: the sender's is filled in.
class NestMailNames final : public WhosWhoNames {
 public:
  std::u16string LookupName(std::u16string_view) override { return {}; }
  void FillNames(std::vector<ADDRESS_NAME>& entries, bool every) override {
    for (ADDRESS_NAME& e : entries) {
      if (every || e.displayName.empty()) e.displayName = u"帳簿の名前";
    }
  }
};

TEST_F(NestMailDocTest, TheHeaderStripTakesNamesFromTheAddressBook) {
  NestMailNames names;
  WhosWhoNames* previous = SetWhosWhoNames(&names);
  const HeaderLines named = {"From: Given <a@example.com>", "Subject: s", "Date: Mon, 5 Jun 2023 10:20:00 +0900"};
  const HeaderLines bare = {"From: b@example.com", "Subject: s"};
  struct Case {
    const char* name;
    const HeaderLines& lines;
    int mode;
    std::u16string first;
  };
  const Case cases[] = {{"a name of its own kept", named, 0, u"2023/06/05 10:20 Given a@example.com"},
                        {"every name from the book", named, 1, u"2023/06/05 10:20 帳簿の名前 a@example.com"},
                        {"a missing name filled", bare, 0, u"----/--/-- --:-- 帳簿の名前 b@example.com"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::u16string> strip = NestMailHeaderStrip(c.lines, c.mode);
    ASSERT_EQ(strip.size(), 2u);
    EXPECT_EQ(strip[0], c.first);
    EXPECT_EQ(strip[1], u"s");
  }
  SetWhosWhoNames(previous);
}

}  // namespace
}  // namespace taruvo
