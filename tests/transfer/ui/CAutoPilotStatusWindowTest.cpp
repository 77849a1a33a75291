// The status window over a scripted user-interface loop: what the access
// thread posts reaches the panes in order, the error pane's one cap, the
// progress trimming, the state line through dialling, progress and a stop,
// showing or hiding at the end of the access, and the keyboard: the tab
// keys, the Tab cycle over what is shown and enabled, a tab chosen with the
// mouse, and the pane a reset chose while the window was inactive.
#include "transfer/ui/CAutoPilotStatusWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <thread>

#include "foundation/settings/CCyclicTextLog.h"
#include "tests/support/ScriptedUiLoop.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

struct StatusWindowFixture {
  test::TempDir dir;
  CCyclicTextLog log{100000};  // room for every error of the tests
  CAutoPilotStatusWindow window{log, dir / "ERRORLOG.TXT"};
  test::ScriptedUiLoop loop;
  bool stopRequested = false;
  bool closeWhenDone = true;
  QString accessPane;

  StatusWindowFixture() {
    window.stopRequested = [this] { return stopRequested; };
    window.closeWhenDone = [this] { return closeWhenDone; };
    window.setAccessPane = [this](const QString& text) { accessPane = text; };
    window.clock = [] { return std::time_t{1706659507}; };  // 2024/01/31 09:05:07 in Tokyo
  }

  // What an access thread does, on a thread of its own; then the loop runs.
  void FromAccessThread(const std::function<void()>& calls) {
    std::thread thread(calls);
    thread.join();
    loop.RunPending();
  }
};

// Without a recorded placement the window is put at the top left corner,
// 400 by 400, by the program rather than wherever the window manager likes.
TEST(CAutoPilotStatusWindow, ItStartsAtTheTopLeftCornerFourHundredSquare) {
  StatusWindowFixture f;
  EXPECT_TRUE(f.window.testAttribute(Qt::WA_Moved)) << "a position of the program's own";
  EXPECT_EQ(f.window.pos(), QPoint(0, 0));
  EXPECT_EQ(f.window.size(), QSize(400, 400));
}

TEST(CAutoPilotStatusWindow, TenLongErrorsFillThePaneOnceAndAllReachTheLog) {
  StatusWindowFixture f;
  f.window.Reset();
  f.window.ShowAndRaise();
  f.FromAccessThread([&] {
    for (int i = 0; i < 10; ++i) f.window.ReportError(u"", std::u16string(3998 - 20, u'a' + i) + u"\r\n");
    f.window.AccessEnded();
  });
  const QString errors = f.window.ErrorText();
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(errors.contains(QString(20, QChar(u'a' + i)))) << i;
  EXPECT_FALSE(errors.contains(QString(20, QChar(u'a' + 8))));
  EXPECT_EQ(errors.count(QStringLiteral("これ以上表示できません。")), 1);
  EXPECT_TRUE(errors.endsWith(QStringLiteral("これ以上表示できません。--- 終了 2024/01/31 09:05:07 ---\n")));
  const std::string file = test::ReadFileBytes(f.dir / "ERRORLOG.TXT");
  for (int i = 0; i < 10; ++i) EXPECT_NE(file.find(std::string(20, static_cast<char>('a' + i))), std::string::npos);
  EXPECT_NE(file.find("--- 開始 2024/01/31 09:05:07 ---"), std::string::npos);
  // With errors the error tab shows, whatever CloseAPSWindow says.
  EXPECT_EQ(f.window.CurrentTab(), CAutoPilotStatusWindow::kErrorTab);
  EXPECT_TRUE(f.window.isVisible());
  EXPECT_FALSE(f.window.Running());
  EXPECT_FALSE(f.window.AbortEnabled());
}

// An error text carries its own line end: one without (a spool file that
// cannot be made is told right after its path) runs on into the next text,
// in both panes, and reaches the error log whole.
TEST(CAutoPilotStatusWindow, ErrorTextsKeepTheirOwnLineEnds) {
  StatusWindowFixture f;
  f.window.Reset();
  f.FromAccessThread([&] {
    f.window.ReportError(u"POP3 h ", u"/d/NEW/0000000001.ne$ファイルを作成できません。");
    f.window.ReportError(u"", u"next\r\n");
  });
  EXPECT_TRUE(f.window.ErrorText().contains(QStringLiteral(
      "2024/01/31 09:05:07 POP3 h /d/NEW/0000000001.ne$ファイルを作成できません。2024/01/31 09:05:07 next\n")))
      << f.window.ErrorText().toStdString();
  EXPECT_TRUE(f.window.ProgressText().contains(QStringLiteral("ファイルを作成できません。next\n")))
      << f.window.ProgressText().toStdString();
  const std::string file = test::ReadFileBytes(f.dir / "ERRORLOG.TXT");
  EXPECT_NE(file.find("POP3 h /d/NEW/0000000001.ne$ファイルを作成できません。\r\n2024/01/31 09:05:07 next\r\n"),
            std::string::npos)
      << file;
}

TEST(CAutoPilotStatusWindow, WithoutErrorsTheWindowHidesOnlyWhenAsked) {
  for (bool close : {true, false}) {
    SCOPED_TRACE(close ? "CloseAPSWindow on" : "CloseAPSWindow off");
    StatusWindowFixture f;
    f.closeWhenDone = close;
    f.window.Reset();
    f.window.ShowAndRaise();
    EXPECT_TRUE(f.window.AbortEnabled());
    f.FromAccessThread([&] {
      f.window.ReportProgress(u"受信しました。\r\n");
      f.window.AccessEnded();
    });
    EXPECT_EQ(f.window.isVisible(), !close);
    EXPECT_TRUE(f.window.ProgressText().contains(QStringLiteral("受信しました。\n--- 終了")));
  }
}

TEST(CAutoPilotStatusWindow, TheProgressPaneDropsItsOldestLinesAboveItsLimit) {
  StatusWindowFixture f;
  f.window.Reset();
  const std::u16string line = std::u16string(1022, u'p') + u"\r\n";
  f.FromAccessThread([&] {
    for (int i = 0; i < 40; ++i) f.window.ReportProgress(line);
  });
  const QString shown = f.window.ProgressText();
  // The pane never holds much more than its limit, and ends with what came last.
  EXPECT_LE(static_cast<size_t>(shown.size()), kProgressTrimAbove + line.size());
  EXPECT_GE(static_cast<size_t>(shown.size()), 10u * 1023);
  EXPECT_FALSE(shown.startsWith(QStringLiteral("--- 開始")));
}

TEST(CAutoPilotStatusWindow, TheStateLineFollowsDiallingProgressAndAStop) {
  StatusWindowFixture f;
  f.window.Reset();
  EXPECT_EQ(f.window.StateLine(), QStringLiteral("アクセス中..."));
  f.FromAccessThread([&] { f.window.SetDialState(true); });
  f.window.SetDialUpText(u"ダイヤル中");
  EXPECT_EQ(f.window.StateLine(), QStringLiteral("ダイヤル中"));
  f.FromAccessThread([&] {
    f.window.SetDialState(false);
    // Two counters before the loop runs: only the newer one is shown.
    f.window.SetProgress(1, 10);
    f.window.SetProgress(1, 42);
  });
  EXPECT_EQ(f.window.StateLine(), QStringLiteral("受信中 42 KB"));
  EXPECT_EQ(f.accessPane, QStringLiteral("アクセス中..."));
  f.stopRequested = true;
  f.window.RefreshAfterStop();
  EXPECT_EQ(f.window.StateLine(), QStringLiteral("オートパイロットを中止しています..."));
  f.FromAccessThread([&] { f.window.AccessEnded(); });
  EXPECT_EQ(f.window.StateLine(), QString());
  EXPECT_EQ(f.accessPane, QString());
}

TEST(CAutoPilotStatusWindow, TheHangUpChoiceIsReadAcrossThreads) {
  StatusWindowFixture f;
  f.window.ApplyDialUpControls(true);
  f.window.Reset();
  EXPECT_TRUE(f.window.HangUpBoxVisible());
  EXPECT_TRUE(f.window.HangUpCheck());
  bool seen = true;
  f.FromAccessThread([&] {
    f.window.SetHangUpCheck(false);
    seen = f.window.HangUpCheck();
  });
  EXPECT_FALSE(seen);
  f.FromAccessThread([&] { f.window.ShowDialUpControls(false); });
  EXPECT_FALSE(f.window.HangUpBoxVisible());
}

void PressOnFocus(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(focused, &press);
}

TEST(CAutoPilotStatusWindow, TheKeyboardFollowsTheTabsAndTheCycleOfShownControls) {
  StatusWindowFixture f;
  f.window.ShowAndRaise();
  ASSERT_TRUE(test::WaitUntil([&] { return f.window.isActiveWindow(); }));
  auto* tabs = f.window.findChild<QTabWidget*>(QStringLiteral("100"));
  ASSERT_NE(tabs, nullptr);
  QTabBar* bar = tabs->tabBar();
  const auto focused = [] { return QApplication::focusWidget(); };
  ASSERT_TRUE(test::WaitUntil([&] { return focused() == tabs->widget(0); })) << "the first pane";
  // Between accesses the state line, the box and the button are off, the
  // other panes hidden: Tab and Shift+Tab go between the pane and the bar.
  PressOnFocus(Qt::Key_Tab);
  EXPECT_EQ(focused(), bar);
  PressOnFocus(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), tabs->widget(0));
  PressOnFocus(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), bar);
  struct Step {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    int tab;
    int focusedPane;  // -1: the bar
  };
  const Step kSteps[] = {
      {"Left on the first tab", Qt::Key_Left, Qt::NoModifier, 0, -1},
      {"Right keeps the focus on the bar", Qt::Key_Right, Qt::NoModifier, 1, -1},
      {"Right again", Qt::Key_Right, Qt::NoModifier, 2, -1},
      {"Right on the last tab", Qt::Key_Right, Qt::NoModifier, 2, -1},
      {"Ctrl+Tab goes round into the pane", Qt::Key_Tab, Qt::ControlModifier, 0, 0},
      {"Ctrl+Shift+Tab from the first", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2, 2},
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.name);
    PressOnFocus(s.key, s.modifiers);
    EXPECT_EQ(tabs->currentIndex(), s.tab);
    EXPECT_EQ(focused(), s.focusedPane < 0 ? static_cast<QWidget*>(bar) : tabs->widget(s.focusedPane));
  }
  // A tab chosen with the mouse hands the keyboard to its pane.
  bar->setFocus();
  const QPoint at = bar->tabRect(1).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(bar, &release);
  EXPECT_TRUE(test::WaitUntil([&] { return focused() == tabs->widget(1); }));

  // A reset while another window is active: its pane gets the keyboard when
  // the window is active again.
  bar->setFocus();
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return other.isActiveWindow(); }));
  f.window.Reset();
  EXPECT_EQ(tabs->currentIndex(), 0);
  f.window.activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return f.window.isActiveWindow(); }));
  EXPECT_TRUE(test::WaitUntil([&] { return focused() == tabs->widget(0); }));
  // While an access runs the state line and the button join the cycle.
  PressOnFocus(Qt::Key_Tab);
  EXPECT_EQ(focused(), f.window.findChild<QLineEdit*>());
  PressOnFocus(Qt::Key_Backtab, Qt::ShiftModifier);
  PressOnFocus(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), bar);
  PressOnFocus(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), f.window.findChild<QWidget*>(QStringLiteral("32778")));
}

}  // namespace
}  // namespace taruvo
