// The status window over a scripted user-interface loop: what the access
// thread posts reaches the panes in order, the error pane's one cap, the
// progress trimming, the state line through dialling, progress and a stop,
// and showing or hiding at the end of the access.
#include "transfer/ui/CAutoPilotStatusWindow.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/settings/CCyclicTextLog.h"
#include "tests/support/ScriptedUiLoop.h"
#include "tests/support/TestPaths.h"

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
  EXPECT_TRUE(errors.endsWith(QStringLiteral("--- 終了 2024/01/31 09:05:07 ---\n")));
  const std::string file = test::ReadFileBytes(f.dir / "ERRORLOG.TXT");
  for (int i = 0; i < 10; ++i) EXPECT_NE(file.find(std::string(20, static_cast<char>('a' + i))), std::string::npos);
  EXPECT_NE(file.find("--- 開始 2024/01/31 09:05:07 ---"), std::string::npos);
  // With errors the error tab shows, whatever CloseAPSWindow says.
  EXPECT_EQ(f.window.CurrentTab(), CAutoPilotStatusWindow::kErrorTab);
  EXPECT_TRUE(f.window.isVisible());
  EXPECT_FALSE(f.window.Running());
  EXPECT_FALSE(f.window.AbortEnabled());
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

}  // namespace
}  // namespace taruvo
