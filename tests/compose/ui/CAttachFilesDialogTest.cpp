// The attach-files dialog: the estimate from file sizes alone (0 bytes and
// a sparse 4 GiB file included), the fragment sizes it takes, a refused
// size that leaves the settings alone, and OK refused while an access holds
// the reservation.
#include "compose/ui/CAttachFilesDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <fstream>

#include "appcore/settings/SettingsFile.h"
#include "compose/forward/CFwdAttachedFileData.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/ui/ToDoPageRules.h"
#include "foundation/settings/AppSettings.h"
#include "platform/text/WideText.h"
#include "tests/support/ComposeTestEnvironment.h"
#include "tests/support/ScriptedPrompt.h"

namespace taruvo {
namespace {

// Checks the attachment estimate and the fragment-size parser as plain functions, then the dialog
// that uses them on one reservation. The fixture puts a uuencoded item with two files into the
// to-do list and gives the settings different values, so a test can tell which source a shown
// value came from. The dialog edits its own choice of files; accept writes that choice to the item
// and the settings, while a refused accept can still have changed the settings.
std::filesystem::path WriteBytes(const std::filesystem::path& path, size_t count) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << std::string(count, 'x');
  return path;
}

TEST(AttachFilesChoiceTest, EstimatesFromSizesAlone) {
  test::ComposeTestEnvironment env;
  const std::filesystem::path upload = env.Upload();
  const auto small = WriteBytes(env.Data() / "small.bin", 57);
  const auto empty = WriteBytes(env.Data() / "empty.bin", 0);
  const auto page = WriteBytes(env.Data() / "page.bin", 5700);
  // A whole forwarded mail counts at its own size.
  const auto mail = WriteBytes(upload / "3" / "1$.eml", 1000);
  // The record saved for the mail describes it as a whole message, which makes the estimate take
  // its 1000 bytes unexpanded: 1000 + 200 + 200 = 1400.
  CFwdAttachedFileData record;
  record.type = "Message";
  record.subtype = "RFC822";
  ASSERT_TRUE(record.Save(mail, upload));
  // 4 GiB without a byte on disk: estimated from the status, never read.
  const std::filesystem::path huge = env.Data() / "huge.bin";
  std::ofstream(huge).close();
  std::filesystem::resize_file(huge, uint64_t{4} << 30);
  struct Case {
    const char* name;
    std::vector<std::filesystem::path> files;
    uint64_t bytes;
    std::u16string text;
  };
  // A file counts size * 78 / 57 plus 200, and a list that is not empty adds 200 once. For 57
  // bytes that is 78 + 200 + 200 = 478. A missing file adds nothing, leaving 200. The text rounds
  // up to whole KB, so 8478 bytes show as 9KB. The 4 GiB case needs 64-bit arithmetic, in the
  // product as well as in the sum.
  const Case cases[] = {
      {"nothing", {}, 0, u"0KB"},
      {"57 bytes", {small}, 478, u"1KB"},
      {"0 bytes", {empty}, 400, u"1KB"},
      {"missing", {env.Data() / "none.bin"}, 200, u"1KB"},
      {"two", {small, page}, 200 + 278 + 7800 + 200, u"9KB"},
      {"forwarded mail", {mail}, 1400, u"2KB"},
      {"4 GiB", {huge}, 400 + (uint64_t{4} << 30) * 78 / 57, u"5739575KB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::u16string> files;
    for (const auto& f : c.files) files.push_back(WideFromPath(f));
    const uint64_t bytes = EstimateAttachmentBytes(files, upload);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(EstimateText(bytes), c.text);
  }
}

TEST(AttachFilesChoiceTest, FragmentSizesFrom32To1024) {
  struct Case {
    const char16_t* text;
    std::optional<uint32_t> size;
  };
  // Both bounds belong to the range, and the whole text has to be digits: a unit, a leading blank
  // or an empty text is refused. The last case does not fit 32 bits and must be refused as well.
  const Case cases[] = {{u"31", std::nullopt}, {u"32", 32u},          {u"1024", 1024u}, {u"1025", std::nullopt},
                        {u"64k", std::nullopt}, {u"", std::nullopt}, {u" 64", std::nullopt}, {u"99999999999", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Utf16ToUtf8(c.text)));
    EXPECT_EQ(ParseFragmentSize(c.text), c.size);
  }
}

struct AttachDialogFixture : testing::Test {
  test::ComposeTestEnvironment env;
  test::ScriptedPrompt prompt;
  AppSettings settings;
  CToDoListContainer toDo;
  CSendMailToDoItem* item = nullptr;
  std::u16string a, b;

  void SetUp() override {
    // Item and settings disagree on purpose: size 60 here against 100 in the item, encoding 2 here
    // against uuencode there.
    ResetSettings(settings);
    settings.MimeMailFragment = 0;
    settings.MimeMailFragmentSize = 60;
    settings.MailEncoding = 2;
    a = WideFromPath(WriteBytes(env.Data() / "a.txt", 10));
    b = WideFromPath(WriteBytes(env.Data() / "b.txt", 20));
    auto made = std::make_unique<CSendMailToDoItem>();
    made->Encd = u"uuencode";
    made->Frgsz = 100;
    made->Attach = {a, b};
    // Taken before the list receives ownership. The pointer holds until a test removes the item
    // from the list.
    item = made.get();
    CToDoListHandle handle(toDo);
    LockToDoList(handle).AddItem(std::move(made));
  }

  // Finds a child widget by its object name. A missing one is reported with that name, and null is
  // returned.
  template <typename T>
  T* Named(QWidget& dialog, const char* name) {
    T* found = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
};

TEST_F(AttachDialogFixture, AUuencodedItemOpensUnsplitAndIsStoredAsMimeAtOk) {
  CAttachFilesDialog dialog(*item, &toDo, settings, env.Upload());
  EXPECT_EQ(Named<QListWidget>(dialog, "files")->count(), 2);
  EXPECT_FALSE(Named<QCheckBox>(dialog, "split")->isChecked());
  // The size comes from the settings; the item's own 100 is not shown.
  EXPECT_EQ(Named<QLineEdit>(dialog, "fragmentSize")->text(), QStringLiteral("60"));
  // Files of 10 and 20 bytes give about 200 + 213 + 227 = 640 bytes, rounded up to 1KB.
  EXPECT_EQ(Named<QLabel>(dialog, "estimate")->text(), QStringLiteral("1KB"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(item->Encd, u"MIME");
  EXPECT_EQ(item->Frgsz, 0u);
  EXPECT_EQ(settings.MimeMailFragmentSize, 60);
  EXPECT_EQ(settings.MailEncoding, 0);
}

// OK first turns the plain encoding and splitting off: a refused size
// leaves both off, even after Cancel, and the reservation untouched.
TEST_F(AttachDialogFixture, ARefusedSizeLeavesEncodingAndSplittingOff) {
  // Starts switched on so that the first refused OK has something to turn off. The later sizes
  // check that it stays off.
  settings.MimeMailFragment = 1;
  CAttachFilesDialog dialog(*item, &toDo, settings, env.Upload());
  Named<QCheckBox>(dialog, "split")->setChecked(true);
  for (const char* size : {"31", "1025", "64k", ""}) {
    SCOPED_TRACE(size);
    Named<QLineEdit>(dialog, "fragmentSize")->setText(QString::fromLatin1(size));
    dialog.accept();
    EXPECT_EQ(prompt.History().back().text, kFragmentSizeMessage);
    EXPECT_EQ(settings.MimeMailFragment, 0);
    EXPECT_EQ(settings.MailEncoding, 0);
    EXPECT_EQ(item->Encd, u"uuencode");
  }
  dialog.reject();
  EXPECT_EQ(settings.MimeMailFragment, 0);
  EXPECT_EQ(settings.MailEncoding, 0);
  EXPECT_EQ(settings.MimeMailFragmentSize, 60);
  EXPECT_EQ(item->Frgsz, 100u);
}

TEST_F(AttachDialogFixture, SplitSizesAtTheBoundsAreStored) {
  // The second pass opens a new dialog on the item the first one stored, so 1024 has to replace
  // 32.
  for (const auto& [text, size] : {std::pair{"32", 32u}, std::pair{"1024", 1024u}}) {
    SCOPED_TRACE(text);
    CAttachFilesDialog dialog(*item, &toDo, settings, env.Upload());
    Named<QCheckBox>(dialog, "split")->setChecked(true);
    Named<QLineEdit>(dialog, "fragmentSize")->setText(QString::fromLatin1(text));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(item->Frgsz, size);
    EXPECT_EQ(settings.MimeMailFragment, 1);
    EXPECT_EQ(settings.MimeMailFragmentSize, static_cast<int32_t>(size));
  }
}

TEST_F(AttachDialogFixture, OkIsRefusedWhileAnAccessHoldsTheItemAndWhenItIsGone) {
  CAttachFilesDialog dialog(*item, &toDo, settings, env.Upload());
  dialog.pickFiles = [this](bool, const QString&) { return QStringList{QString::fromStdU16String(a)}; };
  // Adds a third file to the dialog's own list. The item still holding two after the refused OK
  // shows that nothing was written to it.
  dialog.OnAdd(false);
  item->Stat |= CToDoItem::kTaken;
  dialog.accept();
  EXPECT_EQ(prompt.History().back().text, kAttachItemBusyMessage);
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(item->Attach.size(), 2u);
  EXPECT_EQ(settings.MailEncoding, 0);  // OK takes it back first
  {
    CToDoListHandle handle(toDo);
    CToDoList& list = LockToDoList(handle);
    // The list loses the item while the dialog is open. From here on the test reads the prompt and
    // the settings, no longer the item.
    ASSERT_TRUE(list.RemoveItem(item));
  }
  dialog.accept();
  EXPECT_EQ(prompt.History().back().text, kAttachItemGoneMessage);
  EXPECT_EQ(settings.MailEncoding, 0);
}

TEST_F(AttachDialogFixture, TheListButtonsFollowTheSelection) {
  CAttachFilesDialog dialog(*item, &toDo, settings, env.Upload());
  auto* list = Named<QListWidget>(dialog, "files");
  // The same file twice is listed twice.
  dialog.pickFiles = [this](bool, const QString&) { return QStringList{QString::fromStdU16String(a)}; };
  dialog.OnAdd(false);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(dialog.Choice().files, (std::vector<std::u16string>{a, b, a}));
  list->item(0)->setSelected(true);
  EXPECT_FALSE(Named<QPushButton>(dialog, "up")->isEnabled());
  EXPECT_TRUE(Named<QPushButton>(dialog, "down")->isEnabled());
  // Moves the selected row down: a, b, a becomes b, a, a, and the selection goes with it to row 1.
  dialog.OnMove(true);
  EXPECT_EQ(dialog.Choice().files, (std::vector<std::u16string>{b, a, a}));
  // Row 2 joins the selected row 1, and with these two rows neither move is offered. OnRemove then
  // takes out both, leaving b.
  list->item(2)->setSelected(true);
  EXPECT_FALSE(Named<QPushButton>(dialog, "up")->isEnabled());
  EXPECT_FALSE(Named<QPushButton>(dialog, "down")->isEnabled());
  dialog.OnRemove();
  EXPECT_EQ(dialog.Choice().files, (std::vector<std::u16string>{b}));
  dialog.accept();
  // The changes reach the item at accept; until then they lived in the dialog's choice.
  EXPECT_EQ(item->Attach, (std::vector<std::u16string>{b}));
}

}  // namespace
}  // namespace taruvo
