// The taruvo program: the Qt application over the data folder named on the
// command line (default ~/TaruvoData).
#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CMainFrame.h"
#include "app/CommandRouter.h"
#include "app/IdleDispatcher.h"
#include "app/InstanceRegistry.h"
#include "app/InstanceRequests.h"
#include "app/ProgramStart.h"
#include "app/TerminationSignals.h"
#include "app/core/AccessStarter.h"
#include "app/core/AppContext.h"
#include "app/core/CommandLine.h"
#include "app/core/IdleQueue.h"
#include "app/core/SendDialogOpener.h"
#include "app/core/WindowSession.h"
#include "codec/ui/QtCharsetChooser.h"
#include "foundation/ui/QtUserPrompt.h"
#include "platform/UserPrompt.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("taruvo"));
  QApplication::setApplicationDisplayName(QStringLiteral("タルボ"));
  std::error_code cwdError;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  taruvo::CommandLineOptions options =
      taruvo::ParseCommandLine(arguments, std::filesystem::current_path(cwdError));
  if (!options.folderGiven) {
    const char* home = std::getenv("HOME");
    options.dataFolder = std::filesystem::path(home ? home : ".") / "TaruvoData";
  }
  const std::filesystem::path dataFolder = options.dataFolder;

  // The user is asked through Qt dialogs from here on.
  taruvo::QtUserPrompt prompt;
  taruvo::SetCurrentPrompt(&prompt);
  taruvo::QtCharsetChooser charsetChooser;
  taruvo::SetCurrentCharsetChooser(&charsetChooser);

  // One owner per data folder: a later start hands its request over and ends.
  taruvo::InstanceRegistry registry;
  const taruvo::InstanceRegistry::Start start = registry.Open(options);
  taruvo::ShowStartMessage(start);
  if (start.role == taruvo::InstanceRegistry::Role::kSecond) {
    return start.handOver == taruvo::HandOverResult::kTaken ? 0 : 1;
  }

  taruvo::AppContext context(dataFolder, nullptr);
  (void)context.LoadSettingsAtStartup();
  (void)taruvo::OfferDefaultMailerAtStartup(context, options.noDefaultMailerQuestion,
                                            QCoreApplication::applicationFilePath().toStdString());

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
  taruvo::RecordingAccessStarter accesses;
  if (taruvo::InstanceServer* server = registry.Server()) {
    QObject::connect(server, &taruvo::InstanceServer::raiseRequested, &idle, &taruvo::IdleDispatcher::RequestPass);
    QObject::connect(server, &taruvo::InstanceServer::raiseRequested, &frame, [&frame] {
      frame.setWindowState(frame.windowState() & ~Qt::WindowMinimized);
      frame.show();
      frame.raise();
      frame.activateWindow();
    });
    // No access runs until the access start exists.
    const taruvo::InstanceRequestHooks hooks =
        taruvo::OwnerRequestHooks(context.Settings(), sendDialogs, accesses, [] { return false; });
    idle.AddStep(0, [server, hooks] { taruvo::TakeInstanceRequests(*server, hooks); });
  }
  session.requestCloseExcess = [&idleQueue] {
    idleQueue.PostIdleMessage(taruvo::CIdleMessage::kMainFrame, 0, taruvo::kNotifyCloseExcessWindows, 0);
  };
  taruvo::CloseOnTerminationSignals(&frame);
  frame.RestorePlacement(taruvo::CMainFrame::kShowNormal);
  // Invalid options never stop the start: they are told once the window shows.
  if (!options.deferredMessage.empty()) {
    QTimer::singleShot(0, &frame, [text = options.deferredMessage] {
      taruvo::CurrentPrompt().Message(text, taruvo::UserPrompt::Kind::Warning);
    });
  }
  const int result = QApplication::exec();
  idle.Stop();
  idleQueue.Clear();
  taruvo::SetCurrentCharsetChooser(nullptr);
  taruvo::SetCurrentPrompt(nullptr);
  return result;
}
