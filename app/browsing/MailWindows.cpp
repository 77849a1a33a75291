// Opening mail windows and keeping their state with the rooms.
#include "app/browsing/MailWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "app/core/settings/AppSettings.h"
#include "app/frames/CTBrowserFrame.h"
#include "platform/UserPrompt.h"
#include "store/files/StoreReport.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {

MailWindows::MailWindows(std::function<QMdiArea*()> area, WindowSession& session, const AppSettings& settings,
                         std::filesystem::path dataFolder)
    : m_area(std::move(area)), m_session(session), m_settings(settings), m_dataFolder(std::move(dataFolder)) {}

MailWindows::~MailWindows() {
  // No window, closed ones waiting for deletion included, may outlive the
  // record it writes to.
  QMdiArea* area = m_area ? m_area() : nullptr;
  if (area == nullptr) return;
  for (CTBrowserFrame* frame : area->findChildren<CTBrowserFrame*>()) delete frame;
}

std::vector<CTBrowserFrame*> MailWindows::Windows() const {
  std::vector<CTBrowserFrame*> frames;
  QMdiArea* area = m_area ? m_area() : nullptr;
  if (area == nullptr) return frames;
  for (QMdiSubWindow* window : area->subWindowList()) {
    auto* frame = dynamic_cast<CTBrowserFrame*>(window);
    if (frame && !frame->property("taruvoClosed").toBool()) frames.push_back(frame);
  }
  return frames;
}

CTBrowserFrame* MailWindows::FindWindow(uint32_t roomId) const {
  for (CTBrowserFrame* frame : Windows()) {
    if (frame->Document().RoomId() == roomId) return frame;
  }
  return nullptr;
}

CTitleWSData* MailWindows::StateOf(uint32_t roomId) {
  std::unique_ptr<CTitleWSData>& state = m_states[roomId];
  if (!state) {
    state = std::make_unique<CTitleWSData>(roomId);
    CRoomInfoArray* registry = CurrentRoomRegistry();
    const CRoomInfo* room = registry ? registry->GetRoom(roomId, false) : nullptr;
    if (room && room->windowState && !state->Parse(*room->windowState)) {
      // A damaged text is ignored: the window opens with the defaults.
      *state = CTitleWSData(roomId);
    }
    state->opener = [this](uint32_t id) { (void)OpenRoom(id); };
  }
  return state.get();
}

void MailWindows::WriteState(uint32_t roomId) {
  const auto it = m_states.find(roomId);
  CRoomInfoArray* registry = CurrentRoomRegistry();
  CRoomInfo* room = registry ? registry->GetRoom(roomId, false) : nullptr;
  if (it == m_states.end() || room == nullptr || it->second->valid == 0) return;
  room->windowState = it->second->Format();
}

bool MailWindows::OpenWindow(const CRoomInfo& room, const std::filesystem::path& indexPath, bool /*withSound*/) {
  return Open(indexPath, room.id) != nullptr;
}

CTBrowserFrame* MailWindows::OpenRoom(uint32_t id) {
  CRoomInfoArray* registry = CurrentRoomRegistry();
  const CRoomInfo* room = registry ? registry->GetRoom(id, true) : nullptr;
  if (room == nullptr) return nullptr;
  return Open(m_dataFolder / room->GetIndexPath(), room->id);
}

CTBrowserFrame* MailWindows::OpenReceivingRoom() {
  CRoomInfoArray* registry = CurrentRoomRegistry();
  const CRoomInfo* room = registry ? registry->GetTempRoom(true) : nullptr;
  return room ? OpenRoom(room->id) : nullptr;
}

CTBrowserFrame* MailWindows::Open(const std::filesystem::path& indexPath, uint32_t roomId) {
  if (CTBrowserFrame* open = FindWindow(roomId)) {
    open->BringIntoView();
    open->ActivateFrame();
    return open;
  }
  QMdiArea* area = m_area ? m_area() : nullptr;
  CRoomInfoArray* registry = CurrentRoomRegistry();
  if (area == nullptr || registry == nullptr) return nullptr;
  ApplyAppSettingsToMailWindow(m_settings);
  auto doc = std::make_unique<CTTitleDoc>();
  const bool opened = doc->OnOpenDocument(indexPath, *registry);
  for (const StoreReport& report : doc->TakeReports()) {
    CurrentPrompt().Message(report.failure.Message(), report.kind);
  }
  if (!opened) return nullptr;
  CTitleWSData* state = StateOf(roomId);
  const bool placed = state->valid != 0;
  auto* frame = new CTBrowserFrame(std::move(doc), state, m_session, m_dataFolder);
  frame->onStateChanged = [this, roomId] { WriteState(roomId); };
  // The control center follows the active mail window when asked to.
  QObject::connect(area, &QMdiArea::subWindowActivated, frame, [this, frame, roomId](QMdiSubWindow* window) {
    if (window == frame && m_settings.TCCAutoSelect != 0) NotifyControlCenter(kTCCActiveWindow, 0, roomId);
  });
  area->addSubWindow(frame);
  frame->ActivateFrame();
  if (!placed && !frame->isMaximized() && !frame->isMinimized()) {
    // A room's first window: most of the area, rather than the size of the
    // panes' hints.
    const QSize room = area->viewport()->size();
    frame->setGeometry(0, 0, std::max(room.width() * 9 / 10, 320), std::max(room.height() * 9 / 10, 240));
  }
  return frame;
}

const WorkspaceWindowState* MailWindows::Find(uint32_t id) const {
  WorkspaceWindowState& state = m_lookups[id];
  if (id == kControlCenterId) {
    const CWSData* record = m_controlCenterRecord ? m_controlCenterRecord() : nullptr;
    state = WorkspaceWindowState{};
    if (record != nullptr) {
      state.open = record->open != 0;
      state.hasFrame = record->frame != nullptr;
      state.countsToLimit = record->ninth != 0;
    }
    return &state;
  }
  CRoomInfoArray* registry = CurrentRoomRegistry();
  if (registry == nullptr || registry->GetRoom(id, false) == nullptr) return nullptr;
  const auto it = m_states.find(id);
  state = WorkspaceWindowState{};
  if (it != m_states.end()) {
    state.open = it->second->open != 0;
    state.hasFrame = it->second->frame != nullptr;
    state.countsToLimit = it->second->ninth != 0;
  }
  return &state;
}

void MailWindowStartupSteps::OpenWindow(uint32_t id) {
  if (id == kControlCenterId) {
    if (showControlCenter) showControlCenter();
    return;
  }
  (void)m_windows.OpenRoom(id);
}

void MailWindowStartupSteps::ResumeDraftsLeftOpen(bool useExternalEditor) {
  if (resumeDrafts) {
    resumeDrafts(useExternalEditor);
  } else {
    m_none->ResumeDraftsLeftOpen(useExternalEditor);
  }
}

void MailWindowStartupSteps::StartUploadWatcher(IdleFlags& flags) {
  if (startUploadWatcher) {
    startUploadWatcher(flags);
  } else {
    m_none->StartUploadWatcher(flags);
  }
}

void MailWindowStartupSteps::StopUploadWatcher() {
  if (stopUploadWatcher) {
    stopUploadWatcher();
  } else {
    m_none->StopUploadWatcher();
  }
}

}  // namespace taruvo
