// The program's start-up and shut-down over the application core: the
// ordered start-up steps (InitInstance), the exit (ExitInstance), saving
// every data object in its fixed order (SaveAll) and freeing them
// (DeleteGlobals). It owns the global data objects and EXCL.DAT; windows
// and dialogs come through a StartupFrontEnd, questions through the prompt.
// User-interface thread only.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addressbook/CTAddressBookIndex.h"
#include "addressbook/CWhosWhoList.h"
#include "addressbook/WhosWhoDirectory.h"
#include "appcore/IdleFlags.h"
#include "appcore/datafiles/SubsystemFiles.h"
#include "appcore/startup/AppContext.h"
#include "appcore/startup/StartupSubsystems.h"
#include "foundation/files/ExclusionFile.h"
#include "sort/rules/CMailSortList.h"
#include "sort/searcher/CStringSearcherList.h"
#include "sort/sorter/RuleMailSorter.h"
#include "sort/stringsearch/StringSearchRequest.h"

namespace taruvo {

class AccessControl;
class AccountOwnAddressComparison;
class CAccountArray;
class CCyclicTextLog;
class CFragmentManager;
class CReceiveMailListsContainer;
class CRoomInfoArray;
class CTediKeyCustomizeList;
class CTBKCustomizeList;
class CTBrowserCustomizeData;
class CDefaultFolderData;
class DialogFolders;
class CSelectorData;
class CTAHistory;
class BrowseHistoryRemoval;
class MailboxTree;
class SortMailboxTree;
class OwnAddressComparison;
class ProgramToDoList;
class ServerListsSortedNotes;
class ServerMailListsLookup;
class ServerMailLookup;
class SortedMailServerNotes;
class CTimerData;
class ReceivedMailImport;
class StartupFrontEnd;

// Messages of start-up.
inline constexpr char16_t kNoDataFolderForMailtoMessage[] =
    u"タルボのデータフォルダがありません。引っ越しをした場合は、引っ越し先のタルボを起動して、"
    u"[オプション]-[その他の設定]の[その他]タブで既定のメーラーを設定しなおしてください。";
inline constexpr char16_t kCreateDataFolderQuestion[] =
    u"データフォルダが存在しません。この場所にタルボのデータを格納するフォルダを作成しますか？\r\n\r\n";
inline constexpr char16_t kNewerDataMessage[] =  // 10302
    u"このバージョンより新しいバージョンのタルボで作られたデータファイルです。"
    u"このバージョンのタルボではデータファイルを読めません。";
inline constexpr char16_t kDataFolderQuestion[] =  // 10065
    u"タルボは送受信したデータを以下のディレクトリの下に保管します。\r\n"
    u"相当な容量のファイルがこのディレクトリの下に作成されることになります。\r\n\r\nよろしいですか？";
inline constexpr char16_t kDataFolderDeclinedMessage[] =  // 10066
    u"タルボを起動するのに使っているコマンド(メニュー項目やデスクトップアイコンのコマンドライン)の"
    u"引数に希望のディレクトリを指定したあと、タルボを再起動してください。";
inline constexpr char16_t kWrongPasswordMessage[] = u"パスワードが違います。";  // 10062

struct StartupOptions {
  bool mailtoMode = false;  // started to open a mailto: link
  // Waits between two attempts at EXCL.DAT (a second in the program).
  std::function<void()> exclusionWait;
  // The current time (the system clock in the program).
  std::function<std::time_t()> clock;
};

class CTaruvoApp {
 public:
  CTaruvoApp(AppContext& context, StartupFrontEnd& frontEnd, ReceivedMailImport& import);
  ~CTaruvoApp();
  CTaruvoApp(const CTaruvoApp&) = delete;
  CTaruvoApp& operator=(const CTaruvoApp&) = delete;

  // The checks before the data folder is owned, so that a start with a
  // wrong clock or without its folder hands no request to a running one:
  // a local year outside the usable ones (message 10377), then a missing
  // data folder (refused in mailto: mode, else created when the person
  // agrees). False ends the start, told.
  [[nodiscard]] static bool CheckBeforeOwning(const std::filesystem::path& folder, bool mailtoMode, std::time_t now);
  // The start-up steps in their order; false ends the program (after
  // ExitInstance, which then saves nothing unless the globals were loaded).
  [[nodiscard]] bool InitInstance(const StartupOptions& options);
  // Shut-down: a running access is aborted and joined (bounded) first;
  // when the globals were loaded, old fragment sets go, everything is saved
  // and the day's recovery point written; then the globals are freed and
  // the data folder given up. Returns false when a file could not be saved.
  [[nodiscard]] bool ExitInstance();
  // Writes every data object in the fixed order, SETTING.DAT last; nothing
  // before the globals are loaded. False when one could not be written.
  [[nodiscard]] bool SaveAll();
  void DeleteGlobals();

  // The access control whose running access the exit must end first.
  void SetAccessControl(AccessControl* access) { m_access = access; }
  // The timer-access schedule that start-up loads from TIMER.DAT and
  // SaveAll writes (a waiting stand-in when unset).
  void SetTimerData(CTimerData* data) { m_timerData = data; }
  // Runs in SaveAll just before SETTING.DAT is written: windows put the
  // placements they share (the header viewers') into the settings.
  void SetBeforeSettingsSave(std::function<void()> hook) { m_beforeSettingsSave = std::move(hook); }
  // The steps of subsystems not built yet (a waiting stand-in when unset).
  void SetStartupSubsystems(StartupSubsystems* steps) { m_steps = steps ? steps : m_noSteps.get(); }

  bool GlobalsLoaded() const { return m_globalsLoaded; }
  bool StartupComplete() const { return m_startupComplete; }
  bool FirstRun() const { return m_firstRun; }
  IdleFlags& Flags() { return m_flags; }
  CRoomInfoArray* Rooms() { return m_rooms.get(); }
  // The mailbox tree (SELECTOR.DAT); null before the globals are loaded.
  CSelectorData* Selector() { return m_selector.get(); }
  // The browse history of this run; null before the globals are loaded.
  CTAHistory* History() { return m_history.get(); }
  // The searchers of the last string search (SSC.DAB); null before the
  // globals are loaded.
  CStringSearcherList* Searchers() { return m_searchers.get(); }
  // What the string search remembers of its last run, for this process.
  LastStringSearch& LastSearch() { return m_lastSearch; }
  // Whether the search text takes the text of HTML body parts too (the
  // string search sets it from its dialog).
  bool& SearchHtmlParts() { return m_searchHtmlParts; }
  CCyclicTextLog* ErrorLog() { return m_errorLog.get(); }
  CAccountArray* Accounts() { return m_accounts.get(); }
  // The sorting rules (MLFILTER.DAB); null before start-up loaded them.
  CMailSortList* SortRules() { return m_sortRules.get(); }
  CReceiveMailListsContainer* ServerMailLists() { return m_serverLists.get(); }
  // The to-do list of send reservations; null before the globals are loaded.
  ProgramToDoList* ToDo() { return m_toDo.get(); }
  // The built-in editor's key map (EDITKEY.DAB); null before it is loaded.
  CTediKeyCustomizeList* EditKeys() { return m_editKeys.get(); }
  // The one-key browsing bindings (BROWSKEY.DAB); null before start-up loads them.
  const CTBKCustomizeList* BrowseKeys() const { return m_browseKeys.get(); }
  CTBKCustomizeList* BrowseKeys() { return m_browseKeys.get(); }
  // The mail-window customisation (BROWSE.DAT) and the file dialogs' folders
  // (FOLDERS.DAB); null before start-up loads them.
  CTBrowserCustomizeData* BrowserCustomize() { return m_browserCustomize.get(); }
  CDefaultFolderData* DefaultFolders() { return m_defaultFolders.get(); }
  // Runs at exit after the UPLOAD/ watch stopped and before anything is
  // saved: drafts still in an external editor are taken care of.
  void SetBeforeExitSave(std::function<void()> hook) { m_beforeExitSave = std::move(hook); }
  // Runs once the global data objects are loaded, before any window opens:
  // the windows' settings are installed from them there.
  void SetGlobalsLoaded(std::function<void()> hook) { m_globalsLoadedHook = std::move(hook); }
  // The Rid'o Zed list (WHOSWHO.DAB) and the distribution groups
  // (TADDBOOK.DAT); null before the globals are loaded.
  CWhosWhoList* WhosWho() { return m_whosWho.get(); }
  CTAddressBookIndex* GroupIndex() { return m_groupIndex.get(); }
  // Writes WHOSWHO.DAB now (after the address book was edited); false when
  // it could not be written (the user has been told).
  [[nodiscard]] bool SaveWhosWho();
  // The waiting subsystems' calls, in order.
  const SubsystemCallLog& SubsystemCalls() const { return m_calls; }
  // The files of the last SaveAll, in the order written (or asked of a
  // waiting subsystem).
  const std::vector<std::string>& LastSaveOrder() const { return m_lastSaveOrder; }

 private:
  [[nodiscard]] static bool PrepareDataFolder(const std::filesystem::path& folder, bool mailtoMode);
  [[nodiscard]] bool AcquireDataFolder(const StartupOptions& options);
  [[nodiscard]] bool CheckDataVersion();
  void LoadGlobals();
  // The store's views of the accounts and the server-mail lists, installed
  // over the loaded objects and removed before they are freed.
  void InstallServerMailServices();
  // Sorting after each import follows the loaded rules from here on.
  void InstallMailSorter();
  void RemoveServerMailServices();
  void RelocateMovedFolder();
  [[nodiscard]] bool AskFirstRunQuestions();
  [[nodiscard]] bool AskStartPassword();
  void LoadWorkspaceObjects();
  // Step 24: the conversions of data written by older versions; true when
  // one ran (everything is then saved).
  bool RunConversions();
  // Removes the spool files an interrupted access left unfinished whose
  // mails the next access fetches again.
  void RemoveRefetchedSpool();
  void RestoreWindows();
  // The data object that reads and writes fileName; every one is in the
  // save order.
  SubsystemFiles* FilesNamed(std::string_view fileName);
  void Fail();

  AppContext& m_context;
  StartupFrontEnd& m_frontEnd;
  ReceivedMailImport& m_import;
  AccessControl* m_access = nullptr;
  CTimerData* m_timerData = nullptr;
  std::unique_ptr<StartupSubsystems> m_noSteps = MakeNoStartupSubsystems();
  StartupSubsystems* m_steps = m_noSteps.get();
  bool m_uploadWatcherStarted = false;
  std::function<std::time_t()> m_clock;
  std::function<void()> m_beforeSettingsSave;
  ExclusionFile m_exclusion;
  bool m_frameCreated = false;

  IdleFlags m_flags;
  bool m_firstRun = false;
  bool m_globalsLoaded = false;
  bool m_deleting = false;
  bool m_startupComplete = false;
  std::u16string m_storedUserDirectory;

  SubsystemCallLog m_calls;
  std::unique_ptr<CRoomInfoArray> m_rooms;
  std::unique_ptr<CSelectorData> m_selector;
  const MailboxTree* m_previousTree = nullptr;
  std::unique_ptr<CTAHistory> m_history;
  BrowseHistoryRemoval* m_previousHistory = nullptr;
  std::unique_ptr<SortMailboxTree> m_sortTree;
  SortMailboxTree* m_previousSortTree = nullptr;
  std::unique_ptr<CStringSearcherList> m_searchers;
  std::unique_ptr<CMailSortList> m_sortRules;
  std::unique_ptr<RuleMailSorter> m_sorter;
  MailSorter* m_previousSorter = nullptr;
  LastStringSearch m_lastSearch;
  bool m_searchHtmlParts = false;
  std::unique_ptr<CCyclicTextLog> m_errorLog;
  std::unique_ptr<CFragmentManager> m_fragments;
  std::unique_ptr<CAccountArray> m_accounts;
  std::unique_ptr<CReceiveMailListsContainer> m_serverLists;
  std::unique_ptr<ProgramToDoList> m_toDo;
  std::unique_ptr<CTediKeyCustomizeList> m_editKeys;
  std::unique_ptr<CTBKCustomizeList> m_browseKeys;
  std::unique_ptr<CTBrowserCustomizeData> m_browserCustomize;
  std::unique_ptr<CDefaultFolderData> m_defaultFolders;
  DialogFolders* m_previousDialogFolders = nullptr;
  std::function<void()> m_beforeExitSave;
  std::function<void()> m_globalsLoadedHook;
  std::unique_ptr<CWhosWhoList> m_whosWho;
  std::unique_ptr<CTAddressBookIndex> m_groupIndex;
  std::unique_ptr<WhosWhoDirectory> m_whosWhoNames;
  WhosWhoNames* m_previousNames = nullptr;
  std::unique_ptr<ServerMailListsLookup> m_serverLookup;
  std::unique_ptr<ServerListsSortedNotes> m_sortedNotes;
  std::unique_ptr<AccountOwnAddressComparison> m_ownAddresses;
  ServerMailLookup* m_previousLookup = nullptr;
  SortedMailServerNotes* m_previousNotes = nullptr;
  OwnAddressComparison* m_previousComparison = nullptr;
  // Every data object that SaveAll writes, in its order (SETTING.DAT aside).
  std::vector<std::unique_ptr<SubsystemFiles>> m_objects;
  std::vector<std::string> m_lastSaveOrder;
};

}  // namespace taruvo
