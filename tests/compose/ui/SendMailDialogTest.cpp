// The send dialog offscreen, scripted: new mail, reply (selection and whole
// text), reply to all and forward (both modes) write the exact draft and
// reservation; with the external editor the mail waits for the draft's first
// save there; step 2's templates and quote mark reach the draft; the checks
// stop with their messages and focus; a ready text file becomes one or two
// reservations; a mailto: request presets only what it may.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "appcore/settings/SettingsFile.h"
#include "codec/decode/CSuperMailDecoder.h"
#include "codec/outgoing/MailtoUrl.h"
#include "compose/document/CEditingTextDataList.h"
#include "compose/draft/DraftEditor.h"
#include "compose/draft/DraftHeaderLines.h"
#include "compose/draft/DraftText.h"
#include "compose/todo/CToDoList.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoItem.h"
#include "compose/todo/ToDoListFile.h"
#include "compose/todo/ToDoListSaves.h"
#include "compose/ui/CAttachFilesDialog.h"
#include "compose/ui/CMailWizardDialog.h"
#include "compose/ui/CSendMailDialog.h"
#include "compose/ui/SendDialogs.h"
#include "compose/wizard/CMailWizardData.h"
#include "editor/EditorQuoteRewrapper.h"
#include "editor/EditorSettings.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/ui/QtText.h"
#include "platform/services/TextMeasurer.h"
#include "platform/text/Cp932.h"
#include "platform/text/WideText.h"
#include "tests/support/ComposeDocFixture.h"
#include "tests/support/ComposeTestEnvironment.h"
#include "tests/support/KnownWhosWhoNames.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/FileDialogAnswer.h"
#include "tests/support/ui/QtWait.h"
#include "tests/support/ui/SendDialogInputs.h"
#include "transfer/accounts/CAccountArray.h"

namespace taruvo {
namespace {

constexpr int64_t kSendTestTime = 1767225600;  // 2026-01-01 09:00 in Tokyo

// The base class supplies the dialog's inputs, and this adds a scripted prompt, two accounts and a
// counter of list changes. The context's callback holds this, so the fixture must outlive each
// dialog made from it. The tests do so by declaring it first.
struct SendDialogFixture : test::SendDialogInputs {
  test::ScriptedPrompt prompt;
  int listChanges = 0;

  SendDialogFixture() {
    // Both messages are off so that they do not use up scripted answers or stop a test. The tests
    // of the distortion question turn theirs on again.
    settings.ReservationMessage = 0;
    settings.FwdDistortionWarning = 0;
    // Account 1 has an address and a Handle, account 2 only an address. kFromLine repeats the
    // values of account 1, so a change here has to be made there as well.
    for (uint32_t id : {1u, 2u}) {
      auto account = std::make_unique<CAccountData>();
      account->ID = id;
      account->Address = id == 1 ? u"me@example.jp" : u"second@example.jp";
      account->Handle = id == 1 ? u"山田 太郎" : u"";
      accounts.Accounts.push_back(std::move(account));
    }
  }
  SendDialogContext Context() {
    // The base class must be named here, as a plain Context() would call this method again without
    // end.
    SendDialogContext c = SendDialogInputs::Context();
    c.listChanged = [this] { ++listChanges; };
    return c;
  }
  size_t Listed() {
    CToDoListHandle handle(container);
    return LockToDoList(handle).Size();
  }
};

// The names in UPLOAD/, sorted.
std::vector<std::string> UploadEntries(const SendDialogFixture& f) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(f.env.Upload())) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives the entries in no fixed order, so they are sorted to make the result
  // comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// Finds a child by object name and type. A miss is recorded as a failure but still returns null,
// so a test that uses the result directly goes no further than that line.
template <typename T>
T* SendChild(QWidget& dialog, const char* name) {
  T* found = dialog.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Step 2 with a header template and a quote mark typed in, then OK.
std::function<int(CMailWizardDialog&)> WizardTyping(std::u16string header, std::u16string quote) {
  // The texts are captured by value, since the function returned here runs later, inside the
  // dialog's accept(). It fills in the wizard and gives back Accepted without ever running the
  // wizard's own event loop.
  return [header, quote](CMailWizardDialog& wizard) {
    SendChild<QComboBox>(wizard, "header")->setEditText(ToQString(header));
    SendChild<QLineEdit>(wizard, "quote")->setText(ToQString(quote));
    wizard.accept();
    return static_cast<int>(QDialog::Accepted);
  };
}

ADDRESS_NAME SendTestAddress(std::u16string name, std::u16string address) {
  return ADDRESS_NAME{std::move(name), std::move(address), {}};
}

// A received mail answered by the dialog: from 花子, to me and 次郎.
ReplySource ReceivedMailSource() {
  ReplySource source;
  // With forward allowed the action box holds four entries. A mail without a reply source gets
  // one.
  source.allowed = ReplyAction::forward;
  source.account = ReplyAccount{1, u"", u"me@example.jp", {}};
  source.roomId = 5;
  source.articleId = 42;
  source.quoteText = u"今日は\r\n晴れです\r\n";
  // The selection is the second line of quoteText without its line break. The draft expected for
  // it still ends the quoted line with one.
  source.selection = u"晴れです";
  CMailHeaderInfo& reply = source.Header(ReplyAction::reply);
  reply.to = {SendTestAddress(u"花子", u"hanako@example.jp")};
  reply.subject = u"会議の件";
  reply.inReplyTo = {"<m1@example.jp>"};
  // The references end with the id of the mail being answered, the same one inReplyTo holds. Both
  // go unchanged into the reservation.
  reply.references = {"<m0@example.jp>", "<m1@example.jp>"};
  CMailHeaderInfo& all = source.Header(ReplyAction::replyAll);
  // The copy brings the subject and ids along, so reply to all differs from reply only in the
  // second recipient, which becomes a To: line of its own.
  all = reply;
  all.to.push_back(SendTestAddress(u"", u"jiro@example.jp"));
  // The forward header gets a subject but no ids and no recipients, so a forward starts without a
  // To and its reservation has no InReplyTo.
  source.Header(ReplyAction::forward).subject = u"会議の件";
  source.forward.fromName = u"花子";
  source.forward.fromAddress = u"hanako@example.jp";
  return source;
}

const std::u16string kFromLine = u"From: \"山田 太郎\" <me@example.jp>\r\n";

TEST(SendMailDialogTest, EachActionWritesItsDraftAndReservation) {
  // quoteButton is the object name of the radio button to check. expected is the complete draft,
  // headers and body, so a missing or extra line break fails as well.
  struct Case {
    const char* name;
    ReplyAction action;
    const char* quoteButton;
    std::u16string expected;
    uint32_t atcl;
    std::string inReplyTo;
  };
  const Case cases[] = {
      {"reply with the whole text", ReplyAction::reply, "quoteWhole",
       u"To: \"花子\" <hanako@example.jp>\r\nSubject: Re: 会議の件\r\n" + kFromLine +
           u"\r\n花子 様\r\n| 今日は\r\n| 晴れです\r\n",
       42, "<m1@example.jp>"},
      {"reply with the selection", ReplyAction::reply, "quoteSelection",
       u"To: \"花子\" <hanako@example.jp>\r\nSubject: Re: 会議の件\r\n" + kFromLine + u"\r\n花子 様\r\n| 晴れです\r\n",
       42, "<m1@example.jp>"},
      {"reply without quote", ReplyAction::reply, "quoteNone",
       u"To: \"花子\" <hanako@example.jp>\r\nSubject: Re: 会議の件\r\n" + kFromLine + u"\r\n花子 様\r\n", 42,
       "<m1@example.jp>"},
      {"reply to all", ReplyAction::replyAll, "quoteWhole",
       u"To: \"花子\" <hanako@example.jp>\r\nTo:  <jiro@example.jp>\r\nSubject: Re: 会議の件\r\n" + kFromLine +
           u"\r\n花子 様\r\n| 今日は\r\n| 晴れです\r\n",
       42, "<m1@example.jp>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own fixture, so the counts of one listed mail and one list change below
    // hold for each case alone.
    SendDialogFixture f;
    ReplySource source = ReceivedMailSource();
    source.action = c.action;
    CSendMailDialog dialog(f.Context());
    dialog.SetReplySource(source);
    // A fixed clock gives the dialog the same time on each run, whatever it derives from it.
    dialog.hooks.clock = [] { return kSendTestTime; };
    // %N becomes the name of the person answered, so the draft's body opens with "花子 様". The mark
    // "| " is put before each quoted line: two lines for the whole text, one for the selection,
    // none without a quote.
    dialog.hooks.runWizard = WizardTyping(u"%N 様", u"| ");
    ASSERT_TRUE(dialog.Prepare());
    EXPECT_EQ(SendChild<QComboBox>(dialog, "action")->count(), 4);
    EXPECT_EQ(SendChild<QComboBox>(dialog, "account")->currentText(), QStringLiteral("me@example.jp"));
    SendChild<QRadioButton>(dialog, c.quoteButton)->setChecked(true);
    dialog.accept();
    // Placed() is dereferenced next, so a null here has to end the test and not just record a
    // failure.
    ASSERT_NE(dialog.Placed(), nullptr);
    CSendMailToDoItem& item = *dialog.Placed();
    // A draft that cannot be read becomes "?", which matches no expected text, so the comparison
    // fails and shows it without an exception.
    EXPECT_EQ(ReadDraftText(item.fullPath).value_or(u"?"), c.expected);
    EXPECT_EQ(item.Acnt, 1u);
    EXPECT_EQ(item.Room, 5u);
    EXPECT_EQ(item.Atcl, c.atcl);
    EXPECT_EQ(item.Leader, u"| ");
    EXPECT_EQ(item.InReplyTo, c.inReplyTo);
    EXPECT_EQ(item.References, (std::vector<std::string>{"<m0@example.jp>", "<m1@example.jp>"}));
    EXPECT_EQ(item.Title, u"メール送信 Re: 会議の件");
    // The mail is listed while its draft is still being edited. With the external editor it enters
    // the list only after the save there, with this bit clear.
    EXPECT_NE(item.Stat & CToDoItem::kEditing, 0u);
    EXPECT_EQ(item.Pend, CToDoItem::kNextAccess);
    EXPECT_EQ(f.Listed(), 1u);
    EXPECT_EQ(f.listChanges, 1);
    // The list is read back into a fresh object, which shows that the reservation reached the disk
    // and not just the container. The load's result can be ignored, because an unread list would
    // fail the size check.
    CToDoList stored;
    (void)LoadToDoList(stored, f.env.Data());
    EXPECT_EQ(stored.Size(), 1u);
    // The choices are kept per account and kind of mail.
    std::unique_ptr<CMailWizardData> wizard = LoadMailWizardData(f.env.Data());
    // The template is stored as typed, with %N still in it, so it can be filled in with another
    // name for the next mail.
    EXPECT_EQ(wizard->headers.GetAt(0), u"%N 様");
    EXPECT_EQ(wizard->EntryFor(1, true).quoteMark, u"| ");
  }
}

// The program's external editor as the draft editor of the send dialog.
class ExternalDraftEditor final : public DraftEditor {
 public:
  // Installs itself on construction and keeps the editor it replaces. The destructor puts that one
  // back, so the tests that follow do not meet this object. The list is held by reference and must
  // outlive it.
  explicit ExternalDraftEditor(CEditingTextDataList& list) : m_list(list), m_previous(SetDraftEditor(this)) {}
  ~ExternalDraftEditor() override { SetDraftEditor(m_previous); }
  // A copy would put the previous editor back a second time when it is destroyed, so copying is
  // ruled out.
  ExternalDraftEditor(const ExternalDraftEditor&) = delete;
  ExternalDraftEditor& operator=(const ExternalDraftEditor&) = delete;
  // Reports a failure because the send dialog should hand over a draft that is not listed yet,
  // which goes through EditNewDraft.
  void EditDraft(std::u16string_view, CSendMailToDoItem&, bool) override { ADD_FAILURE() << "listed draft"; }
  // Passes the ownership of the mail on to the list of edited texts, which holds it until the
  // first save. That is why the dialog has no placed mail to show afterwards.
  bool EditNewDraft(std::u16string_view text, std::unique_ptr<CSendMailToDoItem>& item) override {
    return m_list.StartEditingNew(text, std::move(item));
  }

 private:
  CEditingTextDataList& m_list;
  DraftEditor* m_previous;
};

TEST(SendMailDialogTest, WithTheExternalEditorTheFirstSaveThereReservesTheMail) {
  SendDialogFixture f;
  f.settings.UseExternalEditor = 1;
  f.settings.StxFileCharSet = 0;
  test::TempDir scripts;
  const std::filesystem::path editor = scripts.Path() / "edit.sh";
  // Keeps what it was given, saves one line more, then says it is done.
  test::WriteFileBytes(editor,
                       "#!/bin/sh\ncp \"$1\" \"$1.seen\"\nprintf 'added\\r\\n' >> \"$1\"\n"
                       "touch \"$1.done\"\n");
  ::chmod(editor.c_str(), 0700);
  // Stands in for the question about the run kind and counts how often it is put. The count is
  // checked after the save is noticed.
  test::ComposeDocKindChooser chooser;
  ReservationServices reservation{f.container, f.saves, chooser, true, {}, {}};
  // The editor's path and the charset come from a function, so they are worked out when the list
  // asks for them and not when it is built.
  CEditingTextDataList external(
      reservation,
      [&] { return ExternalEditorSettings{Utf8ToUtf16(editor.string()), f.settings.StxFileCharSet}; }, f.prompt);
  // Declared after the list, so it is destroyed first and the previous editor is back in place
  // before the list goes away.
  ExternalDraftEditor installed(external);

  CMailHeaderInfo header;
  header.to = {SendTestAddress(u"花子", u"hanako@example.jp")};
  header.subject = u"外部";
  CSendMailDialog dialog(f.Context());
  dialog.SetHeader(header, 1);
  dialog.SetBodyText(u"本文\r\n");
  dialog.hooks.clock = [] { return kSendTestTime; };
  dialog.hooks.runWizard = WizardTyping(u"", u"> ");
  ASSERT_TRUE(dialog.Prepare());
  dialog.accept();
  // Nothing is listed before the editor has saved.
  EXPECT_EQ(dialog.Placed(), nullptr);
  EXPECT_EQ(f.Listed(), 0u);
  EXPECT_EQ(f.listChanges, 0);
  EXPECT_EQ(external.Size(), 1u);
  std::filesystem::path draft;
  // The draft's name is not known here, so it is found by its ending. The script's own files end
  // in .STX.seen and .STX.done and therefore do not match.
  for (const std::string& name : UploadEntries(f)) {
    if (name.ends_with(".STX")) draft = f.env.Upload() / name;
  }
  ASSERT_FALSE(draft.empty());
  // The script runs on its own while the test goes on. It creates .done last, so once that exists
  // both the copy and the added line are complete. The limit of 30 seconds lets a script that
  // never starts fail the test and not hang it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(draft.string() + ".done") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(std::filesystem::exists(draft.string() + ".done"));
  // The editor was given the draft in Shift_JIS, without a mark.
  EXPECT_EQ(test::ReadFileBytes(draft.string() + ".seen"),
            Utf16ToCp932(u"To: \"花子\" <hanako@example.jp>\r\nSubject: 外部\r\n" + kFromLine + u"\r\n本文\r\n"));

  // The test makes the check itself. It finds the draft changed, asks for the run kind once and
  // moves the mail over: the editing list goes from one entry to none and the to-do list from none
  // to one.
  external.CheckEdited();
  EXPECT_EQ(chooser.asked, 1);
  EXPECT_EQ(external.Size(), 0u);
  ASSERT_EQ(f.Listed(), 1u);
  // The handle is kept to the end of the test because item refers into the list it gives access
  // to.
  CToDoListHandle handle(f.container);
  const CToDoItem& item = *LockToDoList(handle).At(0);
  EXPECT_EQ(item.Stat & CToDoItem::kEditing, 0u);
  EXPECT_EQ(item.Pend, CToDoItem::kNextAccess);
  EXPECT_TRUE(item.IsRunnable());
}

TEST(SendMailDialogTest, ANewMailWithoutPresetAsksBeforeGoingOnEmpty) {
  SendDialogFixture f;
  CSendMailDialog dialog(f.Context());
  // No account has the id 0, and the draft is written from the first account all the same, as its
  // From: line shows.
  dialog.SetHeader(CMailHeaderInfo{}, 0);
  dialog.SetBodyText(u"本文\r\n");
  dialog.hooks.clock = [] { return kSendTestTime; };
  dialog.hooks.runWizard = WizardTyping(u"", u"> ");
  ASSERT_TRUE(dialog.Prepare());
  EXPECT_EQ(SendChild<QComboBox>(dialog, "action")->count(), 1);
  EXPECT_TRUE(SendChild<QLineEdit>(dialog, "title")->text().isEmpty());
  // There is no mail to quote, so the choice of a quote is off.
  EXPECT_FALSE(SendChild<QRadioButton>(dialog, "quoteWhole")->isEnabled());
  // The answers are queued before accept(), which asks while it runs. The first goes to the
  // missing title and the second to the missing recipients, in the order the history confirms.
  f.prompt.Answer(true);
  f.prompt.Answer(true);
  dialog.accept();
  ASSERT_NE(dialog.Placed(), nullptr);
  ASSERT_EQ(f.prompt.History().size(), 2u);
  EXPECT_EQ(f.prompt.History()[0].text, u"タイトルが指定されていません。タイトルなしで送りますか？");
  EXPECT_EQ(f.prompt.History()[1].text, u"宛先が指定されていません。宛先なしのまま先に進みますか？");
  // The two gaps are written differently: an empty title still gives a Subject: line, while empty
  // recipients give no To: line at all.
  EXPECT_EQ(ReadDraftText(dialog.Placed()->fullPath).value_or(u"?"), u"Subject: \r\n" + kFromLine + u"\r\n本文\r\n");
  EXPECT_EQ(dialog.Placed()->Atcl, 0u);
}

TEST(SendMailDialogTest, TheSenderFieldDecidesTheFromLine) {
  struct Case {
    const char* name;
    std::u16string field;
    std::u16string fromLine;
  };
  // A name alone is completed with the account's address, and an address alone stays without a
  // name. An empty field also takes the account's address, but not its stored name. Without a name
  // two blanks follow the colon, as the name's place is left empty.
  const Case cases[] = {
      {"name and address", u"Taro <taro@other.jp>", u"From: \"Taro\" <taro@other.jp>\r\n"},
      {"plain name", u"タロウ", u"From: \"タロウ\" <me@example.jp>\r\n"},
      {"address alone", u"<solo@other.jp>", u"From:  <solo@other.jp>\r\n"},
      {"empty", u"", u"From:  <me@example.jp>\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendDialogFixture f;
    CMailHeaderInfo header;
    header.to = {SendTestAddress(u"", u"a@example.jp")};
    header.subject = u"s";
    CSendMailDialog dialog(f.Context());
    dialog.SetHeader(header, 1);
    dialog.hooks.runWizard = WizardTyping(u"", u"> ");
    ASSERT_TRUE(dialog.Prepare());
    SendChild<QComboBox>(dialog, "sender")->setEditText(ToQString(c.field));
    dialog.accept();
    ASSERT_NE(dialog.Placed(), nullptr);
    EXPECT_EQ(ReadDraftText(dialog.Placed()->fullPath).value_or(u"?"),
              u"To:  <a@example.jp>\r\nSubject: s\r\n" + c.fromLine + u"\r\n");
    // The account remembers the name it sent with.
    EXPECT_EQ(f.accounts.FindById(1)->Handle, c.field);
  }
}

TEST(SendMailDialogTest, ChecksStopWithTheirMessageAndFocus) {
  // Each case spoils one thing in a mail that would otherwise pass. answers holds the replies to
  // the yes/no questions on the way, and stays empty where the check only shows a message.
  struct Case {
    const char* name;
    std::function<void(QWidget&)> edit;
    bool noAccounts;
    std::vector<bool> answers;
    CSendMailDialog::Field focus;
    std::u16string messageStart;
  };
  const Case cases[] = {
      {"no account", [](QWidget&) {}, true, {}, CSendMailDialog::kAccount,
       u"どのアカウントから送るかを選択してください。"},
      {"unbalanced To", [](QWidget& d) { SendChild<QPlainTextEdit>(d, "to")->setPlainText(QStringLiteral("\"Ann <a@x.jp")); },
       false, {}, CSendMailDialog::kTo, u"To: 指定が間違っています。\r\n"},
      {"bad Cc on line 2",
       [](QWidget& d) { SendChild<QPlainTextEdit>(d, "cc")->setPlainText(QStringLiteral("b@x.jp\n<c@x.jp")); }, false,
       {}, CSendMailDialog::kCc, u"Cc: 指定が間違っています。\r\n"},
      {"bad Reply-To", [](QWidget& d) { SendChild<QComboBox>(d, "replyTo")->setEditText(QStringLiteral("<r@x.jp")); },
       false, {}, CSendMailDialog::kReplyTo, u"Reply-To: の形式が間違っています。\r\n"},
      {"no title, answered no", [](QWidget& d) { SendChild<QLineEdit>(d, "title")->clear(); }, false, {false},
       CSendMailDialog::kTitle, u"タイトルが指定されていません。"},
      {"no recipients, answered no", [](QWidget& d) { SendChild<QPlainTextEdit>(d, "to")->clear(); }, false, {false},
       CSendMailDialog::kTo, u"宛先が指定されていません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendDialogFixture f;
    // The accounts have to go before the context is built and the dialog is prepared, so that the
    // dialog never has one to select.
    if (c.noAccounts) f.accounts.Accounts.clear();
    CMailHeaderInfo header;
    header.to = {SendTestAddress(u"", u"a@example.jp")};
    header.subject = u"s";
    CSendMailDialog dialog(f.Context());
    dialog.SetHeader(header, 0);
    bool wizardRan = false;
    // The hook only notes that step 2 was reached. Returning Rejected makes sure that a mail
    // slipping past the checks is still not reserved.
    dialog.hooks.runWizard = [&wizardRan](CMailWizardDialog&) {
      wizardRan = true;
      return static_cast<int>(QDialog::Rejected);
    };
    ASSERT_TRUE(dialog.Prepare());
    c.edit(dialog);
    for (bool answer : c.answers) f.prompt.Answer(answer);
    dialog.accept();
    EXPECT_FALSE(wizardRan);
    EXPECT_EQ(dialog.Placed(), nullptr);
    // The focus goes to the field at fault, so the user can correct it at once. For a question
    // answered no, it is the field that was left empty.
    EXPECT_EQ(dialog.FocusedField(), c.focus);
    // back() on an empty history would be undefined, so the test has to stop here if no message
    // came.
    ASSERT_FALSE(f.prompt.History().empty());
    // Only the start is compared, which leaves room for the details that follow the fixed sentence
    // in some messages.
    EXPECT_TRUE(f.prompt.History().back().text.starts_with(c.messageStart));
    EXPECT_EQ(f.Listed(), 0u);
  }
}

TEST(SendMailDialogTest, BackFromStepTwoStaysAndCancelEndsWithoutAReservation) {
  SendDialogFixture f;
  ReplySource source = ReceivedMailSource();
  source.action = ReplyAction::reply;
  CSendMailDialog dialog(f.Context());
  dialog.SetReplySource(source);
  // The hook captures this by reference, so the same hook answers with back the first time and
  // with cancel after the change below.
  int step2 = CMailWizardDialog::kBack;
  dialog.hooks.runWizard = [&step2](CMailWizardDialog& wizard) {
    // Something is typed in step 2 so that there would be a choice to store. The missing
    // UPHEADER.DAB0 below shows that going back does not store it.
    SendChild<QLineEdit>(wizard, "quote")->setText(QStringLiteral("# "));
    return step2;
  };
  ASSERT_TRUE(dialog.Prepare());
  dialog.accept();
  EXPECT_EQ(dialog.Placed(), nullptr);
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_FALSE(std::filesystem::exists(f.env.Data() / "UPHEADER.DAB0"));
  step2 = QDialog::Rejected;
  dialog.accept();
  EXPECT_EQ(dialog.Placed(), nullptr);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(f.Listed(), 0u);
}

// A stored mail with a named PDF, for the forward tests of the dialog.
struct ForwardedMailLog {
  std::filesystem::path path;
  ForwardSource source;
  ForwardedMailLog(const std::filesystem::path& folder, const std::string& body = "body")
      : path(folder / "room.txt") {
    // These lines stand before the mail in the log and are not part of it. internalHeaderLength
    // tells a reader how much to pass over.
    const std::string internal = "My-Account: me@example.jp\r\n";
    // A multipart/mixed mail of two parts: a UTF-8 text, which is the body argument, and a PDF
    // named r.pdf. Its subject differs from the one in ReceivedMailSource, which shows where a
    // title was taken from.
    const std::string mail =
        "From: =?UTF-8?B?6Iqx5a2Q?= <hanako@example.jp>\r\nSubject: report\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
        "Content-Type: text/plain; charset=utf-8\r\n\r\n" + body + "\r\n"
        "--b\r\nContent-Type: application/pdf; name=\"r.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
        "JVBERg==\r\n--b--\r\n";
    // The two leading bytes put the entry at offset 2 and not at the start of the file, so code
    // that ignores the offset reads the wrong bytes.
    test::WriteFileBytes(path, "xx" + internal + mail);
    source.logPath = path;
    source.offset = 2;
    source.internalHeaderLength = static_cast<uint16_t>(internal.size());
    // The length covers the internal lines and the mail, but not the two bytes before the entry.
    source.length = static_cast<uint32_t>(internal.size() + mail.size());
    source.valid = true;
    source.fromName = u"花子";
    source.fromAddress = u"hanako@example.jp";
  }
};

TEST(SendMailDialogTest, ForwardInBothModes) {
  struct Case {
    const char* name;
    int32_t method;
    std::u16string body;
    std::vector<std::string> files;
  };
  // The first file of each case is the one attached. The second must exist in the draft's folder
  // but is not in Attach. In the whole-mail mode the body is empty, because the mail travels as
  // the .eml.
  const Case cases[] = {
      // The mail itself is quoted (the chosen header lines, its text), not
      // the text the reply would quote.
      {"parts", 0,
       u"--- 花子 さんから ---\r\n>> From: 花子 <hanako@example.jp>\r\n>> Subject: report\r\n>> \r\n>> body\r\n"
       u"--- ここまで ---\r\n",
       {"1$.pdf", "1_.dat"}},
      {"whole mail", 1, u"", {"1$.eml", "1_.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendDialogFixture f;
    f.settings.FwdMethod = c.method;
    f.settings.FwdStartLine = u"--- %N さんから ---";
    f.settings.FwdEndLine = u"--- ここまで ---";
    f.settings.FwdLeader = u">> ";
    ForwardedMailLog log(f.env.Data());
    ReplySource source = ReceivedMailSource();
    source.action = ReplyAction::forward;
    // Replaces the names-only forward source with the one that points at the log file, so the
    // dialog has real bytes to take the text and parts from.
    source.forward = log.source;
    // This text differs from the one in the log on purpose: a draft that quoted it would not match
    // the expected body.
    source.quoteText = u"本文\r\n";
    source.decoder = std::make_unique<CSuperMailDecoder>();
    CSendMailDialog dialog(f.Context());
    dialog.SetReplySource(source);
    dialog.hooks.runWizard = WizardTyping(u"", u"> ");
    ASSERT_TRUE(dialog.Prepare());
    // The title is built from the source's forward header, and not from the subject "report" of
    // the mail in the log.
    EXPECT_EQ(SendChild<QLineEdit>(dialog, "title")->text(), QStringLiteral("Fw: 会議の件"));
    EXPECT_TRUE(SendChild<QPlainTextEdit>(dialog, "to")->toPlainText().isEmpty());
    SendChild<QPlainTextEdit>(dialog, "to")->setPlainText(QStringLiteral("friend@example.jp"));
    dialog.accept();
    ASSERT_NE(dialog.Placed(), nullptr);
    const CSendMailToDoItem& item = *dialog.Placed();
    EXPECT_EQ(ReadDraftText(item.fullPath).value_or(u"?"),
              u"To:  <friend@example.jp>\r\nSubject: Fw: 会議の件\r\n" + kFromLine + u"\r\n" + c.body);
    // A forward answers nobody, so unlike a reply its reservation points at no article and carries
    // no id.
    EXPECT_EQ(item.Atcl, 0u);
    EXPECT_TRUE(item.InReplyTo.empty());
    // The forwarded files lie beside the draft, in a folder with the draft's name less its
    // extension: X.STX goes with the folder X.
    const std::filesystem::path folder = item.fullPath.parent_path() / item.fullPath.stem();
    ASSERT_EQ(item.Attach.size(), 1u);
    EXPECT_EQ(std::filesystem::path(item.Attach[0]), folder / c.files[0]);
    for (const std::string& file : c.files) EXPECT_TRUE(std::filesystem::exists(folder / file)) << file;
  }
}

// 添付 during 転送 edits the forwarded parts, written to disk then: a file
// added there and a part removed are what OK takes.
TEST(SendMailDialogTest, TheAttachDialogOfAForwardEditsTheForwardedParts) {
  for (const bool removePart : {false, true}) {
    SCOPED_TRACE(removePart ? "part removed" : "file added");
    SendDialogFixture f;
    ForwardedMailLog log(f.env.Data());
    const std::filesystem::path extra = f.env.Data() / "extra.txt";
    test::WriteFileBytes(extra, "extra\r\n");
    ReplySource source = ReceivedMailSource();
    source.action = ReplyAction::forward;
    source.forward = log.source;
    source.decoder = std::make_unique<CSuperMailDecoder>();
    CSendMailDialog dialog(f.Context());
    dialog.SetReplySource(source);
    dialog.hooks.runWizard = WizardTyping(u"", u"> ");
    ASSERT_TRUE(dialog.Prepare());
    std::vector<std::u16string> listed;
    // Registered before the click, because the click opens a modal dialog and does not return
    // until that is closed. The steps inside run while it is open, and its accept() lets the click
    // return.
    test::WhenModalAppears([&](QWidget* modal) {
      auto* attach = dynamic_cast<CAttachFilesDialog*>(modal);
      ASSERT_NE(attach, nullptr);
      // Noted before anything is changed, so it holds just the parts the forward itself supplied.
      // The expected attachments are built from it.
      listed = attach->Choice().files;
      if (removePart) {
        attach->findChild<QListWidget*>(QStringLiteral("files"))->item(0)->setSelected(true);
        attach->OnRemove();
      } else {
        // The replaced picker returns the extra file straight away, so no second dialog opens on
        // top of this one.
        attach->pickFiles = [&](bool, const QString&) { return QStringList{ToQString(extra.u16string())}; };
        attach->OnAdd(false);
      }
      attach->accept();
    });
    SendChild<QPushButton>(dialog, "attach")->click();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(std::filesystem::path(listed[0]).filename(), "1$.pdf");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(listed[0])));
    SendChild<QPlainTextEdit>(dialog, "to")->setPlainText(QStringLiteral("friend@example.jp"));
    dialog.accept();
    ASSERT_NE(dialog.Placed(), nullptr);
    // An added file comes after the forwarded part. With the only part removed the mail has no
    // attachment, and OK must not put the part back.
    const std::vector<std::u16string> expected =
        removePart ? std::vector<std::u16string>{} : std::vector<std::u16string>{listed[0], extra.u16string()};
    EXPECT_EQ(dialog.Placed()->Attach, expected);
  }
}

// The quoted lines of a reply and of a forward are re-wrapped to 79 columns
// with the quote mark when their setting asks for it, and kept otherwise.
TEST(SendMailDialogTest, QuotesAreRewrappedWhenTheirSettingAsks) {
  // 50 wide characters: 100 columns.
  std::u16string longLine;
  for (int i = 0; i < 50; ++i) longLine += u'あ';
  struct Case {
    const char* name;
    ReplyAction action;
    int32_t wrapReply;    // WrapIncludeLines
    int32_t wrapForward;  // FwdWrapLine
    bool wrapped;
  };
  // Each case sets the two settings to opposite values, so a reply that followed the forward's
  // setting, or the reverse, would come out wrong.
  const Case cases[] = {
      {"reply, wrapped", ReplyAction::reply, 1, 0, true},
      {"reply, kept", ReplyAction::reply, 0, 1, false},
      {"forward, wrapped", ReplyAction::forward, 0, 1, true},
      {"forward, kept", ReplyAction::forward, 1, 0, false},
  };
  // The context takes only a pointer to the rewrapper, so it and its settings are declared outside
  // the loop and outlive each dialog that uses them.
  const EditorSettings editorSettings = EditorSettings::Defaults();
  const EditorQuoteRewrapper rewrapper(editorSettings);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendDialogFixture f;
    f.settings.WrapIncludeLines = c.wrapReply;
    f.settings.FwdWrapLine = c.wrapForward;
    // Without the header lines and the start and end lines, the forward's body is the quoted text
    // alone. With the same mark "> " as well, one check serves both replies and forwards.
    f.settings.FwdMailHeader = 0;
    f.settings.FwdLeader = u"> ";
    f.settings.FwdStartLine.clear();
    f.settings.FwdEndLine.clear();
    // The text part declares utf-8, so the line has to be stored in that encoding to come back
    // unchanged.
    ForwardedMailLog log(f.env.Data(), Utf16ToUtf8(longLine));
    ReplySource source = ReceivedMailSource();
    source.action = c.action;
    source.quoteText = longLine + u"\r\n";
    source.forward = log.source;
    source.decoder = std::make_unique<CSuperMailDecoder>();
    SendDialogContext context = f.Context();
    context.rewrapper = &rewrapper;
    CSendMailDialog dialog(context);
    dialog.SetReplySource(source);
    dialog.hooks.runWizard = WizardTyping(u"", u"> ");
    ASSERT_TRUE(dialog.Prepare());
    SendChild<QRadioButton>(dialog, "quoteWhole")->setChecked(true);
    SendChild<QPlainTextEdit>(dialog, "to")->setPlainText(QStringLiteral("friend@example.jp"));
    dialog.accept();
    ASSERT_NE(dialog.Placed(), nullptr);
    const std::u16string draft = ReadDraftText(dialog.Placed()->fullPath).value_or(u"?");
    // The first blank line ends the headers. Adding 4 steps over its two line breaks to the first
    // character of the body.
    const std::u16string body = draft.substr(draft.find(u"\r\n\r\n") + 4);
    std::u16string joined;
    size_t lines = 0;
    // Takes the body line by line. Each one must end in a line break and start with the mark, also
    // those that the wrapping created.
    for (size_t at = 0; at < body.size();) {
      const size_t end = body.find(u"\r\n", at);
      ASSERT_NE(end, std::u16string::npos);
      const std::u16string_view line = std::u16string_view(body).substr(at, end - at);
      ASSERT_TRUE(line.starts_with(u"> ")) << Utf16ToUtf8(body);
      // A wrapped line may fill 79 columns, mark included. An unwrapped one has 2 for the mark and
      // 100 for the text, 102 in all, well under 200.
      EXPECT_LT(MeasureTextColumns(line), c.wrapped ? 80 : 200);
      joined += line.substr(2);
      ++lines;
      at = end + 2;
    }
    // With the marks taken off, the pieces must give the original line again, so the wrapping may
    // neither lose nor add a character.
    EXPECT_EQ(joined, longLine);
    // Beside the two-column mark at most 38 wide characters fit into 79 columns, so 50 of them
    // need exactly two lines.
    EXPECT_EQ(lines, c.wrapped ? 2u : 1u);
  }
}

TEST(SendMailDialogTest, BothStepsOfferHelpOnlyWhileSomethingListens) {
  SendDialogFixture f;
  CSendMailDialog send(f.Context());
  CMailWizardDialog wizard;
  int asked = 0;
  // listen connects the help signal of that step's dialog. It is put off until the test has seen
  // the button without a listener.
  struct Step {
    QDialog* dialog;
    int helpId;
    std::function<void()> listen;
  };
  const Step steps[] = {
      {&send, CSendMailDialog::kHelpId,
       [&] { QObject::connect(&send, &CSendMailDialog::helpRequested, [&asked] { ++asked; }); }},
      {&wizard, CMailWizardDialog::kHelpId,
       [&] { QObject::connect(&wizard, &CMailWizardDialog::helpRequested, [&asked] { ++asked; }); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.dialog->windowTitle().toStdString());
    QPushButton* help = step.dialog->findChild<QPushButton*>(QString::number(step.helpId));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), QStringLiteral("ﾍﾙﾌﾟ"));
    step.dialog->show();
    ASSERT_TRUE(test::WaitUntil([&] { return step.dialog->isVisible(); }));
    EXPECT_FALSE(help->isEnabled()) << "nothing answers it";
    // The dialog is hidden and shown again around the connection, so the test does not depend on
    // the button following a connection made while it is visible.
    step.dialog->hide();
    step.listen();
    // Both steps share this counter, so it starts from zero for each one.
    asked = 0;
    step.dialog->show();
    ASSERT_TRUE(test::WaitUntil([&] { return step.dialog->isVisible(); }));
    ASSERT_TRUE(help->isEnabled());
    help->click();
    EXPECT_EQ(asked, 1);
    // Asking for help must leave the dialog open, so the user can go on with the mail.
    EXPECT_TRUE(step.dialog->isVisible());
    step.dialog->hide();
  }
}

// A received mail whose forward would alter it (an HTML alternative), as
// the source of an action.
ReplySource DistortedForwardSource(ForwardedMailLog& log, ReplyAction action) {
  // Rewrites the log file itself, and with it the caller's ForwardedMailLog. log has to live as
  // long as the source that is returned, which points at its file.
  std::string bytes = test::ReadFileBytes(log.path);
  const std::string html =
      "Content-Type: multipart/alternative; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nx\r\n"
      "--b\r\nContent-Type: text/html\r\n\r\n<p>x</p>\r\n--b--\r\n";
  // Everything from the mail's content type to the end is replaced, PDF included. The bytes before
  // it stay, so the offset and the internal header length remain right.
  bytes.replace(bytes.find("Content-Type: multipart/mixed"), std::string::npos, html);
  test::WriteFileBytes(log.path, bytes);
  // Only the length changes: the new file size less the two bytes that stand before the entry.
  log.source.length = static_cast<uint32_t>(bytes.size() - 2);
  ReplySource source = ReceivedMailSource();
  source.action = action;
  source.forward = log.source;
  source.decoder = std::make_unique<CSuperMailDecoder>();
  return source;
}

TEST(SendMailDialogTest, TheDistortionQuestionCanSwitchToTheWholeMailOrCancel) {
  struct Case {
    const char* name;
    int answer;
    bool prepared;
    size_t actions;
  };
  // Answer 6 lets the dialog open, while answer 2 makes Prepare() fail, so a forward that starts
  // with this question can still be called off.
  const Case cases[] = {{"nested mail", 6, true, 4}, {"cancel at opening", 2, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendDialogFixture f;
    f.settings.FwdDistortionWarning = 1;
    ForwardedMailLog log(f.env.Data());
    ReplySource source = DistortedForwardSource(log, ReplyAction::forward);
    CSendMailDialog dialog(f.Context());
    dialog.SetReplySource(source);
    std::u16string asked;
    // Takes the place of the message box. Keeping its text shows below that the question was
    // really put, which the result of Prepare() alone would not prove.
    dialog.hooks.askDistortion = [&](const std::u16string& text) {
      asked = text;
      return c.answer;
    };
    EXPECT_EQ(dialog.Prepare(), c.prepared);
    EXPECT_FALSE(asked.empty());
  }
}

// The question cancelled after a switch from a reply: the selection goes
// back to the reply and what was typed meanwhile stays as typed.
TEST(SendMailDialogTest, ACancelledDistortionQuestionKeepsWhatWasTyped) {
  SendDialogFixture f;
  f.settings.FwdDistortionWarning = 1;
  ForwardedMailLog log(f.env.Data());
  ReplySource source = DistortedForwardSource(log, ReplyAction::reply);
  CSendMailDialog dialog(f.Context());
  dialog.SetReplySource(source);
  int asked = 0;
  dialog.hooks.askDistortion = [&](const std::u16string&) {
    ++asked;
    return 2;
  };
  ASSERT_TRUE(dialog.Prepare());
  auto* title = SendChild<QLineEdit>(dialog, "title");
  auto* to = SendChild<QPlainTextEdit>(dialog, "to");
  title->setText(QStringLiteral("打ち合わせの日程"));
  to->setPlainText(QStringLiteral("jiro@example.jp"));
  auto* action = SendChild<QComboBox>(dialog, "action");
  const int forward = static_cast<int>(ReplyAction::forward);
  action->setCurrentIndex(forward);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // test emits it to act as one.
  emit action->activated(forward);
  // A single question in all: none came while the dialog was prepared as a reply, and one came
  // with the switch to forward.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(action->currentIndex(), static_cast<int>(ReplyAction::reply));
  EXPECT_EQ(title->text(), QStringLiteral("打ち合わせの日程"));
  EXPECT_EQ(to->toPlainText(), QStringLiteral("jiro@example.jp"));
}

TEST(SendMailDialogTest, AReadyTextFileSplitsAtItsEndLines) {
  struct Case {
    const char* name;
    int split;
    std::vector<std::u16string> drafts;
  };
  // The file holds a blank line, a, a line with only a dot, and b. The blank line at the top is
  // dropped in each draft. Answer 1 divides at the dot and leaves it out, 0 keeps it as text, and
  // -1 reserves nothing.
  const Case cases[] = {
      {"split", 1, {u"a\r\n", u"b\r\n"}},
      {"not split", 0, {u"a\r\n.\r\nb\r\n"}},
      {"cancelled", -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendDialogFixture f;
    const std::filesystem::path file = f.env.Data() / "ready.txt";
    test::WriteFileBytes(file, "\r\na\r\n.\r\nb\r\n");
    CSendMailDialog dialog(f.Context());
    // The second account is asked for, so the check of Acnt shows that the reservations follow the
    // choice and do not fall back to the first.
    dialog.SetHeader(CMailHeaderInfo{}, 2);
    dialog.hooks.chooseTextFile = [file] { return std::optional<std::filesystem::path>(file); };
    dialog.hooks.askSplit = [&c] { return c.split; };
    ASSERT_TRUE(dialog.Prepare());
    dialog.OnTextFile();
    // The handle is taken only after OnTextFile() has done its own work on the list, and is kept
    // while the items are read.
    CToDoListHandle handle(f.container);
    const CToDoList& list = LockToDoList(handle);
    // The loop reads as many items as drafts are expected, so a wrong count has to stop the test
    // before it.
    ASSERT_EQ(list.Size(), c.drafts.size());
    for (size_t i = 0; i < c.drafts.size(); ++i) {
      const auto* item = static_cast<const CSendMailToDoItem*>(list.At(i));
      EXPECT_EQ(ReadDraftText(item->fullPath).value_or(u"?"), c.drafts[i]);
      EXPECT_EQ(item->Acnt, 2u);
      // A ready text needs no more editing, so its reservation is not held back the way a new
      // draft is.
      EXPECT_EQ(item->Stat & CToDoItem::kEditing, 0u);
    }
    // A cancelled split leaves the dialog unaccepted, while both other answers finish it without
    // going through step 2.
    EXPECT_EQ(dialog.result(), c.drafts.empty() ? 0 : QDialog::Accepted);
  }
}

// The upload's file dialog lists and takes a text file named without a dot.
TEST(SendMailDialogTest, TheTextFileDialogListsNamesWithoutADot) {
  SendDialogFixture f;
  test::TempDir dir;
  test::WriteFileBytes(dir / "memo", "a\r\n");
  test::WriteFileBytes(dir / "ready.txt", "a\r\n");
  CSendMailDialog dialog(f.Context());
  test::WhenModalAppears([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(files, nullptr);
    files->setDirectory(ToQString(dir.Path().u16string()));
    // A QFileDialog fills its list in the background, so the test waits until both names are there
    // before it answers.
    EXPECT_TRUE(test::WaitUntilListed(files, {QStringLiteral("memo"), QStringLiteral("ready.txt")}));
    test::AnswerFileDialog(modal, QStringLiteral("ファイルのアップロード"), dir.Path(), QStringLiteral("memo"));
  });
  // The hook is not replaced here, so this runs the real file dialog. It blocks until the handler
  // registered above has answered it.
  EXPECT_EQ(dialog.hooks.chooseTextFile(), std::optional(dir / "memo"));
}

TEST(SendMailDialogTest, AMailtoRequestPresetsOnlyToCcBccSubjectAndBody) {
  SendDialogFixture f;
  QtSendDialogs dialogs(f.Context(), [] { return nullptr; });
  MailtoDraft draft;
  // The field names come in mixed case and are matched without regard to it. The From entry must
  // have no effect: the sender checked below is still the account's own name.
  draft.headers = {{u"to", u"a@example.jp"},
                   {u"cc", u"Bob <b@example.jp>"},
                   {u"bcc", u"hidden@example.jp"},
                   {u"Subject", u"件名"},
                   {u"From", u"forged@example.jp"}};
  draft.body = u"こんにちは";
  bool shown = false;
  // Takes the place of running the dialog. The fields have to be checked in here, while the dialog
  // is there, and the 0 it returns counts as cancelled.
  dialogs.run = [&](CSendMailDialog& dialog) {
    shown = true;
    // Each recipient is written on a line of its own with a line break after it. One without a
    // name keeps the blank before the bracket.
    EXPECT_EQ(SendChild<QPlainTextEdit>(dialog, "to")->toPlainText(), QStringLiteral(" <a@example.jp>\n"));
    EXPECT_EQ(SendChild<QPlainTextEdit>(dialog, "cc")->toPlainText(), QStringLiteral("\"Bob\" <b@example.jp>\n"));
    EXPECT_EQ(SendChild<QPlainTextEdit>(dialog, "bcc")->toPlainText(), QStringLiteral(" <hidden@example.jp>\n"));
    EXPECT_EQ(SendChild<QLineEdit>(dialog, "title")->text(), QStringLiteral("件名"));
    EXPECT_EQ(SendChild<QComboBox>(dialog, "sender")->currentText(), QStringLiteral("山田 太郎"));
    return 0;
  };
  dialogs.OpenSendDialog(draft);
  // Without this check the test would pass even if no dialog had been made and none of the
  // expectations above had run.
  EXPECT_TRUE(shown);
  EXPECT_EQ(f.Listed(), 0u);
  // Cancelled: the name the dialog held leaves no empty draft behind.
  EXPECT_EQ(UploadEntries(f), std::vector<std::string>{});
}

// A request whose address does not parse opens no dialog: the address
// parser's message (with the field's line) is all the user sees.
TEST(SendMailDialogTest, AMailtoRequestWithAnAddressThatDoesNotParseOpensNoDialog) {
  SendDialogFixture f;
  // The parser's message is expected in this prompt and not in the fixture's, so it is this
  // history that is read below.
  test::ScriptedPrompt prompt;
  QtSendDialogs dialogs(f.Context(), [] { return nullptr; });
  MailtoDraft draft;
  // The bracket in cc is never closed. The good To before it must not be enough to open the
  // dialog.
  draft.headers = {{u"To", u"a@example.jp"}, {u"cc", u"Bob <b@example.jp"}, {u"subject", u"件名"}};
  bool shown = false;
  dialogs.run = [&](CSendMailDialog&) {
    shown = true;
    return 0;
  };
  dialogs.OpenSendDialog(draft);
  EXPECT_FALSE(shown);
  std::vector<ADDRESS_NAME> unused;
  std::u16string expected;
  // The expected text comes from the parser itself, called with the same address and line number
  // 2, as cc is the second field. The test thus follows any change of wording. What the user sees
  // lacks only the final line break.
  ASSERT_FALSE(ValidateAddressList(u"Bob <b@example.jp", unused, 2, &expected));
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text + u"\r\n", expected);
  EXPECT_NE(prompt.History()[0].text.find(u"2行目)"), std::u16string::npos);
  EXPECT_EQ(UploadEntries(f), std::vector<std::string>{});
}

// The control center's new mail: empty recipients and title, only the new
// mail among the actions, from the account asked for (the first one for an
// id no account has).
TEST(SendMailDialogTest, ANewMailFromTheControlCenterStartsEmptyOnTheAccountAskedFor) {
  struct Case {
    const char* name;
    uint32_t accountId;
    QString account;
  };
  const Case cases[] = {
      {"the second account", 2, QStringLiteral("second@example.jp")},
      {"no account asked for", 0, QStringLiteral("me@example.jp")},
      {"an account that is gone", 9, QStringLiteral("me@example.jp")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendDialogFixture f;
    QtSendDialogs dialogs(f.Context(), [] { return nullptr; });
    bool shown = false;
    dialogs.run = [&](CSendMailDialog& dialog) {
      shown = true;
      EXPECT_EQ(SendChild<QComboBox>(dialog, "action")->count(), 1);
      EXPECT_EQ(SendChild<QComboBox>(dialog, "account")->currentText(), c.account);
      EXPECT_TRUE(SendChild<QLineEdit>(dialog, "title")->text().isEmpty());
      EXPECT_TRUE(SendChild<QPlainTextEdit>(dialog, "to")->toPlainText().isEmpty());
      EXPECT_TRUE(SendChild<QPlainTextEdit>(dialog, "cc")->toPlainText().isEmpty());
      return 0;
    };
    dialogs.OpenNewMail(c.accountId);
    EXPECT_TRUE(shown);
    EXPECT_EQ(f.Listed(), 0u) << "nothing is reserved without the user";
    EXPECT_EQ(UploadEntries(f), std::vector<std::string>{});
  }
}

TEST(SendMailDialogTest, RecipientsArePickedFromTheAddressBookOntoLinesOfTheirOwn) {
  SendDialogFixture f;
  SendDialogContext context = f.Context();
  int picks = 0;
  // Stands in for the address book and returns two people, one of them without a name. The counter
  // shows whether the dialog asked at all.
  context.pickFromAddressBook = [&](std::vector<ADDRESS_NAME>& picked) {
    ++picks;
    picked = {SendTestAddress(u"Carol", u"carol@example.jp"), SendTestAddress(u"", u"dan@example.jp")};
    return true;
  };
  CMailHeaderInfo header;
  header.to = {SendTestAddress(u"", u"bob@example.jp")};
  CSendMailDialog dialog(context);
  {
    // The known names exist only within this block, so SetHeader has to look the name up itself.
    // Anything that waited until Prepare() would no longer find it.
    test::KnownWhosWhoNames names(std::map<std::u16string, std::u16string>{{u"bob@example.jp", u"Bob Kept"}});
    dialog.SetHeader(header, 1);
  }
  ASSERT_TRUE(dialog.Prepare());
  auto* to = SendChild<QPlainTextEdit>(dialog, "to");
  EXPECT_TRUE(to->toPlainText().contains(QStringLiteral("Bob Kept"))) << "the preset's names come from the list";
  to->setPlainText(to->toPlainText().trimmed());  // no line break at its end
  auto* pick = SendChild<QPushButton>(dialog, "pickTo");
  ASSERT_TRUE(pick->isEnabled());
  // The field now ends without a line break, so the dialog has to add one. Otherwise Carol would
  // land on Bob's line and fewer than three lines would be found.
  pick->click();
  EXPECT_EQ(picks, 1);
  const QStringList lines = to->toPlainText().split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << to->toPlainText().toStdString();
  EXPECT_TRUE(lines[0].contains(QStringLiteral("bob@example.jp")));
  EXPECT_TRUE(lines[1].contains(QStringLiteral("Carol")) && lines[1].contains(QStringLiteral("carol@example.jp")));
  EXPECT_TRUE(lines[2].contains(QStringLiteral("dan@example.jp")));
  // The pick belongs to the button's own field, and the others stay as they were.
  EXPECT_TRUE(SendChild<QPlainTextEdit>(dialog, "cc")->toPlainText().isEmpty());

  // Opened from the Rid'o Zed list itself, the buttons are off.
  CSendMailDialog fromList(context);
  fromList.DisableAddressBookButtons();
  ASSERT_TRUE(fromList.Prepare());
  EXPECT_FALSE(SendChild<QPushButton>(fromList, "pickCc")->isEnabled());
  // Called directly, past the disabled button, the method must still not open the address book.
  // The count stays at the one pick made before.
  fromList.OnSelectAddresses(CSendMailDialog::kCc);
  EXPECT_EQ(picks, 1);
}

}  // namespace
}  // namespace taruvo
