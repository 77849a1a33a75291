/*
 * A worker thread sets the status text and posts a callback, and both take effect on the UI thread
 * only once its event loop runs. A cancel request goes the other way and is read by a worker
 * without the loop.
 */
#include "foundation/ui/QtUiPost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QThread>
#include <thread>

#include "foundation/ui/StatusBarProgressSink.h"
#include "tests/support/ui/QtPrinters.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

TEST(QtUiPost, WorkersReachTheStatusBarThroughTheEventLoop) {
  QtUiPost post;
  QMainWindow window;
  window.statusBar()->showMessage(QStringLiteral("準備完了"));
  StatusBarProgressSink sink(&window);
  ProgressSink* previous = SetCurrentProgressSink(&sink);

  bool workerIsUi = true;
  QThread* ranOn = nullptr;
  std::thread worker([&] {
    workerIsUi = IsUiThread();
    CurrentProgressSink().SetStatusText(u"受信中");
    EXPECT_TRUE(PostToUi([&] { ranOn = QThread::currentThread(); }));
  });
  // Joining blocks this thread without running its event loop, so the worker's text is still
  // queued and the old message must still show.
  worker.join();
  EXPECT_FALSE(workerIsUi);
  EXPECT_TRUE(IsUiThread());
  EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("準備完了")) << "not drawn from the worker";
  EXPECT_TRUE(test::WaitUntil([&] { return ranOn != nullptr; }));
  EXPECT_EQ(ranOn, qApp->thread());
  EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("受信中"));

  // The cancel button's request reaches a worker at once.
  sink.RequestCancel();
  bool cancel = false;
  std::thread([&] { cancel = CurrentProgressSink().CancelRequested(); }).join();
  EXPECT_TRUE(cancel);
  // The sink is a local, so the previous one is put back before it is destroyed.
  SetCurrentProgressSink(previous);
}

}  // namespace
}  // namespace taruvo
