// The attached-files bar and the extract dialog over mails of the shared
// corpus, decoded by the store's own import and the title view: the bar's
// text, saving a part where the user chose (with the confirmation), opening
// an enclosed mail in a nested-mail window (which closes the dialog), a
// script refused by the shell-open gate with its kind named, the buttons
// by selection, and the icon list of the same mail going the same way.
#include "compose/ui/CAttachedFilesBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <filesystem>

#include "compose/ui/CExtractAttachedFilesDialog.h"
#include "foundation/ui/ShellOpen.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"
#include "tests/support/ReceivingRoomTest.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "ui/mailwindow/CTTitleDoc.h"
#include "ui/mailwindow/CTTitleView.h"
#include "ui/reading/CLowerView.h"
#include "ui/reading/CTBrowserFIListCtrl.h"
#include "ui/reading/ListedFileOpen.h"
#include "ui/reading/NestMailOpener.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// Queues two corpus mails, lets the title view decode them, and checks what the attachment
// controls do with the parts. A request travels from the bar's dialog or the icon list to the
// frame, which writes the part through the view or hands it to the open routine. The desktop
// opener, the nested-mail opener and the save question are replaced by recorders, so a test reads
// results from their lists. The fixture must queue the mails before it opens the document, and
// must show a mail before entries are taken, because entries describe the shown mail.
std::string BarMailQueued(int n, const std::string& mail) {
  std::string crlf;
  for (std::size_t i = 0; i < mail.size(); ++i) {
    // Gives a bare LF its CR and leaves an existing CR LF alone: "a\nb" becomes "a\r\nb", while
    // "a\r\nb" stays as it is. The test for i == 0 keeps a leading LF from reading before the
    // string.
    if (mail[i] == '\n' && (i == 0 || mail[i - 1] != '\r')) crlf += '\r';
    crlf += mail[i];
  }
  // The number keeps the two mails apart: 1 gives the UIDL B1 and the time 1700000001, 2 gives B2
  // and 1700000002.
  return "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: B" + std::to_string(n) +
         "\r\nTaruvo-Time: " + std::to_string(1700000000 + n) + "\r\n\r\n" + crlf;
}

// The mail window's side of the bar, as the program's frame does it: the
// attachment request writes through the title view, opening goes by the
// shown mail.
class BarTestFrame final : public AttachmentListFrame {
 public:
  explicit BarTestFrame(CTTitleView& view) : m_view(view) {}
  bool ExtractAttachment(uint32_t index, const fs::path& path, bool convert) override {
    // Recorded before the write is tried, so the list counts requests, including those whose write
    // fails.
    requests.push_back(path);
    return m_view.ExtractAttachment(index, path, convert).Succeeded();
  }
  void OpenAttachment(uint32_t index) override {
    for (const CTTitleView::ShownAttachment& file : m_view.Attachments()) {
      // The index is the attachment's own number, not its position in the list; a number the shown
      // mail lacks opens nothing.
      if (file.index != index) continue;
      // The origin is read from the view at the moment of opening, so it names the mail shown
      // then.
      const NestMailOrigin origin{m_view.ShownAccount(), 0, m_view.ShownArticleId()};
      (void)OpenListedFile(file.path, file.enclosedMail, 2, origin);
    }
  }
  std::vector<fs::path> requests;

 private:
  CTTitleView& m_view;
};

// Stands in as the nested-mail opener for as long as it lives and puts the previous one back when
// destroyed. Two of them must therefore end in the reverse order of their creation.
class BarNestOpener final : public NestMailOpener {
 public:
  BarNestOpener() : m_previous(SetNestMailOpener(this)) {}
  ~BarNestOpener() override { SetNestMailOpener(m_previous); }
  bool OpenNestedMail(const fs::path& part, int font, const NestMailOrigin& origin) override {
    // The content is copied during the call, so the checks do not depend on the part's file still
    // existing afterwards.
    bytes.push_back(test::ReadFileBytes(part));
    fonts.push_back(font);
    numbers.push_back(origin.number);
    return true;
  }
  std::vector<std::string> bytes;
  std::vector<int> fonts;
  std::vector<uint32_t> numbers;

 private:
  NestMailOpener* m_previous;
};

// Answers the save question from a list, front to back, and notes each name it was asked about. An
// empty list answers like a cancel.
class ScriptedExtractDialog final : public CExtractAttachedFilesDialog {
 public:
  using CExtractAttachedFilesDialog::CExtractAttachedFilesDialog;
  std::vector<std::optional<fs::path>> answers;
  std::vector<std::u16string> asked;

 protected:
  std::optional<fs::path> AskSavePath(const std::u16string& name, const fs::path&) override {
    asked.push_back(name);
    if (answers.empty()) return std::nullopt;
    // Copied before the erase, which would invalidate a reference to the front element.
    std::optional<fs::path> answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
};

class AttachedFilesBarTest : public test::ReceivingRoomTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base set-up returns from that function alone; the wrapper stops this
    // one too.
    ASSERT_NO_FATAL_FAILURE(ReceivingRoomTest::SetUp());
    const fs::path corpus = test::MailCorpusDir() / "attachment_emails";
    test::WriteFileBytes(m_dir / "NEW" / "0000000001.ne$",
                         BarMailQueued(1, test::ReadFileBytes(corpus / "attachment_message_rfc822.eml")));
    test::WriteFileBytes(m_dir / "NEW" / "0000000002.ne$",
                         BarMailQueued(2, test::ReadFileBytes(corpus / "attachment_content_disposition.eml")));
    ASSERT_TRUE(m_doc.OnOpenDocument(m_dir / m_room->GetIndexPath(), m_registry));
    m_view = std::make_unique<CTTitleView>(m_doc, nullptr, &m_lower, m_dir.Path());
    m_view->resize(600, 200);
    m_view->OnInitialUpdate();
    // Both queued mails must have become rows, since ShowMail searches these rows for the one a
    // test needs.
    ASSERT_EQ(m_view->RowCount(), 2);
    m_frame = std::make_unique<BarTestFrame>(*m_view);
    m_lower.FileList().SetFrame(m_frame.get());
    // Returning true reports the URL as opened while nothing is launched. The previous opener is
    // kept for TearDown.
    m_previousOpener = SetUrlOpener([this](const QUrl& url) {
      m_opened.push_back(url);
      return true;
    });
    fs::create_directories(m_out);
  }
  void TearDown() override {
    // The installed opener captures this fixture, so it is taken out before the fixture goes. The
    // frame is then dropped before the view it refers to.
    SetUrlOpener(std::move(m_previousOpener));
    m_frame.reset();
    m_view.reset();
    ReceivingRoomTest::TearDown();
  }
  // Shows the mail whose attachments include (or not) an enclosed mail.
  void ShowMail(bool withEnclosedMail) {
    // Shows row after row and stops at the first match, which leaves that mail shown for the
    // caller. When no row matches, FAIL returns from this helper alone, which is why callers wrap
    // it in ASSERT_NO_FATAL_FAILURE.
    for (int row = 0; row < m_view->RowCount(); ++row) {
      m_view->SelectRowAndShow(row, false);
      bool enclosed = false;
      for (const auto& file : m_view->Attachments()) enclosed = enclosed || file.enclosedMail;
      if (enclosed == withEnclosedMail) return;
    }
    FAIL() << "no such mail";
  }
  std::vector<AttachedFileEntry> Entries() const {
    std::vector<AttachedFileEntry> entries;
    for (const auto& file : m_view->Attachments()) {
      entries.push_back({file.index, file.path, file.enclosedMail, file.text});
    }
    return entries;
  }

  test::TempDir m_elsewhere;
  // Initialised from m_elsewhere, so it has to stay declared after it.
  fs::path m_out = m_elsewhere / "out";
  CTTitleDoc m_doc;
  CLowerView m_lower;
  std::unique_ptr<CTTitleView> m_view;
  std::unique_ptr<BarTestFrame> m_frame;
  UrlOpener m_previousOpener;
  std::vector<QUrl> m_opened;
};

TEST(AttachedFilesBarText, CountsAndNamesTheFiles) {
  struct Row {
    const char* name;
    std::vector<AttachedFileEntry> files;
    std::u16string_view text;
  };
  // Two blanks follow each name, the last one included, and no files give an empty text instead of
  // a count of 0.
  const Row rows[] = {
      {"none", {}, u""},
      {"three",
       {{0, "/w/a.txt", false, true}, {1, "/w/b.pdf", false, false}, {2, "/w/c.eml", true, false}},
       u"3 個の添付ファイルがあります。ここをダブルクリックすると取り出せます。\r\na.txt  b.pdf  c.eml  "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(AttachedFilesBarText(row.files), row.text);
    CAttachedFilesBar bar;
    bar.show();
    bar.SetFiles(row.files);
    EXPECT_EQ(bar.isVisible(), !row.files.empty());
    EXPECT_EQ(bar.CanExtract(), !row.files.empty());
  }
}

TEST_F(AttachedFilesBarTest, ShowsTheMailsFilesAndSavesThemWhereTheUserChose) {
  ASSERT_NO_FATAL_FAILURE(ShowMail(false));
  CAttachedFilesBar bar;
  bar.SetFrame(m_frame.get());
  bar.show();
  bar.SetFiles(Entries());
  ASSERT_EQ(bar.Files().size(), 1u);
  const std::u16string name = WideFromPath(bar.Files()[0].path.filename());
  // The widget's text has a plain LF where AttachedFilesBarText returns CR LF.
  EXPECT_EQ(bar.Text().toStdU16String(),
            u"1 個の添付ファイルがあります。ここをダブルクリックすると取り出せます。\n" + name + u"  ");
  EXPECT_TRUE(bar.isVisible());

  test::ScriptedPrompt prompt;
  ScriptedExtractDialog dialog(bar.Files(), m_frame.get());
  auto* list = dialog.findChild<QListWidget*>(QString::number(CExtractAttachedFilesDialog::kListId));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text().toStdU16String(), name);
  const auto button = [&dialog](int id) { return dialog.findChild<QPushButton*>(QString::number(id)); };
  EXPECT_FALSE(button(CExtractAttachedFilesDialog::kOpenId)->isEnabled()) << "nothing selected";
  list->item(0)->setSelected(true);
  EXPECT_TRUE(button(CExtractAttachedFilesDialog::kOpenId)->isEnabled());
  EXPECT_TRUE(button(CExtractAttachedFilesDialog::kSaveId)->isEnabled());
  EXPECT_FALSE(button(CExtractAttachedFilesDialog::kOpenConvertedId)->isEnabled()) << "a script is not text/plain";

  // The first save gets a path and the second a cancel, in that order.
  dialog.answers = {m_out / "saved.rb", std::nullopt};
  dialog.SaveSelected(false);
  EXPECT_EQ(test::ReadFileBytes(m_out / "saved.rb"), "puts \"Hello, world!\"\r\ngets\r\n");
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, WideFromPath(m_out / "saved.rb") + u" ファイルへ保存しました。");
  // Cancelled: nothing written, nothing confirmed.
  dialog.SaveSelected(false);
  EXPECT_EQ(prompt.History().size(), 1u);
  // The cancelled save asked for a name too, so the name stands here twice although one file was
  // written.
  EXPECT_EQ(dialog.asked, (std::vector<std::u16string>{name, name}));
}

TEST_F(AttachedFilesBarTest, RefusesTheScriptFromTheDialogAndFromTheIconList) {
  ASSERT_NO_FATAL_FAILURE(ShowMail(false));
  test::ScriptedPrompt prompt;
  CExtractAttachedFilesDialog dialog(Entries(), m_frame.get());
  dialog.findChild<QListWidget*>(QString::number(CExtractAttachedFilesDialog::kListId))->selectAll();
  dialog.OpenSelected(false);
  EXPECT_TRUE(m_opened.empty()) << "a script never reaches the desktop";
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_NE(prompt.History()[0].text.find(u"スクリプトのため、タルボからは開けないようになっています。"),
            std::u16string::npos)
      << Utf16ToUtf8(prompt.History()[0].text);
  EXPECT_EQ(m_frame->requests.size(), 1u) << "the part was written before it was judged";

  // The icon list of the same mail goes the same way, after its warning.
  MailWindowSettings saved = CurrentMailWindowSettings();
  // With the icon list's own warning off, the one prompt it adds is the refusal, taking the
  // history from 1 to 2.
  MailWindowSettings quiet = saved;
  quiet.fileOpenWarning = false;
  SetMailWindowSettings(quiet);
  CTBrowserFIListCtrl& icons = m_lower.FileList();
  ASSERT_EQ(icons.count(), 1);
  icons.selectAll();
  icons.Open(false);
  SetMailWindowSettings(saved);
  EXPECT_TRUE(m_opened.empty());
  EXPECT_EQ(prompt.History().size(), 2u);
  EXPECT_EQ(m_frame->requests.size(), 2u);
}

TEST_F(AttachedFilesBarTest, OpensTheEnclosedMailInANestedWindowAndCloses) {
  ASSERT_NO_FATAL_FAILURE(ShowMail(true));
  BarNestOpener nests;
  std::vector<AttachedFileEntry> entries = Entries();
  ASSERT_FALSE(entries.empty());
  CExtractAttachedFilesDialog dialog(entries, m_frame.get());
  dialog.show();
  auto* list = dialog.findChild<QListWidget*>(QString::number(CExtractAttachedFilesDialog::kListId));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // List rows follow the order of the entries, so the entry's position selects its row.
    if (entries[i].messagePart) list->item(static_cast<int>(i))->setSelected(true);
  }
  dialog.OpenSelected(false);
  ASSERT_EQ(nests.bytes.size(), 1u);
  EXPECT_NE(nests.bytes[0].find("Subject: Another PDF"), std::string::npos);
  EXPECT_EQ(nests.numbers[0], m_view->ShownArticleId());
  EXPECT_FALSE(dialog.isVisible()) << "the dialog closed after opening a nested mail";
  // Rejected is also the result of a dialog that was never closed, so the visibility check above
  // is what proves the closing.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace taruvo
