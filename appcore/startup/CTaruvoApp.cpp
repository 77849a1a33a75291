// Start-up, SaveAll, exit and the freeing of the global data objects.
#include "appcore/startup/CTaruvoApp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cstdio>
#include <chrono>
#include <system_error>

#include "appcore/access/AccessControl.h"
#include "appcore/browse/CTAHistory.h"
#include "appcore/customize/CustomizedMailDisplay.h"
#include "appcore/datafiles/AddressBookFiles.h"
#include "appcore/datafiles/BrowseKeyFiles.h"
#include "appcore/datafiles/BrowserCustomizeFiles.h"
#include "appcore/datafiles/DefaultFolderFiles.h"
#include "appcore/datafiles/EditKeyMapFiles.h"
#include "appcore/datafiles/ProgramToDoList.h"
#include "appcore/datafiles/ReceivedMailImport.h"
#include "appcore/datafiles/UnownedFiles.h"
#include "appcore/mailboxtree/CSelectorData.h"
#include "appcore/mailboxtree/SelectorSortTree.h"
#include "appcore/settings/MailDisplayFromSettings.h"
#include "appcore/settings/RecoveryPoints.h"
#include "appcore/settings/StartPassword.h"
#include "appcore/startup/ClockCheck.h"
#include "appcore/startup/StartupFrontEnd.h"
#include "appcore/startup/StartupPaths.h"
#include "codec/fragment/CFragmentManager.h"
#include "foundation/ProgramVersion.h"
#include "foundation/files/CTemporaryFolder.h"
#include "foundation/settings/CCyclicTextLog.h"
#include "foundation/text/TextCompare.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "sort/rules/CMailSortList.h"
#include "sort/sorter/RuleMailSorter.h"
#include "store/files/DataFolder.h"
#include "store/files/QueueFolder.h"
#include "store/import/ImportServices.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/DuplicateKeys.h"
#include "store/services/MailboxTreeService.h"
#include "store/services/ServerMailLookup.h"
#include "store/services/SortedMailServerNotes.h"
#include "store/services/StoreClock.h"
#include "transfer/accounts/AccountOwnAddresses.h"
#include "transfer/accounts/CAccountArray.h"
#include "sort/rules/SortPattern.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/connection/RawLogPurge.h"
#include "transfer/servermails/ServerListsSortedNotes.h"
#include "transfer/servermails/ServerMailListsLookup.h"
#include "transfer/spool/UnfinishedSpoolFiles.h"

namespace taruvo {

namespace {

// The error log keeps about this many characters.
constexpr int32_t kErrorLogLimit = 30'000;

// The data objects in the order SaveAll writes them.
constexpr std::string_view kSaveOrder[] = {
    "ACCOUNT.DAT", "FOLDERS.DAB",  "INSERVER.DAT", "TADDBOOK.DAT", "TIMER.DAT",
    "TODOLIST.DAT", "EDITKEY.DAB", "WHOSWHO.DAB",  "BROWSE.DAT",   "BROWSKEY.DAB",
    "ROOMINFO.DAT", "SELECTOR.DAT", "MLFILTER.DAB", "SSC.DAB",      "ERRORLOG.TXT",
};
// The order they load in: later ones read what earlier ones loaded (the
// rooms before the mailbox tree, the accounts before the to-do list).
constexpr std::string_view kLoadOrder[] = {
    "ACCOUNT.DAT", "BROWSE.DAT", "BROWSKEY.DAB", "ROOMINFO.DAT", "SELECTOR.DAT", "MLFILTER.DAB", "SSC.DAB",
    "ERRORLOG.TXT", "FOLDERS.DAB", "TODOLIST.DAT", "INSERVER.DAT", "TADDBOOK.DAT", "TIMER.DAT",
};
// Loaded with the workspace, after the start-up questions.
constexpr std::string_view kLateLoadOrder[] = {"EDITKEY.DAB", "WHOSWHO.DAB"};

// An access still running at exit gets this long to end after its abort.
constexpr auto kAccessJoinTimeout = std::chrono::seconds(10);

std::u16string PathText(const std::filesystem::path& path) { return Utf8ToUtf16(path.string()); }

}  // namespace

CTaruvoApp::CTaruvoApp(AppContext& context, StartupFrontEnd& frontEnd, ReceivedMailImport& import)
    : m_context(context), m_frontEnd(frontEnd), m_import(import) {}

CTaruvoApp::~CTaruvoApp() {
  DeleteGlobals();
  m_exclusion.Release();
}

bool CTaruvoApp::InitInstance(const StartupOptions& options) {
  m_clock = options.clock ? options.clock : [] { return std::time(nullptr); };
  // The program passed these before it opened the instance registry; here
  // they hold for a start without one, and ask nothing a second time.
  if (!CheckBeforeOwning(m_context.DataFolder(), options.mailtoMode, m_clock())) return false;
  if (!AcquireDataFolder(options)) return false;

  const LoadSettingsResult settings = m_context.LoadSettingsAtStartup();
  m_firstRun = settings.IsFirstRun();
  const bool settingsDamaged = settings.state == LoadSettingsResult::State::Damaged;
  m_storedUserDirectory = m_context.Settings().UserDirectory;
  // The store reads articles with the user's squelch and quoting from here on.
  InstallMailDisplaySettings(m_context.Settings());
  // Taken once: a font changed on the option page counts from the next start.
  m_frontEnd.UseMeasuringFont(m_context.Settings().SendMailFont);
  // Sorting rules find an address under either domain of one service.
  SetEquivalentServiceDomains(ParseEquivalentServiceDomains(m_context.Settings().EquivalentServiceDomains));
  // Work folders of an earlier run are of no use to this one.
  SweepTemporaryFolders(m_context.DataFolder());

  if (!m_frontEnd.CreateMainFrame()) return false;
  m_frameCreated = true;
  if (!CheckDataVersion()) return Fail(), false;

  LoadGlobals();
  RelocateMovedFolder();
  if (m_firstRun && !AskFirstRunQuestions()) return Fail(), false;
  if (!AskStartPassword()) return Fail(), false;

  LoadWorkspaceObjects();
  if (m_firstRun) m_frontEnd.FirstRunSetupDialogs();
  m_globalsLoaded = true;
  // A damaged SETTING.DAT says nothing of the data's version (its defaults'
  // empty version would read as older than any): no conversion runs on it.
  const bool converted = !m_firstRun && !settingsDamaged && RunConversions();
  if ((m_firstRun || converted) && !SaveAll()) {
    CurrentPrompt().Message(PathText(m_context.DataFolder()) + u" ファイルを書き込めません。", UserPrompt::Kind::Error);
  }
  m_frontEnd.OfferDefaultMailer();
  m_steps->CreateControlCenterBar();
  m_steps->CreateStatusWindow();
  // Queue files an access left half-written are moved aside before any
  // access or import can take them for mail; then the mail that an
  // interrupted run received is filed before any window shows.
  RemoveRefetchedSpool();
  (void)QuarantineUnfinishedQueueFiles(*m_errorLog);
  m_import.ImportWaitingMail();
  m_frontEnd.SetStartingUp(true);
  RestoreWindows();
  m_steps->ResumeDraftsLeftOpen(m_context.Settings().UseExternalEditor != 0);
  m_frontEnd.SetStartingUp(false);
  m_steps->StartUploadWatcher(m_flags);
  m_uploadWatcherStarted = true;
  m_startupComplete = true;
  return true;
}

bool CTaruvoApp::RunConversions() {
  AppSettings& settings = m_context.Settings();
  const std::u16string& stored = settings.LastRunVersion;
  bool ran = false;
  if (CompareVersionText(stored, u"0.80") < 0) {
    m_steps->ConvertOldLogs();
    ran = true;
  }
  if (CompareVersionText(stored, u"2.00") < 0 || settings.UCacheInitializePending != 0) {
    // A rebuild the user broke off runs again at the next start.
    settings.UCacheInitializePending = m_steps->RebuildUnicodeCaches() ? 0 : 1;
    ran = true;
  }
  return ran;
}

void CTaruvoApp::RemoveRefetchedSpool() {
  if (!m_serverLists || !m_accounts) return;
  CReceiveMailListsHandle handle(*m_serverLists);
  for (const std::string& name : RemoveRefetchedSpoolFiles(m_context.DataFolder() / "NEW", handle.Lock(), *m_accounts)) {
    m_errorLog->AddLine(u"未完成の受信ファイル NEW/" + Utf8ToUtf16(name) + u" を削除しました。そのメールは次の受信で取り直します。");
  }
}

void CTaruvoApp::RestoreWindows() {
  const AppSettings& settings = m_context.Settings();
  std::vector<uint32_t> chosen;
  if (settings.RestoreWS != 0) {
    // Least recently used first, so the window nearest the head of the
    // list opens last and ends on top.
    chosen = m_context.Workspace().WindowsToRestore(m_steps->WindowRecords(), settings.MaxWindows);
  }
  bool opened = false;
  for (uint32_t id : chosen) opened = m_steps->OpenWindow(id) || opened;
  // Without a window reopened (none chosen, or none that would open), the
  // control center opens instead.
  if (!opened) (void)m_steps->OpenWindow(kControlCenterId);
}

bool CTaruvoApp::CheckBeforeOwning(const std::filesystem::path& folder, bool mailtoMode, std::time_t now) {
  // Before anything is read: the stored dates cannot hold such a clock.
  if (!IsClockUsable(now)) {
    CurrentPrompt().Message(kClockWrongMessage, UserPrompt::Kind::Error);
    return false;
  }
  return PrepareDataFolder(folder, mailtoMode);
}

bool CTaruvoApp::PrepareDataFolder(const std::filesystem::path& folder, bool mailtoMode) {
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  if (mailtoMode) {
    CurrentPrompt().Message(kNoDataFolderForMailtoMessage, UserPrompt::Kind::Error);
    return false;
  }
  if (!CurrentPrompt().YesNo(std::u16string(kCreateDataFolderQuestion) + PathText(folder), true)) return false;
  if (!std::filesystem::create_directories(folder, ec) || ec) {
    CurrentPrompt().Message(PathText(folder) + u" フォルダを作成できません。", UserPrompt::Kind::Error);
    return false;
  }
  ::chmod(folder.c_str(), 0700);
  return true;
}

bool CTaruvoApp::AcquireDataFolder(const StartupOptions& options) {
  const ExclusionFile::Result result = m_exclusion.Acquire(m_context.DataFolder(), 4, options.exclusionWait);
  if (result != ExclusionFile::Result::kOwner) {
    CurrentPrompt().Message(m_exclusion.FailureMessage(result), UserPrompt::Kind::Error);
    return false;
  }
  // EXCL.DAT may be an old file on a folder that has become read-only:
  // nothing could be saved there, so the run would lose its work.
  if (::access(m_context.DataFolder().c_str(), W_OK) != 0) {
    CurrentPrompt().Message(PathText(m_context.DataFolder()) + u" フォルダに書き込めません。",
                            UserPrompt::Kind::Error);
    m_exclusion.Release();
    return false;
  }
  return true;
}

bool CTaruvoApp::CheckDataVersion() {
  const std::u16string stored = m_context.Settings().LastRunVersion;
  if (stored.empty() || CompareVersionText(stored, Utf8ToUtf16(kProgramVersionText)) <= 0) return true;
  CurrentPrompt().Message(kNewerDataMessage, UserPrompt::Kind::Error);
  return false;
}

void CTaruvoApp::LoadGlobals() {
  const std::filesystem::path& folder = m_context.DataFolder();
  (void)SetDataFolder(folder);
  m_rooms = std::make_unique<CRoomInfoArray>();
  m_selector = std::make_unique<CSelectorData>(m_rooms.get());
  m_errorLog = std::make_unique<CCyclicTextLog>(kErrorLogLimit);
  // Pieces received under two addresses of one account join one set; the
  // account list is read later, and asked when a piece arrives.
  m_fragments = std::make_unique<CFragmentManager>(folder, [this](std::u16string_view a, std::u16string_view b) {
    return m_accounts != nullptr && m_accounts->CompareOwnAddresses(a, b) == 0;
  });
  m_fragments->SetLog([this](std::u16string_view line) {
    if (m_errorLog) m_errorLog->AddLine(std::u16string(line));
  });
  SetImportFragmentManager(m_fragments.get());
  m_accounts = std::make_unique<CAccountArray>();
  m_serverLists = std::make_unique<CReceiveMailListsContainer>(folder);
  m_toDo = std::make_unique<ProgramToDoList>(folder, *m_accounts, m_context.Settings(), m_flags, m_errorLog.get(),
                                             m_clock);
  m_sortRules = std::make_unique<CMailSortList>();
  m_whosWho = std::make_unique<CWhosWhoList>();
  m_groupIndex = std::make_unique<CTAddressBookIndex>(folder);
  m_toDo->UseDistributionGroups(std::make_unique<IndexDistributionGroups>(*m_groupIndex));
  m_whosWhoNames = std::make_unique<WhosWhoDirectory>(*m_whosWho);
  m_previousNames = SetWhosWhoNames(m_whosWhoNames.get());
  m_browserCustomize = std::make_unique<CTBrowserCustomizeData>();
  for (std::string_view name : kSaveOrder) {
    if (name == "ACCOUNT.DAT") {
      m_objects.push_back(std::make_unique<AccountFiles>(*m_accounts, m_context.Secrets(), folder));
    } else if (name == "INSERVER.DAT") {
      m_objects.push_back(std::make_unique<ServerMailListsFiles>(*m_serverLists));
    } else if (name == "ROOMINFO.DAT") {
      m_objects.push_back(std::make_unique<RoomRegistryFiles>(*m_rooms));
    } else if (name == "SELECTOR.DAT") {
      m_objects.push_back(std::make_unique<SelectorFiles>(*m_selector, folder));
    } else if (name == "MLFILTER.DAB") {
      m_objects.push_back(std::make_unique<MailSortListFiles>(*m_sortRules, folder));
    } else if (name == "SSC.DAB") {
      m_objects.push_back(std::make_unique<SearcherListFiles>(m_searchers, folder));
    } else if (name == "ERRORLOG.TXT") {
      m_objects.push_back(std::make_unique<ErrorLogFiles>(*m_errorLog, folder));
    } else if (name == "TODOLIST.DAT") {
      m_objects.push_back(m_toDo->MakeFiles());
    } else if (name == "FOLDERS.DAB") {
      m_objects.push_back(std::make_unique<DefaultFolderFiles>(m_defaultFolders, folder));
    } else if (name == "BROWSE.DAT") {
      m_objects.push_back(std::make_unique<BrowserCustomizeFiles>(*m_browserCustomize, folder));
    } else if (name == "BROWSKEY.DAB") {
      m_objects.push_back(std::make_unique<BrowseKeyFiles>(m_browseKeys, folder));
    } else if (name == "EDITKEY.DAB") {
      m_objects.push_back(std::make_unique<EditKeyMapFiles>(m_editKeys, folder));
    } else if (name == CWhosWhoList::kFileName) {
      m_objects.push_back(std::make_unique<WhosWhoFiles>(*m_whosWho, m_groupIndex.get(), folder));
    } else if (name == CTAddressBookIndex::kFileName) {
      m_objects.push_back(std::make_unique<GroupIndexFiles>(*m_groupIndex));
    } else if (name == "TIMER.DAT" && m_timerData != nullptr) {
      m_objects.push_back(std::make_unique<TimerDataFiles>(*m_timerData, folder));
    } else {
      m_objects.push_back(std::make_unique<UnownedFiles>(std::string(name), m_calls));
    }
  }
  for (std::string_view name : kLoadOrder) {
    FilesNamed(name)->Load();
    if (name == "INSERVER.DAT") {
      m_fragments->Load();
      for (const Failure& failure : m_fragments->TakeFailures()) ShowFailure(failure);
    }
  }
  // The store shows mail as the customisation says; the editor's input
  // method follows the mail window's choice.
  SetMailDisplaySettings(WithBrowserCustomize(MailDisplayFromSettings(m_context.Settings()), *m_browserCustomize));
  m_context.Settings().IMEControl = m_browserCustomize->DisableIME;
  // Every file dialog starts in its kind's folder from here on.
  m_previousDialogFolders = InstallDialogFolders(m_defaultFolders.get());
  SetRoomRegistry(m_rooms.get());
  m_previousTree = SetMailboxTree(m_selector.get());
  m_history = std::make_unique<CTAHistory>();
  m_previousHistory = SetBrowseHistoryRemoval(m_history.get());
  m_sortTree = std::make_unique<SelectorSortTree>(*m_selector);
  m_previousSortTree = SetSortMailboxTree(m_sortTree.get());
  SetTimeClearNew(m_context.Settings().TimeClearNew);
  InstallServerMailServices();
  InstallMailSorter();
  if (m_globalsLoadedHook) m_globalsLoadedHook();
}

void CTaruvoApp::InstallMailSorter() {
  m_sorter = std::make_unique<RuleMailSorter>(
      *m_sortRules, m_accounts.get(), [this] { return m_context.Settings().SearchThreads; },
      [this](std::u16string_view problem) {
        if (m_errorLog) m_errorLog->AddLine(std::u16string(problem));
      });
  m_previousSorter = SetMailSorter(m_sorter.get());
}

void CTaruvoApp::InstallServerMailServices() {
  m_serverLookup = std::make_unique<ServerMailListsLookup>(*m_serverLists, *m_accounts);
  m_sortedNotes = std::make_unique<ServerListsSortedNotes>(
      *m_serverLookup, [](const std::u16string& text) { CurrentPrompt().Message(text, UserPrompt::Kind::Error); });
  m_ownAddresses = std::make_unique<AccountOwnAddressComparison>(*m_accounts);
  m_previousLookup = SetServerMailLookup(m_serverLookup.get());
  m_previousNotes = SetSortedMailServerNotes(m_sortedNotes.get());
  m_previousComparison = SetOwnAddressComparison(m_ownAddresses.get());
}

void CTaruvoApp::RemoveServerMailServices() {
  if (!m_serverLookup) return;
  (void)SetOwnAddressComparison(m_previousComparison);
  (void)SetSortedMailServerNotes(m_previousNotes);
  (void)SetServerMailLookup(m_previousLookup);
  m_ownAddresses.reset();
  m_sortedNotes.reset();
  m_serverLookup.reset();
}

void CTaruvoApp::RelocateMovedFolder() {
  const std::u16string current = PathText(m_context.DataFolder());
  if (!DataFolderMoved(m_storedUserDirectory, current)) return;
  (void)RewriteMovedDataFolder(m_context.Settings(), m_storedUserDirectory, current,
                               [this](std::u16string_view from, std::u16string_view to) {
                                 FilesNamed("FOLDERS.DAB")->RelocatePaths(from, to);
                                 FilesNamed("TODOLIST.DAT")->RelocatePaths(from, to);
                               });
}

bool CTaruvoApp::AskFirstRunQuestions() {
  if (!m_frontEnd.ConfirmClock()) return false;
  const std::u16string question = std::u16string(kDataFolderQuestion) + u"\n\n" + PathText(m_context.DataFolder());
  if (!CurrentPrompt().YesNo(question, true)) {
    CurrentPrompt().Message(kDataFolderDeclinedMessage, UserPrompt::Kind::Information);
    return false;
  }
  return true;
}

bool CTaruvoApp::AskStartPassword() {
  const StartPasswordSetting& password = m_context.Settings().StartPassword;
  if (!password.enabled || password.hash.empty()) return true;
  for (;;) {
    const std::optional<std::u16string> entered = m_frontEnd.AskStartPassword();
    if (!entered) return false;
    if (CheckStartPassword(password.hash, *entered)) return true;
    if (!m_frontEnd.RetryWrongPassword()) return false;
  }
}

void CTaruvoApp::LoadWorkspaceObjects() {
  const std::filesystem::path& folder = m_context.DataFolder();
  for (const char* sub : {"UPLOAD", "NEW"}) {
    std::error_code ec;
    if (std::filesystem::create_directory(folder / sub, ec)) ::chmod((folder / sub).c_str(), 0700);
  }
  const AppSettings& settings = m_context.Settings();
  if (settings.AutoDeleteRawLog != 0) (void)PurgeRawLogs(folder, settings.RawLogDuration, m_clock());
  m_context.Workspace().Load(folder);
  for (std::string_view name : kLateLoadOrder) FilesNamed(name)->Load();
}

SubsystemFiles* CTaruvoApp::FilesNamed(std::string_view fileName) {
  for (const auto& object : m_objects) {
    if (object->FileName() == fileName) return object.get();
  }
  assert(false && "every data object is in the save order");
  return nullptr;
}

void CTaruvoApp::Fail() {
  if (m_frameCreated) m_frontEnd.DestroyMainFrame();
  m_frameCreated = false;
}

bool CTaruvoApp::SaveAll() {
  m_lastSaveOrder.clear();
  if (!m_globalsLoaded) return true;
  bool saved = true;
  for (const auto& object : m_objects) {
    m_lastSaveOrder.emplace_back(object->FileName());
    if (!object->Save()) saved = false;
  }
  m_lastSaveOrder.emplace_back("SETTING.DAT");
  // Clearing the new marks moves the store's clear-new time; the settings
  // keep it for the next run, or every mail would be new again.
  m_context.Settings().TimeClearNew = TimeClearNew();
  if (m_beforeSettingsSave) m_beforeSettingsSave();
  if (!m_context.SaveSettingsNow()) saved = false;
  return saved;
}

bool CTaruvoApp::SaveWhosWho() {
  return m_whosWho != nullptr && m_whosWho->Save(m_context.DataFolder());
}

bool CTaruvoApp::ExitInstance() {
  if (m_uploadWatcherStarted) m_steps->StopUploadWatcher();
  m_uploadWatcherStarted = false;
  // A running access may write the data objects: it ends before any of them
  // is saved or freed.
  const bool accessEnded = m_access == nullptr || m_access->AbortForQuit(kAccessJoinTimeout);
  bool saved = true;
  if (!accessEnded) {
    // Saving beside a thread that still writes could leave half a change
    // on disk; the files saved last stay as they are.
    std::fprintf(stderr, "taruvo: the access did not end in time; nothing was saved at exit\n");
    saved = false;
  } else if (m_globalsLoaded) {
    if (m_beforeExitSave) m_beforeExitSave();
    // Only with the to-do list loaded: without its items every draft
    // would look unreferenced.
    m_toDo->SweepAtExit();
    m_fragments->PurgeOldSets();
    saved = SaveAll();
    const AppSettings& settings = m_context.Settings();
    WriteRecoveryPoint(m_context.DataFolder(), settings.RecoverPoint != 0, settings.RecoverPointGenerations,
                       m_clock ? m_clock() : std::time(nullptr));
  }
  // An access thread that did not end still reads the lists: they stay
  // until the process ends.
  if (accessEnded) DeleteGlobals();
  // Only a run that owns the folder clears its work folders: another
  // run's may be in use.
  if (m_exclusion.Owned()) SweepTemporaryFolders(m_context.DataFolder());
  m_exclusion.Release();
  m_startupComplete = false;
  return saved;
}

void CTaruvoApp::DeleteGlobals() {
  m_deleting = true;
  if (m_rooms && CurrentRoomRegistry() == m_rooms.get()) SetRoomRegistry(nullptr);
  if (m_selector && CurrentMailboxTree() == m_selector.get()) (void)SetMailboxTree(m_previousTree);
  if (m_sortTree && &CurrentSortMailboxTree() == m_sortTree.get()) (void)SetSortMailboxTree(m_previousSortTree);
  m_sortTree.reset();
  if (m_history && &CurrentBrowseHistoryRemoval() == m_history.get()) (void)SetBrowseHistoryRemoval(m_previousHistory);
  m_history.reset();
  if (m_fragments && ImportFragmentManager() == m_fragments.get()) SetImportFragmentManager(nullptr);
  // The store must not reach the lists or the accounts once they are gone.
  RemoveServerMailServices();
  if (m_sorter && &CurrentMailSorter() == m_sorter.get()) SetMailSorter(m_previousSorter);
  m_sorter.reset();
  if (m_whosWhoNames && &CurrentWhosWhoNames() == m_whosWhoNames.get()) SetWhosWhoNames(m_previousNames);
  m_whosWhoNames.reset();
  m_objects.clear();
  m_toDo.reset();
  m_editKeys.reset();
  m_browseKeys.reset();
  m_browserCustomize.reset();
  if (m_defaultFolders && &CurrentDialogFolders() == m_defaultFolders.get()) {
    (void)InstallDialogFolders(m_previousDialogFolders);
  }
  m_defaultFolders.reset();
  m_whosWho.reset();
  m_groupIndex.reset();
  m_serverLists.reset();
  m_accounts.reset();
  m_fragments.reset();
  m_errorLog.reset();
  m_selector.reset();
  m_rooms.reset();
  m_searchers.reset();
  m_sortRules.reset();
  m_globalsLoaded = false;
}

}  // namespace taruvo
