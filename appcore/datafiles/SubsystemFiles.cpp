// The global data objects that exist, behind the start-up interface.
#include "appcore/datafiles/SubsystemFiles.h"

#include <system_error>

#include "appcore/mailboxtree/CSelectorData.h"
#include "appcore/workspace/CTitleWSData.h"
#include "foundation/settings/CCyclicTextLog.h"
#include "foundation/settings/GenerationFiles.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "sort/rules/CMailSortList.h"
#include "sort/searcher/CStringSearcherList.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomInfoLoad.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/CTimerData.h"

namespace taruvo {

// A window state the mail window cannot read is dropped as the file is
// read, so that it is neither used nor written back.
void RoomRegistryFiles::Load() {
  const RoomInfoLoad load = m_rooms.Load();
  for (size_t i = 0; i < m_rooms.size(); ++i) {
    CRoomInfo& room = m_rooms[i];
    if (room.windowState && !CTitleWSData(room.id).Parse(*room.windowState)) room.windowState.reset();
  }
  if (load.report) ShowFailure(*load.report, UserPrompt::Kind::Warning);
}

bool RoomRegistryFiles::Save() { return m_rooms.Save(); }

// What was dropped from the file is told once, as a warning; the tree
// goes on with what was sound.
void SelectorFiles::Load() {
  const SelectorLoad load = m_tree.Load(m_dataFolder);
  if (!load.problems.empty()) {
    std::u16string text = u" を読み込むときに次の項目を読み飛ばしました。";
    for (const std::u16string& problem : load.problems) text += u"\r\n" + problem;
    ShowFailure(Failure{m_dataFolder / kSelectorFileName, text}, UserPrompt::Kind::Warning);
  }
  if (load.backupFailure) ShowFailure(*load.backupFailure, UserPrompt::Kind::Warning);
}

bool SelectorFiles::Save() {
  const Outcome saved = m_tree.Save(m_dataFolder);
  if (!saved) ShowFailure(saved.Error());
  return saved.Succeeded();
}

void ErrorLogFiles::Load() {
  std::error_code ec;
  // A missing log is the first run's normal state; an unreadable one starts
  // empty and is written anew at the next save.
  if (std::filesystem::exists(m_path, ec)) (void)m_log.Load(m_path);
}

bool ErrorLogFiles::Save() { return m_log.Save(m_path); }

// A missing or damaged SSC.DAB gives an empty list: nothing to mark.
void SearcherListFiles::Load() { m_list = CStringSearcherList::Load(m_dataFolder); }

bool SearcherListFiles::Save() { return m_list == nullptr || CStringSearcherList::Save(m_dataFolder, *m_list); }

// A missing or unreadable MLFILTER.DAB gives no rules (an unreadable one
// has been kept aside and reported): received mail then goes to the
// accounts' mailboxes.
void MailSortListFiles::Load() { m_list = *CMailSortList::Load(m_dataFolder, &CurrentPrompt()); }

bool MailSortListFiles::Save() { return CMailSortList::Save(m_dataFolder, m_list); }

// A missing or damaged TIMER.DAT leaves the defaults: the timer stays off.
void TimerDataFiles::Load() { (void)m_data.Load(m_dataFolder); }

bool TimerDataFiles::Save() { return m_data.Save(m_dataFolder); }

void AccountFiles::Load() {
  // The container has told the user; the copies keep what the next save
  // would otherwise write over.
  if (!m_accounts.Load(m_dataFolder, m_secrets, &CurrentPrompt())) (void)KeepGenerationsAside(m_dataFolder / "ACCOUNT.DAT");
}

bool AccountFiles::Save() { return m_accounts.Save(m_dataFolder, m_secrets); }

void ServerMailListsFiles::Load() {
  CReceiveMailListsHandle handle(m_lists);
  CReceiveMailLists& lists = handle.Lock();
  if (!lists.Load()) (void)KeepGenerationsAside(lists.DataFolder() / "INSERVER.DAT");
}

bool ServerMailListsFiles::Save() {
  CReceiveMailListsHandle handle(m_lists);
  return handle.Lock().Save();
}

}  // namespace taruvo
