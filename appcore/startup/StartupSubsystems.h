// The start-up and exit steps of the program's other parts: the
// conversions of data from older versions, the autopilot status window,
// reopening the windows of the last run, the drafts left open in the
// built-in editor and the UPLOAD/ watcher. The program installs its windows'
// steps (MailWindowStartupSteps); without them each step does nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "appcore/workspace/CWSList.h"

namespace taruvo {

struct IdleFlags;

class StartupSubsystems {
 public:
  virtual ~StartupSubsystems() = default;
  // Data of a version older than 0.80: the room scan over the rooms in
  // mailbox-tree order ("旧版ログファイルを変換中...").
  virtual void ConvertOldLogs() = 0;
  // Rebuilds every room's Unicode caches in mailbox-tree order; true when
  // the rebuild completed.
  [[nodiscard]] virtual bool RebuildUnicodeCaches() = 0;
  // The main frame's control-center bar, made before the status window and
  // before any window of the last run reopens.
  virtual void CreateControlCenterBar() = 0;
  // Creates the autopilot status window (hidden).
  virtual void CreateStatusWindow() = 0;
  // The window records the workspace list reopens from; ids without a
  // record (unknown rooms) are skipped.
  virtual const WorkspaceWindowLookup& WindowRecords() = 0;
  // Opens the window of a room id, or the control center (kControlCenterId);
  // whether a window opened.
  virtual bool OpenWindow(uint32_t id) = 0;
  // Drafts an earlier run left open in the built-in editor: asked about and
  // reopened or held (the to-do list's part). Left alone with an external
  // editor.
  virtual void ResumeDraftsLeftOpen(bool useExternalEditor) = 0;
  // Starts the thread that watches UPLOAD/ and sets flags.uploadChanged;
  // StopUploadWatcher tells it to end (it is not waited for).
  virtual void StartUploadWatcher(IdleFlags& flags) = 0;
  virtual void StopUploadWatcher() = 0;
};

// Steps that do nothing, which CTaruvoApp uses until it is given others.
std::unique_ptr<StartupSubsystems> MakeNoStartupSubsystems();

}  // namespace taruvo
