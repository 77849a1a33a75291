// The mail windows of the program: opening a room's window on its index
// path (or bringing the open one to the front), the window state of every
// room as the workspace list sees it, and the room's "WS=" text kept up to
// date from its window. It is the program's RoomWindowOpener.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "appcore/startup/StartupSubsystems.h"
#include "appcore/workspace/CTitleWSData.h"
#include "appcore/workspace/CWSList.h"
#include "appcore/workspace/WindowSession.h"
#include "store/registry/RoomWindowOpener.h"

class QMdiArea;

namespace taruvo {

struct AppSettings;
class CTBrowserFrame;
class CTTitleDoc;
class CAccountArray;

class MailWindows final : public RoomWindowOpener, public WorkspaceWindowLookup {
 public:
  // area: the main frame's MDI area (asked at each opening, as the frame
  // is made during start-up); settings: the SETTING.DAT values.
  MailWindows(std::function<QMdiArea*()> area, WindowSession& session, const AppSettings& settings,
              std::filesystem::path dataFolder);
  ~MailWindows() override;
  MailWindows(const MailWindows&) = delete;
  MailWindows& operator=(const MailWindows&) = delete;

  // withSound (the control center's openings): a new window, or a switch
  // to one that was not the active window, plays the window-switch sound.
  bool OpenWindow(const CRoomInfo& room, const std::filesystem::path& indexPath, bool withSound) override;
  // Plays the window-switch sound; the settings' sound unless replaced.
  std::function<void()> windowSwitchSound;
  // The window of a room of the registry (made when missing), or null when
  // the room's store cannot be opened.
  CTBrowserFrame* OpenRoom(uint32_t id);
  // The receiving room's window (the room is made when there is none).
  CTBrowserFrame* OpenReceivingRoom();
  // The receiving mailbox as the mailbox tree shows it, for the command
  // that opens it: the mailbox the first account's received mail is sorted into
  // when no rule takes it, or the next account's when that one has none
  // yet; without any, the receiving room itself. (The receiving room only
  // holds mail between an import and its sort, and is named after its file.)
  CTBrowserFrame* OpenReceivingMailbox(const CAccountArray* accounts);
  // The room's first window, or null.
  CTBrowserFrame* FindWindow(uint32_t roomId) const;
  std::vector<CTBrowserFrame*> Windows() const;
  // The open windows of a room, the first opened first.
  std::vector<CTBrowserFrame*> WindowsOf(uint32_t roomId) const;
  // A further window on the document of `from`: its own views on the same
  // store, opened on the selection and cursor `from` has written into the
  // store, at the next cascade place from `from`. The room's window state
  // stays with the first window.
  CTBrowserFrame* OpenNewWindow(CTBrowserFrame& from);
  // Runs the closing of the windows beyond the open-window limit: a room
  // whose window it closes loses its further windows too, rather than
  // handing its state on to one of them.
  void CloseExcess(const std::function<void()>& close);

  // The window state of a room (read from its "WS=" text once; a damaged
  // text is ignored and the window opens with the defaults).
  CTitleWSData* StateOf(uint32_t roomId);
  // Writes the state of the room's window into its "WS=" text.
  void WriteState(uint32_t roomId);

  // WorkspaceWindowLookup: known rooms, and the control center.
  const WorkspaceWindowState* Find(uint32_t id) const override;
  // The control center's window record, asked for when the list needs it.
  void SetControlCenterRecord(std::function<const CWSData*()> record) { m_controlCenterRecord = std::move(record); }

 private:
  CTBrowserFrame* Open(const std::filesystem::path& indexPath, uint32_t roomId, bool withSound = false);
  // The frame's hooks and its place in the area; a further window's
  // (without a state) one cascade step from `from`.
  CTBrowserFrame* AddFrame(std::shared_ptr<CTTitleDoc> doc, uint32_t roomId, CTitleWSData* state,
                           const CTBrowserFrame* from = nullptr);
  // After one of the room's windows closed: the room's window state passes
  // to a window left on it, and the windows are numbered anew.
  void WindowClosed(uint32_t roomId);
  void NumberWindows(uint32_t roomId);

  std::function<QMdiArea*()> m_area;
  WindowSession& m_session;
  const AppSettings& m_settings;
  std::filesystem::path m_dataFolder;
  std::map<uint32_t, std::unique_ptr<CTitleWSData>> m_states;
  mutable std::map<uint32_t, WorkspaceWindowState> m_lookups;
  std::function<const CWSData*()> m_controlCenterRecord;
  bool m_closingExcess = false;
};

// The start-up steps with the mail windows: the last run's windows reopen
// through them; a step whose hook is unset (tests) does nothing.
class MailWindowStartupSteps final : public StartupSubsystems {
 public:
  explicit MailWindowStartupSteps(MailWindows& windows) : m_windows(windows) {}
  void ConvertOldLogs() override {
    if (convertOldLogs) {
      convertOldLogs();
    } else {
      m_none->ConvertOldLogs();
    }
  }
  bool RebuildUnicodeCaches() override {
    return rebuildUnicodeCaches ? rebuildUnicodeCaches() : m_none->RebuildUnicodeCaches();
  }
  void CreateControlCenterBar() override {
    if (createControlCenterBar) createControlCenterBar();
  }
  // The status window is the access's (ProgramAccess), made hidden as soon
  // as start-up has loaded the lists it reports on; nothing waits here.
  void CreateStatusWindow() override {}
  const WorkspaceWindowLookup& WindowRecords() override { return m_windows; }
  bool OpenWindow(uint32_t id) override;
  // Shows the control center (when no window of the last run comes back,
  // or when it was one of them).
  std::function<void()> showControlCenter;
  void ResumeDraftsLeftOpen(bool useExternalEditor) override;
  void StartUploadWatcher(IdleFlags& flags) override;
  void StopUploadWatcher() override;

  // The control center's bar in the main frame.
  std::function<void()> createControlCenterBar;
  // The conversions of older data (the migration subsystem's room scan
  // and cache rebuild).
  std::function<void()> convertOldLogs;
  std::function<bool()> rebuildUnicodeCaches;
  // The compose windows' steps; the waiting ones while unset.
  std::function<void(bool useExternalEditor)> resumeDrafts;
  std::function<void(IdleFlags&)> startUploadWatcher;
  std::function<void()> stopUploadWatcher;

 private:
  MailWindows& m_windows;
  std::unique_ptr<StartupSubsystems> m_none = MakeNoStartupSubsystems();
};

}  // namespace taruvo
