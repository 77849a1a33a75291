// The program's side of the mailbox tree's edits.
#include "app/mailboxes/ProgramMailboxTree.h"

#include "app/frames/CMainFrame.h"
#include "appcore/IdleQueue.h"
#include "appcore/NotificationCodes.h"
#include "appcore/access/AccessControl.h"
#include "appcore/browse/CTAHistory.h"
#include "appcore/mailboxtree/CSelectorData.h"
#include "appcore/startup/AppContext.h"
#include "appcore/startup/CTaruvoApp.h"
#include "sort/rules/CMailSortList.h"
#include "transfer/accounts/CAccountArray.h"
#include "ui/controlcenter/CTCCDialog.h"

namespace taruvo {

// Keeps what the installation returns, and the destructor installs that again, so nested objects
// must be destroyed in reverse order.
ProgramMailboxTree::ProgramMailboxTree(CTaruvoApp& app, AppContext& context)
    : m_app(app), m_context(context), m_previous(SetMailboxTreeAccess(this)) {}

void ProgramMailboxTree::Attach(AccessControl* access, CMainFrame* frame, IdleQueue* idle) {
  m_access = access;
  m_frame = frame;
  m_idle = idle;
}

ProgramMailboxTree::~ProgramMailboxTree() { SetMailboxTreeAccess(m_previous); }

CSelectorData* ProgramMailboxTree::Tree() { return m_app.Selector(); }

MailboxTreeEdits* ProgramMailboxTree::Edits() {
  // Until both the tree and the rooms are there the result is null and the next call tries again.
  // Once made, the same object is returned from then on.
  if (!m_edits && m_app.Selector() != nullptr && m_app.Rooms() != nullptr) {
    m_edits = std::make_unique<MailboxTreeEdits>(*m_app.Selector(), *m_app.Rooms(), m_app.SortRules(),
                                                 m_app.Accounts(), *this);
  }
  return m_edits.get();
}

bool ProgramMailboxTree::AccessRunning() const { return m_access != nullptr && m_access->Running(); }

std::shared_ptr<void> ProgramMailboxTree::HoldTimerAccess() {
  if (m_access == nullptr) return nullptr;
  // The shared pointer to void still destroys the CTimerDisabler when its last copy goes, so the
  // caller holds it without knowing the type.
  return std::make_shared<AccessControl::CTimerDisabler>(*m_access);
}

// The qualified name reaches the free function; without it the method would call itself without
// end.
void ProgramMailboxTree::NotifyControlCenter(uint32_t kind) { taruvo::NotifyControlCenter(kind); }

void ProgramMailboxTree::RetitleRoom(uint32_t roomId) {
  // Posted to the idle queue, not run within the edit; before Attach the notice is dropped.
  if (m_idle != nullptr) m_idle->PostIdleMessage(CIdleMessage::kAllChildFrames, 0, kNotifyRetitleRoom, roomId);
}

void ProgramMailboxTree::CloseRoomWindows(const std::filesystem::path& indexPath) {
  if (m_frame != nullptr) m_frame->TellRoomRenamedOrDeleted(indexPath);
}

void ProgramMailboxTree::ForgetRoom(uint32_t roomId) {
  m_context.Workspace().RemoveId(roomId);
  if (CTAHistory* history = m_app.History()) history->RemoveRoom(roomId);
}

bool ProgramMailboxTree::SaveAll() { return m_app.SaveAll(); }

Outcome ProgramMailboxTree::SaveSortRules() {
  CMailSortList* rules = m_app.SortRules();
  // Without loaded rules there is nothing to write, and that counts as success. A failed write
  // returns the file's path with the error.
  if (rules == nullptr || CMailSortList::Save(m_context.DataFolder(), *rules)) return {};
  return Failure{m_context.DataFolder() / kMailSortFileName, kSelectorCannotWrite};
}

Outcome ProgramMailboxTree::SaveAccounts() {
  CAccountArray* accounts = m_app.Accounts();
  // As with the sort rules, a missing account list is no failure.
  if (accounts == nullptr || accounts->Save(m_context.DataFolder(), m_context.Secrets())) return {};
  return Failure{m_context.DataFolder() / "ACCOUNT.DAT", kSelectorCannotWrite};
}

}  // namespace taruvo
