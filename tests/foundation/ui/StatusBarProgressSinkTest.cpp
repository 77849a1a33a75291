/*
 * Progress displays write their text to a window's status bar through a sink and set the wait
 * cursor while they are shown. Ending a display brings back what was there before it, whether an
 * outer display's text or the bar's own message. The sink also has to work with no bar, a deleted
 * window or a null one.
 */
#include "foundation/ui/StatusBarProgressSink.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

#include "foundation/CProgressionDisplay.h"
#include "tests/support/ui/QtPrinters.h"

namespace taruvo {
namespace {

TEST(StatusBarProgressSink, NestedDisplaysRestoreTheStatusBarAndCursor) {
  QMainWindow window;
  window.statusBar()->showMessage(QStringLiteral("準備完了"));
  window.show();
  StatusBarProgressSink sink(&window);
  ProgressSink* previous = SetCurrentProgressSink(&sink);
  {
    CProgressionDisplay outer(u"並べ替え中", 200, 10, true);
    // Position 40 of 200 gives the 20% in the text.
    outer.SetPos(40);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("並べ替え中(20%)..."));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
      // A total of -1 shows the text without a percentage.
      CProgressionDisplay inner(u"保存中", -1, 10, true);
      EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("保存中..."));
    }
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("並べ替え中(20%)..."));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
  }
  EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("準備完了"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  SetCurrentProgressSink(previous);
}

TEST(StatusBarProgressSink, WithoutWindowOrBarNothingBreaks) {
  QMainWindow bare;  // no status bar created
  StatusBarProgressSink noBar(&bare);
  {
    CProgressionDisplay display(u"x", 10, 1, true, &noBar);
    display.SetPos(5);
  }
  // Looked up with findChild because statusBar() would itself create the missing bar.
  EXPECT_EQ(bare.findChild<QStatusBar*>(), nullptr);

  auto* gone = new QMainWindow;
  StatusBarProgressSink sink(gone);
  // The window goes while the sink still refers to it, and the display below then starts on that
  // sink.
  delete gone;
  CProgressionDisplay display(u"x", 10, 1, true, &sink);
  EXPECT_EQ(sink.StatusText(), u"");
  display.Show(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(StatusBarProgressSink, CancelRequestLastsUntilTheNextOperation) {
  StatusBarProgressSink sink(nullptr);
  CProgressionDisplay first(u"a", -1, 10, true, &sink);
  EXPECT_FALSE(sink.CancelRequested());
  sink.RequestCancel();
  EXPECT_TRUE(sink.CancelRequested());
  // The first display ends before the second starts, so the second is a new operation, not a
  // nested one, and begins with the request cleared.
  first.Show(false);
  CProgressionDisplay second(u"b", -1, 10, true, &sink);
  EXPECT_FALSE(sink.CancelRequested());
}

}  // namespace
}  // namespace taruvo
