// One-key browsing in the program: keys and wheel notches given to a mail
// window of the main frame run the built-in bindings on that window (N and
// 8 move between articles, a notch with its binding, the mark and mode
// codes through the window's and the main frame's commands), a move then a
// mark marks the article moved to, StopAtPage comes back after a sequence,
// and a binding that deletes the shown articles and closes nothing else
// stops with the window still whole.
#include "app/browsing/ProgramOneKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QMdiArea>

#include "app/browsing/MailWindows.h"
#include "app/frames/CMainFrame.h"
#include "app/frames/CNoMoreArticleDialog.h"
#include "app/frames/CTBrowserFrame.h"
#include "appcore/CommandIds.h"
#include "appcore/datafiles/CTBKCustomizeList.h"
#include "appcore/settings/SettingsFile.h"
#include "foundation/settings/AppSettings.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/services/StoreClock.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtKeys.h"
#include "tests/support/ui/QtWait.h"
#include "ui/mailwindow/CTTitleView.h"
#include "ui/reading/CLowerView.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

std::string OneKeyTestMail(int n) {
  return "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: K" + std::to_string(n) +
         "\r\nTaruvo-Time: " + std::to_string(1700000000 + n) + "\r\n\r\nFrom: k" + std::to_string(n) +
         "@example.com\r\nMessage-ID: <k" + std::to_string(n) + "@example.com>\r\nSubject: key " + std::to_string(n) +
         "\r\n\r\nshort text\r\n";
}

struct ProgramOneKeyTest : testing::Test {
  test::TempDir dir;
  WindowSession session;
  AppSettings settings;
  CRoomInfoArray registry;
  CRoomInfoArray* previous = nullptr;
  std::unique_ptr<CMainFrame> frame;
  std::unique_ptr<MailWindows> windows;
  std::unique_ptr<CTBKCustomizeList> keys = CTBKCustomizeList::MakeDefault();
  std::unique_ptr<ProgramOneKey> oneKey;
  CommandTable appCommands;
  CTBrowserFrame* mail = nullptr;

  void SetUp() override {
    ResetSettings(settings);
    ASSERT_TRUE(SetDataFolder(dir.Path()));
    previous = SetRoomRegistry(&registry);
    SetTimeClearNew(0);
    fs::create_directories(dir / "NEW");
    for (int n = 1; n <= 5; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "%010d.ne$", n);
      test::WriteFileBytes(dir / "NEW" / name, OneKeyTestMail(n));
    }
    frame = std::make_unique<CMainFrame>(dir.Path(), session);
    frame->resize(800, 600);
    frame->show();
    windows = std::make_unique<MailWindows>([this] { return frame->MdiArea(); }, session, settings, dir.Path());
    oneKey = std::make_unique<ProgramOneKey>([this] { return keys.get(); }, settings, *frame);
    oneKey->AddCommands(appCommands);
    frame->SetApplicationTarget(&appCommands);
    mail = windows->OpenReceivingRoom();
    ASSERT_NE(mail, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return frame->MdiArea()->activeSubWindow() == mail; }));
  }
  void TearDown() override {
    // The "no more articles" dialog belongs to the active window, and an
    // offscreen test has none: close it here, or it stays open over the
    // next test of this process.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<CNoMoreArticleDialog*>(widget) != nullptr) widget->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frame->SetApplicationTarget(nullptr);
    oneKey.reset();
    windows.reset();
    frame.reset();
    SetRoomRegistry(previous);
  }
  uint32_t Shown() const { return mail->TitleView()->ShownArticleId(); }
};

TEST_F(ProgramOneKeyTest, BuiltInKeysMoveBetweenArticles) {
  ASSERT_TRUE(CurrentOneKeyBrowsing().RunForKey('N', 0, 0));
  const uint32_t first = Shown();
  EXPECT_NE(first, 0u);
  ASSERT_TRUE(CurrentOneKeyBrowsing().RunForKey('N', 0, 0));
  const uint32_t second = Shown();
  EXPECT_NE(second, first);
  // 8 shows the one straight before; the key's own handling does not run.
  ASSERT_TRUE(CurrentOneKeyBrowsing().RunForKey('8', 0, 0));
  EXPECT_EQ(Shown(), first);
  // Keys the defaults do not bind are left to the window.
  EXPECT_FALSE(CurrentOneKeyBrowsing().RunForKey('Q', 0, 0));
  EXPECT_FALSE(CurrentOneKeyBrowsing().RunForKey(0x21, 0, 0));
}

TEST_F(ProgramOneKeyTest, WheelMarksAndModesRunOnTheWindow) {
  auto wheel = std::make_unique<CTBKCustomizeData>(0, 0, kOneKeyWheelDown);
  // Next article, select all, check them, switch StopAtPage on.
  wheel->m_common = {30100, 90200, 50200, 60100, 80100};
  keys->m_bindings.push_back(std::move(wheel));
  MailWindowSettings s = CurrentMailWindowSettings();
  s.disableStopPage = true;
  SetMailWindowSettings(s);
  settings.StopAtPage = 0;
  EXPECT_FALSE(CurrentOneKeyBrowsing().RunForWheel(-119, 0));
  EXPECT_EQ(Shown(), 0u);
  ASSERT_TRUE(CurrentOneKeyBrowsing().RunForWheel(-1, 0));
  const uint32_t shown = Shown();
  ASSERT_NE(shown, 0u);
  CMailArticleData* store = mail->Document().LockStore(false);
  ASSERT_NE(store, nullptr);
  const MAILADDATA* record = store->FindRecordById(shown);
  ASSERT_NE(record, nullptr);
  EXPECT_NE(record->flags & 0x4, 0u) << "the check mark";
  mail->Document().UnlockStore(0);
  // Switched on by the binding, it stays on after it.
  EXPECT_EQ(settings.StopAtPage, 1);
  EXPECT_TRUE(CurrentMailWindowSettings().stopAtPage);
  s.disableStopPage = false;
  SetMailWindowSettings(s);
}

// The marks go to the selection. The window opens with its cursor on a row
// that nothing selects; the first press shows that row, the others move on,
// and each leaves the shown row selected alone, so "next, then mark" marks
// the articles it went to and no other.
TEST_F(ProgramOneKeyTest, ABindingThatMovesThenMarksMarksTheArticleItWentTo) {
  auto key = std::make_unique<CTBKCustomizeData>(0, 'Z', 0);
  key->m_common = {30400, 50300, 60100};  // next row, spade, set
  keys->m_bindings.push_back(std::move(key));
  std::vector<uint32_t> shown;
  for (int n = 0; n < 3; ++n) {
    ASSERT_TRUE(CurrentOneKeyBrowsing().RunForKey('Z', 0, 0));
    shown.push_back(Shown());
    ASSERT_NE(shown.back(), 0u);
  }
  CMailArticleData* store = mail->Document().LockStore(false);
  ASSERT_NE(store, nullptr);
  int spades = 0;
  for (size_t i = 0; i < store->GetRecordCount(); ++i) {
    const MAILADDATA* record = store->GetRecord(i);
    const bool wasShown = std::find(shown.begin(), shown.end(), record->id) != shown.end();
    EXPECT_EQ((record->flags & 0x100) != 0, wasShown) << "article " << record->id;
    spades += (record->flags & 0x100) != 0;
  }
  mail->Document().UnlockStore(0);
  EXPECT_EQ(spades, 3);
}

TEST_F(ProgramOneKeyTest, ABindingThatDeletesTheArticlesStopsWithTheWindowWhole) {
  test::ScriptedPrompt prompt;
  prompt.Answer(true);  // yes, delete
  auto key = std::make_unique<CTBKCustomizeData>(0, 'X', 0);
  key->m_common = {90200, 90000, 30100, 30100};
  keys->m_bindings.push_back(std::move(key));
  ASSERT_TRUE(CurrentOneKeyBrowsing().RunForKey('X', 0, 0));
  EXPECT_EQ(mail->TitleView()->RowCount(), 0);
  EXPECT_EQ(Shown(), 0u);
  // The window closed by hand while a binding waits runs nothing more.
  QPointer<CTBrowserFrame> alive(mail);
  mail->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(CurrentOneKeyBrowsing().RunForKey('N', 0, 0) && alive);
}

}  // namespace
}  // namespace taruvo
