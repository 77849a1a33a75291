// The taruvo program: the Qt application over the data folder named on the
// command line (default ~/TaruvoData).
#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "app/CMainFrame.h"
#include "app/CommandRouter.h"
#include "app/IdleDispatcher.h"
#include "app/TerminationSignals.h"
#include "app/core/IdleQueue.h"
#include "app/core/WindowSession.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("taruvo"));
  std::filesystem::path dataFolder;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-') dataFolder = argv[i];
  }
  if (dataFolder.empty()) {
    const char* home = std::getenv("HOME");
    dataFolder = std::filesystem::path(home ? home : ".") / "TaruvoData";
  }
  std::error_code ec;
  std::filesystem::create_directories(dataFolder, ec);
  std::filesystem::permissions(dataFolder, std::filesystem::perms::owner_all, ec);

  taruvo::IdleQueue idleQueue;
  taruvo::WindowSession session;
  taruvo::CMainFrame frame(dataFolder, session);
  taruvo::IdleDispatcher idle(idleQueue);
  idle.SetDeliver([&frame](const taruvo::CIdleMessage& message) {
    if (message.kind == taruvo::CIdleMessage::kMainFrame) {
      (void)taruvo::SendNotification(&frame, static_cast<std::uint32_t>(message.wParam), message.lParam);
    } else {
      frame.SendToChildFrames(static_cast<std::uint32_t>(message.wParam), message.lParam);
    }
  });
  idle.AddStep(20, [&frame] { frame.Router().RefreshAll(); });
  session.requestCloseExcess = [&idleQueue] {
    idleQueue.PostIdleMessage(taruvo::CIdleMessage::kMainFrame, 0, taruvo::kNotifyCloseExcessWindows, 0);
  };
  taruvo::CloseOnTerminationSignals(&frame);
  frame.RestorePlacement(taruvo::CMainFrame::kShowNormal);
  const int result = QApplication::exec();
  idle.Stop();
  idleQueue.Clear();
  return result;
}
