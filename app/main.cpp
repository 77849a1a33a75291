// The taruvo program: the Qt application over the data folder named on the
// command line (default ~/TaruvoData).
#include <QApplication>
#include <QMdiArea>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/IdleDispatcher.h"
#include "app/access/AccessCommands.h"
#include "app/access/CStopAutoPilotDialog.h"
#include "app/access/ProgramAccess.h"
#include "app/browsing/MailWindows.h"
#include "app/browsing/NestMailWindows.h"
#include "app/browsing/ProgramBrowsing.h"
#include "app/browsing/ProgramOneKey.h"
#include "app/browsing/ProgramStringSearch.h"
#include "app/browsing/StringSearchOpener.h"
#include "app/commands/AccountCommands.h"
#include "app/commands/ApplicationCommands.h"
#include "app/commands/BrowseModes.h"
#include "app/commands/DistributionGroupsCommand.h"
#include "app/commands/MaintenanceCommands.h"
#include "app/commands/SettingsSheetCommands.h"
#include "app/commands/SortRulesCommand.h"
#include "app/commands/WhosWhoCommand.h"
#include "app/compose/ComposeWindows.h"
#include "app/compose/ProgramComposeItemActions.h"
#include "app/compose/ProgramToDoPage.h"
#include "app/compose/UploadWatcher.h"
#include "app/core/customize/CTBrowserCustomizeData.h"
#include "app/core/IdleQueue.h"
#include "app/core/MaintenanceTools.h"
#include "app/core/NotificationCodes.h"
#include "app/core/SettingsSheets.h"
#include "app/core/access/AccessControl.h"
#include "app/core/access/AccessEndIdleSteps.h"
#include "app/core/access/AccessWindows.h"
#include "app/core/access/TimerDataSchedule.h"
#include "app/core/datafiles/ProgramToDoList.h"
#include "app/core/datafiles/ReceivedMailImport.h"
#include "app/core/instance/CommandLine.h"
#include "app/core/instance/SendDialogOpener.h"
#include "app/core/settings/FramesSettings.h"
#include "app/core/startup/AppContext.h"
#include "app/core/startup/CTaruvoApp.h"
#include "app/mailboxes/MailboxOrder.h"
#include "migrate/ui/CLogMigStateDialog.h"
#include "migrate/ui/MigrationTools.h"
#include "migrate/ui/PredecessorServices.h"
#include "transfer/CReceiveMailList.h"
#include "app/core/workspace/CTCCWSData.h"
#include "app/core/workspace/WindowSession.h"
#include "app/frames/CMainFrame.h"
#include "app/frames/CTBrowserFrame.h"
#include "app/frames/ExcessWindowCloser.h"
#include "app/frames/MailWindowCommandHost.h"
#include "app/frames/MailWindowOutput.h"
#include "app/frames/ProgramReplies.h"
#include "app/instance/InstanceRegistry.h"
#include "app/instance/InstanceRequests.h"
#include "app/mailboxes/ControlCenter.h"
#include "app/mailboxes/ProgramControlCenterServices.h"
#include "app/mailboxes/ProgramMailboxTree.h"
#include "app/mailboxes/PredecessorImportHost.h"
#include "app/mailboxes/ServerMailDialogs.h"
#include "app/router/CommandRouter.h"
#include "app/startup/ProgramStart.h"
#include "app/startup/QtStartupFrontEnd.h"
#include "app/startup/TerminationSignals.h"
#include "app/startup/UnattendedEnd.h"
#include "codec/ui/QtCharsetChooser.h"
#include "compose/ui/CToDoTree.h"
#include "compose/ui/SendDialogs.h"
#include "foundation/ui/ButtonOrderStyle.h"
#include "foundation/ui/QtSystemBeep.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/QtTranslations.h"
#include "foundation/ui/QtUiPost.h"
#include "foundation/ui/QtUserPrompt.h"
#include "foundation/ui/StatusBarProgressSink.h"
#include "platform/HeapReuse.h"
#include "platform/ProgressSink.h"
#include "platform/SystemBeep.h"
#include "platform/UserPrompt.h"
#include "platform/WideText.h"
#include "platform/ui/QtKeychainSecretStore.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/AllLoadedStores.h"
#include "transfer/CAccountArray.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/hypertext/DesktopLinkLauncher.h"
#include "ui/reading/CHeaderViewerWnd.h"
#include "ui/settings/BrowserCustomizeInstall.h"
#include "ui/settings/MailWindowSettings.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace {

// Everything the run installed goes again before the objects behind it.
struct InstalledServices {
  taruvo::QtUserPrompt prompt;
  taruvo::QtCharsetChooser charsetChooser;
  taruvo::QtSystemBeep beep;
  InstalledServices() {
    taruvo::SetCurrentPrompt(&prompt);
    taruvo::SetCurrentCharsetChooser(&charsetChooser);
    taruvo::SetSystemBeep(&beep);
  }
  ~InstalledServices() {
    taruvo::SetSystemBeep(nullptr);
    taruvo::SetCurrentCharsetChooser(nullptr);
    taruvo::SetCurrentPrompt(nullptr);
  }
};

// The options of the command line; without a data folder, ~/TaruvoData.
taruvo::CommandLineOptions ReadCommandLine(int argc, char** argv) {
  std::error_code cwdError;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  taruvo::CommandLineOptions options = taruvo::ParseCommandLine(arguments, std::filesystem::current_path(cwdError));
  if (!options.folderGiven) {
    const char* home = std::getenv("HOME");
    options.dataFolder = std::filesystem::path(home ? home : ".") / "TaruvoData";
  }
  return options;
}

// --help and --version print their text and end the program before anything
// starts (no display is needed); nothing otherwise.
std::optional<int> AnswerInformationOptions(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const taruvo::CommandLineOptions options = taruvo::ParseCommandLine(arguments, "/");
  if (!options.showHelp && !options.showVersion) return std::nullopt;
  const std::string name = std::filesystem::path(argc > 0 ? argv[0] : "taruvo").filename().string();
  if (options.showVersion) std::fputs(taruvo::CommandLineVersion().c_str(), stdout);
  if (options.showHelp) std::fputs(taruvo::CommandLineUsage(name).c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// Idle messages go to the main frame or its children; counts published by
// the room stores reach the windows at the next pass.
void WireIdleSteps(taruvo::IdleDispatcher& idle, taruvo::CMainFrame& frame) {
  idle.SetDeliver([&frame](const taruvo::CIdleMessage& message) {
    if (message.kind == taruvo::CIdleMessage::kMainFrame) {
      (void)taruvo::SendNotification(&frame, static_cast<std::uint32_t>(message.wParam), message.lParam);
    } else {
      frame.SendToChildFrames(static_cast<std::uint32_t>(message.wParam), message.lParam);
    }
  });
  // After the steps that change rooms (the import, the recount), so the
  // control center hears of their changes in the same pass.
  idle.AddStep(13, [&frame] {
    if (!taruvo::TakeRoomsChanged()) return;
    taruvo::NotifyControlCenter(taruvo::kTCCRoomsChanged);
    frame.Router().RefreshAll();
  });
  idle.AddStep(20, [&frame] { frame.Router().RefreshAll(); });
}

// After the delivery of idle messages: an access asked to quit closes the
// frame once it has ended, a clear-new recounts the loaded marks, the mail
// an access received is taken into its rooms and everything saved, and a
// close the end of an access asked for is made.
void WireAccessEnd(taruvo::IdleDispatcher& idle, taruvo::CMainFrame& frame, taruvo::CTaruvoApp& app,
                   taruvo::ReceivedMailImport& import, taruvo::AccessControl& access) {
  taruvo::AccessEndIdleSteps::Hooks hooks;
  hooks.accessRunning = [&access] { return access.Running(); };
  hooks.postClose = [&frame] { QMetaObject::invokeMethod(&frame, [&frame] { frame.close(); }, Qt::QueuedConnection); };
  hooks.takeRecountRequest = [] { return taruvo::TakeRecountRequest(); };
  hooks.recountMarks = [] { (void)taruvo::RecountAllLoadedMarks(); };
  hooks.importWaitingMail = [&import] { import.ImportWaitingMail(); };
  hooks.saveAll = [&app] { return app.SaveAll(); };
  hooks.saveFailed = [] { std::fprintf(stderr, "taruvo: the data could not be saved after the import\n"); };
  auto steps = std::make_shared<taruvo::AccessEndIdleSteps>(app.Flags(), std::move(hooks));
  idle.AddStep(9, [steps] { steps->QuitAfterAccess(); });
  idle.AddStep(10, [steps] { steps->RecountMarks(); });
  idle.AddStep(11, [steps] { steps->ImportPending(); });
  idle.AddStep(12, [steps] { steps->CloseRequested(); });
}

// The drafts of the to-do list follow their files: again when UPLOAD/
// changed (the external editor's new mails first), the vanished ones once a
// second; a list whose save failed is written again.
void WireToDoChecks(taruvo::IdleDispatcher& idle, taruvo::CTaruvoApp& app, taruvo::ComposeWindows& compose) {
  idle.AddStep(7, [&app, &compose] {
    taruvo::ProgramToDoList* toDo = app.ToDo();
    if (toDo == nullptr) return;
    const bool uploadChanged = taruvo::IdleFlags::Take(app.Flags().uploadChanged);
    if (uploadChanged) compose.CheckEdited();
    const auto tick = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    toDo->IdleChecks(uploadChanged, static_cast<std::uint64_t>(tick.count()));
  });
  // The to-do page follows the list after the checks that may change it.
  idle.AddStep(8, [&app] {
    if (taruvo::IdleFlags::Take(app.Flags().todoChanged)) taruvo::NotifyControlCenter(taruvo::kTCCToDoChanged);
  });
}

// The compose windows: drafts left open come back at start-up, UPLOAD/ is
// watched for the external editor's saves, and its drafts are settled at
// exit.
void WireComposeWindows(taruvo::ComposeWindows& compose, taruvo::MailWindowStartupSteps& steps,
                        taruvo::UploadWatcher& watcher, taruvo::AppContext& context, taruvo::CTaruvoApp& app) {
  steps.resumeDrafts = [&compose](bool useExternalEditor) { compose.ResumeDraftsLeftOpen(useExternalEditor); };
  steps.startUploadWatcher = [&watcher, &context](taruvo::IdleFlags&) {
    watcher.Start(context.DataFolder() / "UPLOAD", context.Settings().PollFileUpdate != 0);
  };
  steps.stopUploadWatcher = [&watcher] { watcher.Stop(); };
  app.SetBeforeExitSave([&compose] { compose.AtExit(); });
  compose.saveSettings = [&context] {
    if (!context.SaveSettingsNow()) std::fprintf(stderr, "taruvo: SETTING.DAT could not be written\n");
  };
}

// A later start of the program raises the window, and its requests are
// taken at the next idle pass.
void ServeLaterStarts(taruvo::InstanceServer& server, taruvo::IdleDispatcher& idle, taruvo::CMainFrame& frame,
                      const taruvo::InstanceRequestHooks& hooks) {
  QObject::connect(&server, &taruvo::InstanceServer::raiseRequested, &idle, &taruvo::IdleDispatcher::RequestPass);
  QObject::connect(&server, &taruvo::InstanceServer::raiseRequested, &frame, [&frame] {
    frame.setWindowState(frame.windowState() & ~Qt::WindowMinimized);
    frame.show();
    frame.raise();
    frame.activateWindow();
  });
  idle.AddStep(0, [&server, hooks] { taruvo::TakeInstanceRequests(server, hooks); });
}

// Installs a progress sink for its lifetime.
struct ProgressSinkScope {
  explicit ProgressSinkScope(taruvo::ProgressSink* sink) : previous(taruvo::SetCurrentProgressSink(sink)) {}
  ~ProgressSinkScope() { taruvo::SetCurrentProgressSink(previous); }
  taruvo::ProgressSink* previous;
};

// A message held back until the message loop runs and the window shows.
void TellOnceShown(taruvo::CMainFrame& frame, const std::u16string& text) {
  QTimer::singleShot(0, &frame, [text] { taruvo::CurrentPrompt().Message(text, taruvo::UserPrompt::Kind::Warning); });
}

}  // namespace

int main(int argc, char** argv) {
  taruvo::KeepFreedHeapForReuse();
  // A write past the file-size limit fails with EFBIG and is reported like
  // any failed write, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  if (const std::optional<int> answered = AnswerInformationOptions(argc, argv)) return *answered;
  QApplication app(argc, argv);
  QApplication::setStyle(new taruvo::ButtonOrderStyle);
  QApplication::setApplicationName(QStringLiteral("taruvo"));
  QApplication::setApplicationDisplayName(QStringLiteral("タルボ"));
  // Qt's own buttons (はい, いいえ, キャンセル) and dialogs speak the
  // program's language.
  if (!taruvo::InstallQtJapaneseTranslations(app)) {
    std::fprintf(stderr, "taruvo: Qt's Japanese translations were not found; its own buttons stay in English\n");
  }
  const taruvo::CommandLineOptions options = ReadCommandLine(argc, argv);
  const std::filesystem::path dataFolder = options.dataFolder;

  // The user is asked through Qt dialogs from here on.
  InstalledServices services;

  // One owner per data folder: a later start hands its request over and ends.
  taruvo::InstanceRegistry registry;
  const taruvo::InstanceRegistry::Start start = registry.Open(options);
  taruvo::ShowStartMessage(start);
  if (start.role == taruvo::InstanceRegistry::Role::kSecond) {
    return start.handOver == taruvo::HandOverResult::kTaken ? 0 : 1;
  }

  taruvo::AppContext context(dataFolder, std::make_unique<taruvo::QtKeychainSecretStore>(
                                             u"Taruvo " + taruvo::Utf8ToUtf16(dataFolder.string())));
  taruvo::WindowSession session;
  taruvo::QtStartupFrontEnd frontEnd(dataFolder, session);
  taruvo::StoreReceivedMailImport import;
  taruvo::CTaruvoApp taruvoApp(context, frontEnd, import);
  // The control center's mailbox page edits the tree start-up loads.
  taruvo::ProgramMailboxTree mailboxTree(taruvoApp, context);
  // Mail windows open on rooms from the start: the last run's come back
  // through them, and each one's use moves it to the workspace list's head.
  taruvo::MailWindows mailWindows(
      [&frontEnd]() -> QMdiArea* { return frontEnd.Frame() ? frontEnd.Frame()->MdiArea() : nullptr; }, session,
      context.Settings(), dataFolder);
  taruvo::MailWindowStartupSteps startupSteps(mailWindows);
  // The control center is made with the main frame's first need of it (at
  // the latest when start-up reopens the last windows), in the bar state
  // FRAMES.DAT keeps; its window's placement is the setting TCCWSD.
  taruvo::CTCCWSData controlCenterRecord;
  (void)taruvo::SetToDoPageMaker(taruvo::MakeToDoTreePage);
  std::unique_ptr<taruvo::ControlCenter> controlCenter;
  bool controlCenterRecordRead = false;
  const auto ensureControlCenter = [&]() -> taruvo::ControlCenter* {
    if (!controlCenterRecordRead) {
      controlCenterRecordRead = true;
      (void)controlCenterRecord.Load(context.Settings().TCCWSD);
    }
    if (!controlCenter && frontEnd.Frame()) {
      taruvo::CMainFrame& main = *frontEnd.Frame();
      controlCenter = std::make_unique<taruvo::ControlCenter>(main, context.Settings(), session, controlCenterRecord);
      taruvo::FramesSettings frames;
      (void)taruvo::LoadFramesSettings(dataFolder, frames);
      controlCenter->RestoreBarState(frames);
      controlCenter->AddApplicationCommands(main.Commands());
      main.Hooks().showControlCenter = [&controlCenter] {
        if (controlCenter) controlCenter->Dialog().Show();
      };
      main.Hooks().saveControlCenterBar = [&controlCenter](taruvo::FramesSettings& saved) {
        if (controlCenter) controlCenter->SaveBarState(saved);
      };
    }
    return controlCenter.get();
  };
  startupSteps.createControlCenterBar = [&ensureControlCenter] { (void)ensureControlCenter(); };
  startupSteps.showControlCenter = [&ensureControlCenter] {
    if (taruvo::ControlCenter* center = ensureControlCenter()) center->Dialog().Show();
  };
  mailWindows.SetControlCenterRecord([&ensureControlCenter, &controlCenterRecord]() -> const taruvo::CWSData* {
    (void)ensureControlCenter();
    return &controlCenterRecord;
  });
  taruvoApp.SetStartupSubsystems(&startupSteps);
  // The predecessor's stored articles decode, its log readers ask through
  // dialogs, and data of old versions is converted at start-up.
  taruvo::PredecessorServices predecessor([&frontEnd]() -> QWidget* { return frontEnd.Frame(); });
  startupSteps.convertOldLogs = [&predecessor, &taruvoApp] {
    taruvo::CRoomInfoArray* rooms = taruvoApp.Rooms();
    if (rooms == nullptr) return;
    predecessor.ConvertOldLogs(taruvo::MailboxesInTreeOrder(*rooms), [&taruvoApp] {
      // Only against a loaded account list: an empty one would drop every list.
      taruvo::CAccountArray* accounts = taruvoApp.Accounts();
      if (taruvoApp.ServerMailLists() == nullptr || accounts == nullptr || accounts->Accounts.empty()) return;
      taruvo::CReceiveMailListsHandle lists(*taruvoApp.ServerMailLists());
      taruvo::CleanUpServerHeaderFiles(lists.Lock(), [accounts](std::uint32_t id) { return accounts->FindById(id) != nullptr; });
    });
  };
  startupSteps.rebuildUnicodeCaches = [&predecessor, &taruvoApp] {
    taruvo::CRoomInfoArray* rooms = taruvoApp.Rooms();
    return rooms == nullptr || predecessor.RebuildUnicodeCaches(taruvo::MailboxesInTreeOrder(*rooms));
  };
  taruvo::ComposeWindows composeWindows(
      [&frontEnd]() -> QMdiArea* { return frontEnd.Frame() ? frontEnd.Frame()->MdiArea() : nullptr; }, session,
      context.Settings(), taruvoApp);
  // A change in UPLOAD/ is looked at in the next idle pass; the dispatcher
  // exists once start-up is done.
  std::function<void()> requestIdlePass;
  taruvo::UploadWatcher uploadWatcher([&taruvoApp, &requestIdlePass] {
    taruvoApp.Flags().uploadChanged = true;
    if (requestIdlePass) requestIdlePass();
  });
  WireComposeWindows(composeWindows, startupSteps, uploadWatcher, context, taruvoApp);
  composeWindows.Actions().showArticle = [&mailWindows](std::uint32_t room, std::uint32_t article) {
    if (taruvo::CTBrowserFrame* window = mailWindows.OpenRoom(room)) (void)window->ShowArticle(article);
  };
  taruvo::SetRoomWindowOpener(&mailWindows);
  session.moveToFront = [&context](taruvo::CWSData& record) { context.Workspace().MoveToFront(record.roomId); };

  // Worker threads (the access) reach the windows through the event loop.
  taruvo::QtUiPost uiPost;
  taruvo::CTimerData timerData;
  taruvo::TimerDataSchedule timerSchedule(timerData);
  taruvoApp.SetTimerData(&timerData);

  // The settings sheets: the editor's pages are built; the others wait for
  // the options subsystem.
  const std::unique_ptr<taruvo::SettingsSheets> settingsSheets = taruvo::MakeWaitingSettingsSheets();
  // The first run offers the colour check, then the account list starting
  // with a new account.
  frontEnd.SetFirstRunDialogs([&] {
    (void)settingsSheets->Show(taruvo::SettingsSheet::kColourCheck, false);
    const bool none = taruvoApp.Accounts() == nullptr || taruvoApp.Accounts()->Accounts.empty();
    taruvo::RunAccountList(taruvoApp, context, {}, nullptr, none);
  });

  // Whether the user works with maximised child windows is kept in
  // SETTING.DAT from one run to the next.
  frontEnd.SetFrameCreated([&session, &context] { session.childrenMaximized = context.Settings().MDIMaximized != 0; });
  frontEnd.SetDefaultMailerOffer([&context, &options] {
    (void)taruvo::OfferDefaultMailerAtStartup(context, options.noDefaultMailerQuestion,
                                              QCoreApplication::applicationFilePath().toStdString());
  });
  // The mail windows follow BROWSE.DAT from before the first one opens.
  taruvoApp.SetGlobalsLoaded([&taruvoApp] { (void)taruvo::InstallBrowserCustomize(taruvoApp.BrowserCustomize()); });
  taruvo::StartupOptions startup;
  startup.mailtoMode = options.mailtoMode;
  startup.exclusionWait = [] { std::this_thread::sleep_for(std::chrono::seconds(1)); };
  if (!taruvoApp.InitInstance(startup)) {
    (void)taruvoApp.ExitInstance();
    return 1;
  }

  taruvo::CMainFrame& frame = *frontEnd.Frame();
  // The string search over the mailboxes, opened from the mail windows and
  // from links, and the hits it leads to.
  taruvo::ProgramStringSearch stringSearch(
      mailWindows, [&taruvoApp]() -> const taruvo::CStringSearcherList* { return taruvoApp.Searchers(); },
      [&taruvoApp, &context, &frame](const std::vector<std::uint32_t>& rooms, std::u16string_view text,
                                     bool articlesSelectable) {
        taruvo::OpenStringSearch(taruvoApp, context, rooms, text, articlesSelectable, false, &frame);
      });
  // Long operations (opening a large mailbox, …) show in the status bar.
  taruvo::StatusBarProgressSink progressSink(&frame);
  ProgressSinkScope progressScope(&progressSink);
  taruvo::IdleQueue idleQueue;
  taruvo::IdleDispatcher idle(idleQueue);
  WireIdleSteps(idle, frame);
  // The access over the loaded lists, with its status window.
  taruvo::ProgramAccess programAccess(context, taruvoApp, timerData, timerSchedule);
  programAccess.Attach(frame, idleQueue);
  taruvo::AccessControl& access = programAccess.Control();
  WireAccessEnd(idle, frame, taruvoApp, import, access);
  // An access switches the mail windows to the browse mode kept for it.
  taruvo::BrowseModes browseModes(idleQueue);
  access.SetBrowseModeSwitch([&browseModes] { browseModes.ApplyModeSwitchOnAccess(); });
  WireToDoChecks(idle, taruvoApp, composeWindows);
  taruvo::ProgramToDoPage toDoPage(context, taruvoApp, programAccess, composeWindows);
  mailboxTree.Attach(&access, &frame, &idleQueue);
  programAccess.SetConfirmStart([&composeWindows] { return composeWindows.ConfirmAccessStart(); });
  requestIdlePass = [&idle] { idle.RequestPass(); };
  // The send dialog: new mail, replies and forwards of the mail windows,
  // mailto: requests and links.
  taruvo::SendDialogContext sendContext;
  sendContext.dataFolder = dataFolder;
  sendContext.accounts = taruvoApp.Accounts();
  sendContext.container = &taruvoApp.ToDo()->Container();
  sendContext.saves = &taruvoApp.ToDo()->Saves();
  sendContext.settings = &context.Settings();
  sendContext.listChanged = [&taruvoApp] { taruvoApp.ToDo()->MarkChanged(); };
  taruvo::QtSendDialogs sendDialogs(sendContext, [&frame]() -> QWidget* { return &frame; });
  taruvo::ProgramReplies replies(*taruvoApp.Accounts(), sendDialogs);
  taruvo::SetProgramReplies(&replies);
  // A mail carried inside another opens in a nested-mail window of its own.
  taruvo::NestMailWindows nestMailWindows(
      [&frontEnd]() -> QMdiArea* { return frontEnd.Frame() ? frontEnd.Frame()->MdiArea() : nullptr; }, session,
      dataFolder);
  taruvo::SetNestMailOpener(&nestMailWindows);
  // "今後このメッセージを表示しない" in the warning before opening an
  // attached file turns FileOpenWarning off in SETTING.DAT.
  taruvo::SetFileOpenWarningSink([&context] { context.Settings().FileOpenWarning = 0; });
  // Links in mail: web pages to the desktop, addresses to the send dialog
  // and the address book. The address book: the Rid'o Zed command, links, pick mode for the send
  // dialog and the group members.
  taruvo::ProgramWhosWho whosWho(taruvoApp, context, idleQueue, [&frame]() -> QWidget* { return &frame; });
  whosWho.SetSendDialogs(&sendDialogs);
  sendDialogs.SetAddressBookPicker(
      [&whosWho](std::vector<taruvo::ADDRESS_NAME>& picked) { return whosWho.Pick(picked, QApplication::activeModalWidget()); });
  taruvo::DesktopLinkLauncher links(sendDialogs, whosWho);
  taruvo::SetLinkLauncher(&links);
  taruvo::ApplyAppSettingsToReadingPane(context.Settings());
  taruvo::CHeaderViewerWnd::InstallSettings(&context.Settings());
  // The download dialog a mailbox opens for mails still on their servers.
  std::optional<taruvo::ProgramServerMailDialogs> serverMailDialogs;
  if (taruvoApp.ServerMailLists() != nullptr) {
    serverMailDialogs.emplace(*taruvoApp.ServerMailLists(), [&frame]() -> QWidget* { return &frame; });
  }
  taruvoApp.SetBeforeSettingsSave([&context, &controlCenterRecord, &session, &programAccess] {
    context.Settings().MDIMaximized = session.childrenMaximized ? 1 : 0;
    programAccess.RecordStatusWindowPlacement();
    taruvo::SaveHeaderViewerPlacement();
    if (controlCenterRecord.valid != 0) context.Settings().TCCWSD = controlCenterRecord.Format();
  });
  (void)ensureControlCenter();
  // The control center's string search runs the search dialog; its new
  // mail opens the send dialog.
  taruvo::ProgramControlCenterServices controlCenterServices(
      [&taruvoApp, &context, &frame](const std::vector<std::uint32_t>& roomIds) {
        taruvo::OpenStringSearch(taruvoApp, context, roomIds, u"", false, false, &frame);
      },
      *taruvoApp.Accounts(), [&sendDialogs](std::uint32_t accountId) { sendDialogs.OpenNewMail(accountId); });
  controlCenterServices.SetPropertiesSheet(context.Settings(), &frame);
  controlCenterServices.SetMarkPageHooks(
      [&mailWindows](std::uint32_t roomId) {
        if (taruvo::CTBrowserFrame* window = mailWindows.FindWindow(roomId)) (void)window->SelectNextArticle(false, false);
      },
      [&frame] { frame.SendToChildFrames(taruvo::kNotifyMarksCleared); });
  taruvo::SetControlCenterServices(&controlCenterServices);
  taruvo::AccessControlStarter accesses(access);
  if (taruvo::InstanceServer* server = registry.Server()) {
    ServeLaterStarts(*server, idle, frame,
                     taruvo::OwnerRequestHooks(context.Settings(), sendDialogs, accesses,
                                               [&access] { return access.Running(); }));
  }
  frame.Hooks().isAccessRunning = [&access] { return access.Running(); };
  taruvo::MailWindowCommandHost::InstallAccessControl(&access);
  taruvo::InstallOutputSettings(&context.Settings());
  frame.Hooks().openReceivingRoom = [&mailWindows] { (void)mailWindows.OpenReceivingRoom(); };
  frame.Hooks().openRoomById = [&mailWindows](std::uint32_t id) { (void)mailWindows.OpenRoom(id); };
  frame.Hooks().saveWorkspace = [&context, &mailWindows, dataFolder] {
    if (!context.Workspace().Save(dataFolder, mailWindows)) {
      std::fprintf(stderr, "taruvo: WORKSPAC.DAT could not be written\n");
    }
  };
  frame.Hooks().closeExcessWindows = [&context, &mailWindows] {
    const taruvo::RecordWindowLookup records([&mailWindows](std::uint32_t id) -> taruvo::CWSData* {
      return mailWindows.FindWindow(id) ? mailWindows.StateOf(id) : nullptr;
    });
    (void)taruvo::CloseExcessWindows(context.Workspace(), records, context.Settings().MaxWindows);
  };
  frame.Hooks().notificationHandlers[taruvo::kNotifyStartDialogAccess] = [&programAccess](const taruvo::Notification&) {
    programAccess.StartDefaultAccess();
    return std::int64_t{1};
  };
  taruvo::AccessCommands accessCommands(access, programAccess, timerSchedule, [&frame] {
    return taruvo::AskStopAutoPilot(&frame);
  });
  // Every article shown enters the browse history; back and forward and
  // the article moves across mailboxes.
  taruvo::ProgramBrowsing browsing(taruvoApp, context, frame, mailWindows);
  browsing.AddCommands(accessCommands);
  browseModes.AddCommands(accessCommands);
  // One key or one wheel notch in a mail window runs its BROWSKEY.DAB binding.
  taruvo::ProgramOneKey oneKey([&taruvoApp] { return taruvoApp.BrowseKeys(); }, context.Settings(), frame);
  oneKey.AddCommands(accessCommands);
  // The sorting rules, refused while an access runs.
  accessCommands.On(
      taruvo::kCmdSortRules, [&] { taruvo::RunSortRules(taruvoApp, context, access, frame); },
      [&access](taruvo::CommandState& s) { s.enabled = !access.Running(); });
  // The Rid'o Zed list, opened plainly outside a mail window.
  accessCommands.On(
      taruvo::kCmdShowRidoZed, [&] { whosWho.RunPlain(); },
      [](taruvo::CommandState& s) { s.enabled = true; });
  // The distribution groups; refused with a message while an access runs.
  accessCommands.On(
      taruvo::kCmdDistributionGroups,
      [&] { taruvo::RunDistributionGroups(taruvoApp, access, whosWho, &frame); },
      [](taruvo::CommandState& s) { s.enabled = true; });
  taruvo::AccountCommands accountCommands(
      access,
      [&] { taruvo::RunAccountList(taruvoApp, context, [&access] { return access.Running(); }, &frame, false); },
      [&taruvoApp] {
        // The control center shows the rooms and the to-do list anew.
        taruvoApp.Flags().roomsChanged = true;
        taruvoApp.Flags().todoChanged = true;
        if (!taruvoApp.SaveAll()) std::fprintf(stderr, "taruvo: the data could not be saved after the account list\n");
      },
      &accessCommands);
  taruvo::ApplicationCommandHooks applicationHooks;
  applicationHooks.programFolder = taruvo::PathFromWide(taruvo::FromQString(QCoreApplication::applicationDirPath()));
  applicationHooks.dataFolder = dataFolder;
  applicationHooks.keepsUserMessageId = [&context] { return context.Settings().KeepUserMessageId != 0; };
  applicationHooks.accessRunning = [&access] { return access.Running(); };
  applicationHooks.showOpenErrors = [&context] { return context.Settings().ShowShellExecuteError != 0; };
  applicationHooks.saveWorkspace = [&frame] { frame.Hooks().saveWorkspace(); };
  applicationHooks.saveChildWindows = [&frame] {
    frame.SendToChildFrames(taruvo::kNotifyWindowsEnding);
    frame.SendToChildFrames(taruvo::kNotifySaveDraft);
  };
  applicationHooks.saveFrameState = [&frame] { frame.SaveFrameState(); };
  applicationHooks.saveAll = [&taruvoApp] { return taruvoApp.SaveAll(); };
  applicationHooks.parent = [&frame]() -> QWidget* { return &frame; };
  taruvo::AddApplicationCommands(accessCommands, std::move(applicationHooks));
  taruvo::SettingsSheetHooks sheetHooks;
  sheetHooks.sheets = settingsSheets.get();
  sheetHooks.access = &access;
  sheetHooks.showEditorSheet = [&composeWindows, &frame] { composeWindows.ShowEditorSettings(&frame); };
  sheetHooks.saveSettings = [&context] { return context.SaveSettingsNow(); };
  sheetHooks.notifyControlCenter = [](std::uint32_t kind) { taruvo::PostNotifyControlCenter(kind); };
  sheetHooks.sendToChildFrames = [&frame](std::uint32_t code) { frame.SendToChildFrames(code); };
  // After the mail-window sheet's OK every window follows the changed
  // customisation, which is written at once.
  sheetHooks.mailWindowSettingsChanged = [&taruvoApp, &context, dataFolder] {
    taruvo::CTBrowserCustomizeData* customize = taruvoApp.BrowserCustomize();
    if (customize == nullptr) return;
    taruvo::ApplyBrowserCustomize();
    context.Settings().IMEControl = customize->DisableIME;
    if (!customize->Save(dataFolder)) std::fprintf(stderr, "taruvo: BROWSE.DAT could not be written\n");
  };
  taruvo::AddSettingsSheetCommands(accessCommands, std::move(sheetHooks));
  // Clearing the new marks, the maintenance and the log imports: the
  // predecessor's logs import for real; the maintenance and another
  // installation's logs wait for their subsystem.
  const std::unique_ptr<taruvo::MaintenanceTools> waitingTools = taruvo::MakeWaitingMaintenanceTools();
  taruvo::PredecessorImportHost predecessorImportHost(mailboxTree, mailboxTree);
  taruvo::MigrationTools maintenanceTools(
      [&taruvoApp, &predecessorImportHost, &frame, &dataFolder] {
        taruvo::MigrationServices services;
        services.registry = taruvoApp.Rooms();
        services.host = &predecessorImportHost;
        services.mainWindow = &frame;
        services.dataFolder = dataFolder;
        return services;
      },
      *waitingTools);
  taruvo::MaintenanceCommandHooks maintenanceHooks;
  maintenanceHooks.access = &access;
  maintenanceHooks.tools = &maintenanceTools;
  maintenanceHooks.tellWindowsEnding = [&frame] { frame.SendToChildFrames(taruvo::kNotifyWindowsEnding); };
  maintenanceHooks.saveAll = [&taruvoApp] { return taruvoApp.SaveAll(); };
  taruvo::AddMaintenanceCommands(accessCommands, std::move(maintenanceHooks));
  frame.SetApplicationTarget(&accountCommands);
  accessCommands.HandleDeferredAccess(frame.Hooks(), options.access);
  QObject::connect(&frame, &taruvo::CMainFrame::TimerTick, &frame,
                   [&access] { access.OnTimerTick(std::time(nullptr)); });
  access.SetAccessPending(options.accessPending);
  access.SetStartupComplete(true);
  session.requestCloseExcess = [&idleQueue] {
    idleQueue.PostIdleMessage(taruvo::CIdleMessage::kMainFrame, 0, taruvo::kNotifyCloseExcessWindows, 0);
  };
  // A signal ends the program with nobody to answer: the compose windows'
  // text stays for the next start, and no question holds the end up.
  taruvo::OnTerminationSignals(&frame, [&frame, &composeWindows] {
    taruvo::EndUnattended(frame, [&composeWindows] { return composeWindows.KeepAllForNextRun(); });
  });
  frame.RestorePlacement(taruvo::CMainFrame::kShowNormal);
  // Invalid options never stop the start: they are told once the window shows.
  if (!options.deferredMessage.empty()) TellOnceShown(frame, options.deferredMessage);
  // The -A access starts once the message loop runs; until then it holds
  // the timer back.
  taruvo::AccessCommands::QueueDeferredAccess(idleQueue, options);
  const int result = QApplication::exec();
  requestIdlePass = nullptr;
  idle.Stop();
  idleQueue.Clear();
  mailboxTree.Attach(nullptr, nullptr, nullptr);
  access.SetStartupComplete(false);
  // Each viewer records its placement as it goes; the settings are saved after.
  taruvo::CloseAllHeaderViewers();
  taruvo::SetLinkLauncher(nullptr);
  taruvo::MailWindowCommandHost::InstallAccessControl(nullptr);
  taruvo::InstallOutputSettings(nullptr);
  taruvo::SetNestMailOpener(nullptr);
  taruvo::SetFileOpenWarningSink({});
  taruvo::SetProgramReplies(nullptr);
  taruvo::SetRoomWindowOpener(nullptr);
  taruvo::SetControlCenterServices(nullptr);
  (void)taruvo::InstallBrowserCustomize(nullptr);
  // The page reads the lists the exit frees.
  toDoPage.Uninstall();
  taruvo::CLogMigStateDialog::DestroyAll();
  if (!taruvoApp.ExitInstance()) {
    taruvo::CurrentPrompt().Message(taruvo::kDataNotSavedMessage, taruvo::UserPrompt::Kind::Error);
  }
  if (programAccess.Thread().Running()) {
    // The access did not end in time: its thread still uses the windows
    // and lists, so the process ends here, saving nothing more.
    std::fprintf(stderr, "taruvo: the access did not end; ending without waiting for it\n");
    std::_Exit(result == 0 ? 1 : result);
  }
  // Before the frame that holds its windows.
  controlCenter.reset();
  frontEnd.DestroyMainFrame();
  return result;
}
