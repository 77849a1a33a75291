// Writing an attached file of the shown mail where the user chose, over a
// data folder filled by the store's own import: the decoded bytes, a file
// the user alone can read and never executable, a replaced file whole or
// untouched; targets on the program's data (the room's log through a
// link, the data folder, LOG/), a FIFO and a missing part are refused and
// leave nothing. The icon list: file-type icons, the request to its
// window, focus and wheel to its owner.
#include "platform/outcome/Outcome.h"
#include "ui/attachments/AttachmentExtraction.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <filesystem>

#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/services/StoreClock.h"
#include "tests/support/ReceivingRoomTest.h"
#include "tests/support/TestPaths.h"
#include "ui/mailwindow/CTTitleView.h"
#include "ui/output/OutputTarget.h"
#include "ui/reading/CLowerView.h"
#include "ui/reading/CTBrowserFIListCtrl.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// A mail with three attached files: text, a script with a hostile name
// and an enclosed mail.
constexpr char kExtractionMail[] =
    "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U1\r\nTaruvo-Time: 1700000001\r\n\r\n"
    "From: sender@example.com\r\nTo: me@example.com\r\nSubject: three files\r\n"
    "Message-ID: <files@example.com>\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
    "--b1\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nsee the files\r\n"
    "--b1\r\nContent-Type: text/plain; charset=us-ascii; name=\"report.txt\"\r\n"
    "Content-Disposition: attachment; filename=\"report.txt\"\r\n"
    "Content-Transfer-Encoding: base64\r\n\r\naGVsbG8sIHdvcmxkCg==\r\n"
    "--b1\r\nContent-Type: application/x-sh; name=\"../../run.sh\"\r\n"
    "Content-Disposition: attachment; filename=\"../../run.sh\"\r\n"
    "Content-Transfer-Encoding: base64\r\n\r\nIyEvYmluL3NoCmVjaG8gaGkK\r\n"
    "--b1\r\nContent-Type: message/rfc822\r\n\r\n"
    "From: inner@example.com\r\nSubject: inner\r\n\r\ninner body\r\n"
    "--b1--\r\n";

std::string ExtractionFileBytes(const fs::path& path) { return test::ReadFileBytes(path); }

// Uses lstat, so a link left at the path reports its own mode and not that of the file behind it.
// The mask keeps the set-id and sticky bits beside the permissions. A missing file gives 0, which
// fails a comparison with 0600 without a separate check.
mode_t ExtractionMode(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Puts one mail with three attached files into a room, opens it and selects it, so each test
// starts with the parts ready to extract and an empty folder, m_out, to write them to.
class AttachmentExtractionTest : public test::ReceivingRoomTest {
 protected:
  // The order matters: the base makes the data folder, room and registry, and the mail must lie in
  // NEW before the room is opened, or there is no row to select.
  void SetUp() override {
    // A fatal failure inside the base only returns from the base; the macro stops this method too,
    // before it uses a room that was not made.
    ASSERT_NO_FATAL_FAILURE(ReceivingRoomTest::SetUp());
    test::WriteFileBytes(m_dir / "NEW" / "0000000001.ne$", kExtractionMail);
    ASSERT_TRUE(m_doc.OnOpenDocument(m_dir / m_room->GetIndexPath(), m_registry));
    m_view = std::make_unique<CTTitleView>(m_doc, nullptr, &m_lower, m_dir.Path());
    m_view->resize(600, 200);
    m_view->OnInitialUpdate();
    ASSERT_EQ(m_view->RowCount(), 1);
    m_view->SelectRowAndShow(0, false);
    // Selecting the row fills this list. The opening text \"see the files\" is the mail's body and
    // is not counted, so index 0 is report.txt, 1 the script and 2 the enclosed mail.
    ASSERT_EQ(m_view->Attachments().size(), 3u);
    fs::create_directories(m_out);
  }
  // The view holds on to the document and works in the data folder, so it goes before the base
  // tears down; left to the member destructors it would go only afterwards.
  void TearDown() override {
    m_view.reset();
    ReceivingRoomTest::TearDown();
  }

  // A temporary folder apart from the data folder, so targets in it are not the program's own
  // data. It must stay declared above m_out, whose initializer reads it.
  test::TempDir m_elsewhere;
  fs::path m_out = m_elsewhere / "out";
  CTTitleDoc m_doc;
  CLowerView m_lower;
  std::unique_ptr<CTTitleView> m_view;
};

TEST_F(AttachmentExtractionTest, WritesTheDecodedPartPrivateAndNeverExecutable) {
  struct Row {
    const char* name;
    uint32_t index;
    const char* target;
    std::string bytes;
  };
  // The expected bytes are the decoded ones: the 20 base64 characters of report.txt, two of them
  // padding, give the 13 bytes of \"hello, world\" and its line feed.
  const Row rows[] = {
      {"text part", 0, "report.txt", "hello, world\n"},
      {"script part", 1, "run.sh", "#!/bin/sh\necho hi\n"},
      {"enclosed mail", 2, "inner.eml", "From: inner@example.com\r\nSubject: inner\r\n\r\ninner body"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path target = m_out / row.target;
    const Outcome written = m_view->ExtractAttachment(row.index, target, false);
    ASSERT_TRUE(written) << Utf16ToUtf8(written.Error().Message());
    // Compares only as many bytes as the row names, which leaves room for a line break after
    // \"inner body\". A file that is too short still fails.
    EXPECT_EQ(ExtractionFileBytes(target).substr(0, row.bytes.size()), row.bytes);
    // Read and write for the owner and nothing else; run.sh is the telling row, as a script gets
    // no execute bit either.
    EXPECT_EQ(ExtractionMode(target), 0600u);
  }
  // Nothing but the three files: no leftover of the writing beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_out), fs::directory_iterator()), 3);
  // The hostile name stayed a plain name in the work folder too.
  for (const CTTitleView::ShownAttachment& file : m_view->Attachments()) {
    // Had the name been joined as it came, the parent would read as the work folder followed by
    // \"/../..\" and differ.
    EXPECT_EQ(file.path.parent_path(), m_view->WorkFolder()) << file.path;
  }
}

// The old text has 52 bytes and the new one 13, so writing over it without cutting it off would
// leave a tail that the exact comparison catches.
TEST_F(AttachmentExtractionTest, ReplacesAChosenFileWhole) {
  const fs::path target = m_out / "report.txt";
  test::WriteFileBytes(target, "an older and much longer text that must go entirely\n");
  ASSERT_TRUE(m_view->ExtractAttachment(0, target, false));
  EXPECT_EQ(ExtractionFileBytes(target), "hello, world\n");
}

TEST_F(AttachmentExtractionTest, RefusesTheProgramsDataSpecialFilesAndMissingParts) {
  // GetLogBase has no extension; += appends to the file name itself, where / would have added a
  // folder level.
  fs::path log = m_dir / m_room->GetLogBase();
  log += ".DAT";
  ASSERT_TRUE(fs::exists(log)) << log;
  const std::string logBefore = ExtractionFileBytes(log);
  const fs::path linkToLog = m_out / "innocent.txt";
  // The link's own path lies outside the data folder, so the refusal has to come from where it
  // leads and not from how the path reads.
  fs::create_symlink(log, linkToLog);
  const fs::path fifo = m_out / "pipe";
  // An ordinary open of a FIFO for writing waits for a reader, and none comes here, so the refusal
  // must come before such an open or the test hangs.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Row {
    const char* name;
    uint32_t index;
    fs::path target;
    // Chooses which of the two error texts is expected. The FIFO counts as true although it is not
    // program data, because it is refused with the same text.
    bool refusedAsProgramData;
  };
  const Row rows[] = {
      {"a link to the room's log", 0, linkToLog, true},
      {"the room's log itself", 0, log, true},
      {"a new file under LOG/", 0, log.parent_path() / "dropped.txt", true},
      {"a FIFO", 0, fifo, true},
      {"a part that is not there", 7, m_out / "seven.bin", false},
      {"a folder that is not there", 0, m_out / "gone" / "report.txt", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome written = m_view->ExtractAttachment(row.index, row.target, false);
    ASSERT_FALSE(written);
    if (row.refusedAsProgramData) EXPECT_EQ(written.Error().text, kCannotOutputThere);
    else EXPECT_EQ(written.Error().text, kCannotExtractAttachment);
    // The person just chose the file: the message is told alone.
    EXPECT_EQ(written.Error().Message(), written.Error().text);
  }
  // Covers both ways to the log, by its own path and through the link.
  EXPECT_EQ(ExtractionFileBytes(log), logBefore);
  // A refusal has to come before the target is created, or an empty file would remain.
  EXPECT_FALSE(fs::exists(log.parent_path() / "dropped.txt"));
  // A new file beside the program's own, which it overwrites nothing of, is written.
  EXPECT_TRUE(m_view->ExtractAttachment(0, m_dir / "dropped.txt", false));
  EXPECT_EQ(ExtractionFileBytes(m_dir / "dropped.txt"), "hello, world\n");
  EXPECT_FALSE(fs::exists(m_out / "seven.bin"));
  // is_symlink looks at the link itself, so this also shows that no regular file was moved into
  // its place.
  EXPECT_TRUE(fs::is_symlink(linkToLog));
}

// With the setting on, an HTML name is decided by its charset: ISO-2022-JP gives 1 and utf-8 gives
// 0, even though the convert flag is set. With the setting off the same ISO-2022-JP page gives 2,
// as the flag does for a.txt. The upper-case row shows that the case of the extension does not
// matter.
TEST(AttachmentExtraction, ConversionFollowsTheSettingAndTheFlag) {
  struct Row {
    const char* name;
    const char* file;
    const char* charset;
    // The convert flag first, then the setting.
    AttachmentExtractOptions options;
    int conversion;
  };
  const Row rows[] = {
      {"plain, no flag", "a.txt", "", {false, false}, 0},
      {"convert flag", "a.txt", "iso-2022-jp", {true, false}, 2},
      {"JIS HTML with the setting", "page.HTML", "ISO-2022-JP", {true, true}, 1},
      {"other HTML with the setting", "page.htm", "utf-8", {true, true}, 0},
      {"JIS HTML without the setting", "page.html", "ISO-2022-JP", {true, false}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AFI info;
    info.charset = row.charset;
    EXPECT_EQ(ExtractConversionOf(row.file, info, row.options), row.conversion);
  }
}

// The window and the view the icon list talks to, recorded.
struct RecordedListSides final : AttachmentListFrame, AttachmentListOwner {
  // Writes nothing and always reports success, so the tests look at the requests and not at files.
  bool ExtractAttachment(uint32_t index, const fs::path& path, bool convert) override {
    extracts.push_back({index, path, convert});
    return true;
  }
  void OpenAttachment(uint32_t index) override { opened.push_back(index); }
  void NoteFileListFocus() override { ++focusNotes; }
  // Counts the turn before answering, so a turn handed back to the list is counted too.
  bool FileListWheel(QWheelEvent*) override {
    ++wheels;
    return takeWheel;
  }
  struct Extract {
    uint32_t index;
    fs::path path;
    bool convert;
  };
  std::vector<Extract> extracts;
  std::vector<uint32_t> opened;
  int focusNotes = 0;
  int wheels = 0;
  bool takeWheel = false;
};

// Answers the save question from a field, so SaveAs runs without a dialog that would wait for a
// user.
class ScriptedSaveList final : public CTBrowserFIListCtrl {
 public:
  using CTBrowserFIListCtrl::CTBrowserFIListCtrl;
  // Empty stands for a cancelled dialog.
  std::optional<fs::path> answer;
  QString asked;

 protected:
  std::optional<fs::path> AskSavePath(const std::u16string& suggested, const fs::path&) override {
    asked = QString::fromStdU16String(suggested);
    return answer;
  }
};

TEST(AttachedFileIconList, ShowsTypeIconsAndHandsRequestsToItsWindow) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "picture.png", std::string("\x89PNG\r\n\x1a\n", 8));
  test::WriteFileBytes(dir / "notes.txt", "notes\n");
  test::WriteFileBytes(dir / "メール1", "From: a@example.com\r\n\r\nx\r\n");
  RecordedListSides sides;
  ScriptedSaveList list(&sides);
  list.AddFile(0, dir / "picture.png", false, false);
  list.AddFile(1, dir / "notes.txt", false, true);
  // Index 4 sits in row 2, so a mix-up of row and index would show in the requests below. The file
  // name has no extension to tell its type by.
  list.AddFile(4, dir / "メール1", true, false);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.item(0)->toolTip(), "image/png");
  EXPECT_EQ(list.item(1)->toolTip(), "text/plain");
  EXPECT_EQ(list.item(2)->toolTip(), "message/rfc822");
  EXPECT_EQ(list.item(2)->text(), QString::fromUtf8("メール1"));
  for (int i = 0; i < list.count(); ++i) EXPECT_FALSE(list.item(i)->icon().isNull()) << i;
  EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);

  // Without a window every request fails.
  EXPECT_FALSE(list.RequestExtract(0, dir / "x", false));
  // One object plays both sides: it was given as the owner at construction and becomes the window
  // only here.
  list.SetFrame(&sides);
  list.setCurrentRow(2);
  list.answer = dir / "saved.eml";
  list.SaveAs(false);
  ASSERT_EQ(sides.extracts.size(), 1u);
  EXPECT_EQ(sides.extracts[0].index, 4u) << "the attachment's own index, not the row";
  EXPECT_EQ(sides.extracts[0].path, dir / "saved.eml");
  EXPECT_FALSE(sides.extracts[0].convert);
  EXPECT_EQ(list.asked, QString::fromUtf8("メール1"));
  list.answer.reset();
  list.SaveAs(false);
  EXPECT_EQ(sides.extracts.size(), 1u) << "a cancelled save dialog asks nothing";
  // Opening has the window write the part again, then open it.
  list.Open(false);
  // One request from the save and one from the opening; the cancelled save added none.
  ASSERT_EQ(sides.extracts.size(), 2u);
  EXPECT_EQ(sides.extracts[1].index, 4u);
  // Opening uses the path given to AddFile, not the one chosen for the earlier save.
  EXPECT_EQ(sides.extracts[1].path, dir / "メール1");
  EXPECT_EQ(sides.opened, std::vector<uint32_t>{4});
}

TEST(AttachedFileIconList, WheelGoesToTheOwnerFirstAndFocusIsTold) {
  test::TempDir dir;
  RecordedListSides sides;
  CTBrowserFIListCtrl list(&sides);
  // Sixty rows are far more than a list 80 pixels high can show, so there is something to scroll.
  for (uint32_t i = 0; i < 60; ++i) {
    const fs::path file = dir / ("f" + std::to_string(i) + ".txt");
    test::WriteFileBytes(file, "x");
    list.AddFile(i, file, false, true);
  }
  list.resize(200, 80);
  list.show();
  // The scroll range is known only once the shown list has been laid out.
  QApplication::processEvents();
  QScrollBar* bar = list.verticalScrollBar();
  // Without a range the bar would stay at 0 whoever took the wheel, and the checks below would
  // prove nothing.
  ASSERT_GT(bar->maximum(), 0);
  // Sends one notch downwards, -120 in Qt's units, straight to the viewport, where an item view
  // receives its wheel events. sendEvent returns after delivery, so the results can be checked at
  // once.
  const auto turn = [&list] {
    QWheelEvent wheel(QPointF(10, 10), list.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &wheel);
  };
  sides.takeWheel = true;
  turn();
  EXPECT_EQ(sides.wheels, 1);
  EXPECT_EQ(bar->value(), 0) << "the owner used the turn";
  sides.takeWheel = false;
  turn();
  EXPECT_EQ(sides.wheels, 2);
  EXPECT_GT(bar->value(), 0) << "the list scrolled itself";

  list.activateWindow();
  list.setFocus(Qt::OtherFocusReason);
  // Sent by hand because setFocus brings a focus event only if the window becomes active. Where it
  // does, the owner is told twice, hence at least one note and not exactly one.
  QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
  QApplication::sendEvent(&list, &focus);
  EXPECT_GE(sides.focusNotes, 1);
}

}  // namespace
}  // namespace taruvo
