// The mailbox tree as the program edits it from the control center: the
// loaded tree and its edits for the mailbox page, and what the edits need
// of the program (the access state, the notices to the windows, forgetting
// a deleted room, saving).
#pragma once

#include <memory>

#include "appcore/mailboxtree/MailboxTreeEdits.h"
#include "appcore/mailboxtree/MailboxTreeHost.h"
#include "ui/controlcenter/MailboxTreeAccess.h"

namespace taruvo {

class AccessControl;
class AppContext;
class CMainFrame;
class CTaruvoApp;
class IdleQueue;

class ProgramMailboxTree final : public MailboxTreeAccess, public MailboxTreeHost {
 public:
  // Installed from here on; the frame, the access control and the idle
  // queue come later in start-up (until then nothing is told or held).
  ProgramMailboxTree(CTaruvoApp& app, AppContext& context);
  ~ProgramMailboxTree() override;
  void Attach(AccessControl* access, CMainFrame* frame, IdleQueue* idle);

  // MailboxTreeAccess.
  CSelectorData* Tree() override;
  MailboxTreeEdits* Edits() override;
  bool AccessRunning() const override;
  std::shared_ptr<void> HoldTimerAccess() override;

  // MailboxTreeHost.
  void NotifyControlCenter(uint32_t kind) override;
  void RetitleRoom(uint32_t roomId) override;
  void CloseRoomWindows(const std::filesystem::path& indexPath) override;
  void ForgetRoom(uint32_t roomId) override;
  bool SaveAll() override;
  Outcome SaveSortRules() override;
  Outcome SaveAccounts() override;

 private:
  CTaruvoApp& m_app;
  AppContext& m_context;
  AccessControl* m_access = nullptr;
  CMainFrame* m_frame = nullptr;
  IdleQueue* m_idle = nullptr;
  std::unique_ptr<MailboxTreeEdits> m_edits;
  MailboxTreeAccess* m_previous;
};

}  // namespace taruvo
