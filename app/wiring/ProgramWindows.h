// The windows the program opens on rooms and drafts from the start: the
// mailbox tree the control center edits, the mail windows and their start-up
// steps, the control center (made at the main frame's first need of it), the
// compose windows and the UPLOAD/ watch. Built before start-up, which reopens
// the last run's windows through them.
#pragma once

#include <functional>
#include <memory>

#include "app/browsing/MailWindows.h"
#include "app/compose/ComposeWindows.h"
#include "app/compose/UploadWatcher.h"
#include "app/mailboxes/ControlCenter.h"
#include "app/mailboxes/ProgramMailboxTree.h"
#include "app/wiring/Installation.h"
#include "appcore/workspace/CTCCWSData.h"

namespace taruvo {

class ProgramCore;

class ProgramWindows {
 public:
  explicit ProgramWindows(ProgramCore& core);
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  // The control center, made once the main frame exists, in the bar state
  // FRAMES.DAT keeps; its window's placement is the setting TCCWSD.
  ControlCenter* EnsureControlCenter();

  ProgramCore& core;
  ProgramMailboxTree mailboxTree;
  MailWindows mailWindows;
  MailWindowStartupSteps startupSteps;
  CTCCWSData controlCenterRecord;
  std::unique_ptr<ControlCenter> controlCenter;
  ComposeWindows compose;
  // A change in UPLOAD/ is looked at in the next idle pass; set once the
  // dispatcher runs.
  std::function<void()> requestIdlePass;
  UploadWatcher uploadWatcher;

 private:
  void WireControlCenter();
  void WireComposeWindows();
  bool m_controlCenterRecordRead = false;
};

// The store opens a room's window through the mail windows.
Installation InstallRoomWindowOpener(ProgramWindows& windows);

}  // namespace taruvo
