// The taruvo program: the Qt application over the data folder named on the
// command line (default ~/TaruvoData).
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CMainFrame.h"
#include "app/CommandRouter.h"
#include "app/IdleDispatcher.h"
#include "app/InstanceRegistry.h"
#include "app/InstanceRequests.h"
#include "app/TerminationSignals.h"
#include "app/core/CommandLine.h"
#include "app/core/IdleQueue.h"
#include "app/core/SendDialogOpener.h"
#include "app/core/WindowSession.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("taruvo"));
  std::error_code cwdError;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  taruvo::CommandLineOptions options =
      taruvo::ParseCommandLine(arguments, std::filesystem::current_path(cwdError));
  if (!options.folderGiven) {
    const char* home = std::getenv("HOME");
    options.dataFolder = std::filesystem::path(home ? home : ".") / "TaruvoData";
  }
  const std::filesystem::path dataFolder = options.dataFolder;

  // One owner per data folder: a later start hands its request over and ends.
  taruvo::InstanceRegistry registry;
  const taruvo::InstanceRegistry::Start start = registry.Open(options);
  if (!start.message.empty()) {
    QMessageBox::warning(nullptr, QStringLiteral("タルボ"), QString::fromStdU16String(start.message));
  }
  if (start.role == taruvo::InstanceRegistry::Role::kSecond) {
    return start.handOver == taruvo::HandOverResult::kTaken ? 0 : 1;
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
  taruvo::RecordingSendDialogOpener sendDialogs;
  if (taruvo::InstanceServer* server = registry.Server()) {
    QObject::connect(server, &taruvo::InstanceServer::raiseRequested, &idle, &taruvo::IdleDispatcher::RequestPass);
    QObject::connect(server, &taruvo::InstanceServer::raiseRequested, &frame, [&frame] {
      frame.setWindowState(frame.windowState() & ~Qt::WindowMinimized);
      frame.show();
      frame.raise();
      frame.activateWindow();
    });
    const taruvo::InstanceRequestHooks hooks{
        [] { return false; },  // no access runs until the access start exists
        [&sendDialogs](const std::u16string& text) { (void)taruvo::OpenMailtoRequest(text, false, sendDialogs); },
        [](const taruvo::AccessRequest&) {
          std::fprintf(stderr, "taruvo: access request waiting for the access start\n");
        }};
    idle.AddStep(0, [server, hooks] { taruvo::TakeInstanceRequests(*server, hooks); });
  }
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
