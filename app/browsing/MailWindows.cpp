// Opening mail windows and keeping their state with the rooms.
#include "app/browsing/MailWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "app/browsing/WindowSwitchSound.h"
#include "app/frames/CTBrowserFrame.h"
#include "foundation/settings/AppSettings.h"
#include "platform/services/UserPrompt.h"
#include "store/files/StoreReport.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "transfer/accounts/CAccountArray.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {

// Opens, finds and numbers the mail windows in the MDI area and keeps one window state per room in
// step with them. Open brings a room's window forward, or loads its document and passes it with
// the record from StateOf to AddFrame, which ties the frame's changes to WriteState and its
// closing to WindowClosed. m_states owns the records that frames point to, so the frames must go
// first. Further windows share the document but start without a record. The start-up steps reopen
// windows through the same path and pass their other work to hooks.
MailWindows::MailWindows(std::function<QMdiArea*()> area, WindowSession& session, const AppSettings& settings,
                         std::filesystem::path dataFolder)
    : windowSwitchSound([this] { PlayWindowSwitchSoundOf(m_settings); }),
      m_area(std::move(area)),
      m_session(session),
      m_settings(settings),
      m_dataFolder(std::move(dataFolder)) {}

MailWindows::~MailWindows() {
  // No window, closed ones waiting for deletion included, may outlive the
  // record it writes to.
  QMdiArea* area = m_area ? m_area() : nullptr;
  if (area == nullptr) return;
  // Deleted at once rather than with deleteLater, since m_states is destroyed right after this
  // body. findChildren returns a list of its own, so the deletions do not disturb the loop.
  for (CTBrowserFrame* frame : area->findChildren<CTBrowserFrame*>()) delete frame;
}

std::vector<CTBrowserFrame*> MailWindows::Windows() const {
  std::vector<CTBrowserFrame*> frames;
  QMdiArea* area = m_area ? m_area() : nullptr;
  if (area == nullptr) return frames;
  // The default order of subWindowList is creation order; FindWindow, the choice of an heir and
  // the window numbers all rest on it.
  for (QMdiSubWindow* window : area->subWindowList()) {
    auto* frame = dynamic_cast<CTBrowserFrame*>(window);
    // The area can hold other kinds of subwindow, for which the cast gives null. A closed frame
    // may still be a child of the area, and the property keeps it out of every search built on
    // this list.
    if (frame && !frame->property("taruvoClosed").toBool()) frames.push_back(frame);
  }
  return frames;
}

CTBrowserFrame* MailWindows::FindWindow(uint32_t roomId) const {
  const std::vector<CTBrowserFrame*> frames = WindowsOf(roomId);
  return frames.empty() ? nullptr : frames.front();
}

std::vector<CTBrowserFrame*> MailWindows::WindowsOf(uint32_t roomId) const {
  std::vector<CTBrowserFrame*> frames = Windows();
  std::erase_if(frames, [roomId](const CTBrowserFrame* frame) { return frame->Document().RoomId() != roomId; });
  return frames;
}

CTitleWSData* MailWindows::StateOf(uint32_t roomId) {
  std::unique_ptr<CTitleWSData>& state = m_states[roomId];
  // The text is parsed on the first request only; from then on this record is the current one. The
  // map holds it by pointer, so the address given to a frame stays valid.
  if (!state) {
    state = std::make_unique<CTitleWSData>(roomId);
    CRoomInfoArray* registry = CurrentRoomRegistry();
    const CRoomInfo* room = registry ? registry->GetRoom(roomId, false) : nullptr;
    if (room && room->windowState && !state->Parse(*room->windowState)) {
      // A damaged text is ignored: the window opens with the defaults.
      *state = CTitleWSData(roomId);
    }
    // Set after the parse, because replacing a damaged record above would also drop an opener set
    // earlier.
    state->opener = [this](uint32_t id) { (void)OpenRoom(id); };
  }
  return state.get();
}

void MailWindows::WriteState(uint32_t roomId) {
  const auto it = m_states.find(roomId);
  CRoomInfoArray* registry = CurrentRoomRegistry();
  CRoomInfo* room = registry ? registry->GetRoom(roomId, false) : nullptr;
  // Without a record, a registered room or a valid state nothing is written, and the room keeps
  // its earlier text.
  if (it == m_states.end() || room == nullptr || it->second->valid == 0) return;
  room->windowState = it->second->Format();
}

bool MailWindows::OpenWindow(const CRoomInfo& room, const std::filesystem::path& indexPath, bool withSound) {
  return Open(indexPath, room.id, withSound) != nullptr;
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

CTBrowserFrame* MailWindows::OpenReceivingMailbox(const CAccountArray* accounts) {
  CRoomInfoArray* registry = CurrentRoomRegistry();
  if (registry != nullptr && accounts != nullptr) {
    for (const auto& account : accounts->Accounts) {
      const CRoomInfo* room = registry->FindByName(account->ReceivingMailbox(), false);
      // A name that leads only to a temporary room is passed over like a missing one, and the next
      // account is tried.
      if (room != nullptr && room->temporary == 0) return OpenRoom(room->id);
    }
  }
  return OpenReceivingRoom();
}

CTBrowserFrame* MailWindows::Open(const std::filesystem::path& indexPath, uint32_t roomId, bool withSound) {
  const std::vector<CTBrowserFrame*> open = WindowsOf(roomId);
  if (!open.empty()) {
    // The active one of the room's windows stays in front; else the first,
    // which is a switch of windows.
    QMdiArea* area = m_area ? m_area() : nullptr;
    QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
    // With windows A and B of this room open and B active, B stays and no sound plays. With
    // another room's window active, A comes forward and the sound plays if asked for.
    const auto it = std::find(open.begin(), open.end(), active);
    CTBrowserFrame* frame = it != open.end() ? *it : open.front();
    frame->BringIntoView();
    frame->ActivateFrame();
    if (withSound && it == open.end()) windowSwitchSound();
    return frame;
  }
  CRoomInfoArray* registry = CurrentRoomRegistry();
  // Checked before the document is loaded, so no store is opened without an area to show it in.
  if (registry == nullptr || m_area == nullptr || m_area() == nullptr) return nullptr;
  ApplyAppSettingsToMailWindow(m_settings);
  auto doc = std::make_shared<CTTitleDoc>();
  const bool opened = doc->OnOpenDocument(indexPath, *registry);
  // Shown whether or not the opening succeeded, so this has to come before the early return.
  for (const StoreReport& report : doc->TakeReports()) {
    CurrentPrompt().Message(report.failure.Message(), report.kind);
  }
  if (!opened) return nullptr;
  // StateOf is called only once the document is open, so a failed opening makes no record here.
  CTBrowserFrame* frame = AddFrame(std::move(doc), roomId, StateOf(roomId));
  if (withSound && frame != nullptr) windowSwitchSound();
  return frame;
}

CTBrowserFrame* MailWindows::OpenNewWindow(CTBrowserFrame& from) {
  const uint32_t roomId = from.Document().RoomId();
  if (m_area == nullptr || m_area() == nullptr) return nullptr;
  // The null state leaves the room's record with the window that has it; from only lends its
  // place.
  CTBrowserFrame* frame = AddFrame(from.SharedDocument(), roomId, nullptr, &from);
  NumberWindows(roomId);
  return frame;
}

CTBrowserFrame* MailWindows::AddFrame(std::shared_ptr<CTTitleDoc> doc, uint32_t roomId, CTitleWSData* state,
                                      const CTBrowserFrame* from) {
  // There is no null check here: callers must have made sure that m_area yields an area.
  QMdiArea* area = m_area();
  // Taken before the frame receives the record, so nothing the frame does to it while being built
  // or activated changes the answer.
  const bool placed = state != nullptr && state->valid != 0;
  auto* frame = new CTBrowserFrame(std::move(doc), state, m_session, m_dataFolder);
  frame->onStateChanged = [this, roomId] { WriteState(roomId); };
  frame->onClosed = [this, roomId] { WindowClosed(roomId); };
  // The control center follows the active mail window when asked to.
  QObject::connect(area, &QMdiArea::subWindowActivated, frame, [this, frame, roomId](QMdiSubWindow* window) {
    // The signal comes for each activation in the area, hence the comparison. The frame is the
    // connection's context object, so the connection ends with it.
    if (window == frame && m_settings.TCCAutoSelect != 0) NotifyControlCenter(kTCCActiveWindow, 0, roomId);
  });
  area->addSubWindow(frame);
  frame->ActivateFrame();
  if (!placed && !frame->isMinimized()) {
    // A room's first window: most of the area, rather than the size of the
    // panes' hints; a further one asks for the place of the window it came
    // from, and so opens at the next cascade place from it: the person sees
    // a window open. A window opened maximised takes it when it is restored.
    const QSize room = area->viewport()->size();
    // An area of 1000 by 700 gives a window of 900 by 630. Multiplying first keeps the rounding
    // small: 1005 gives 904, where dividing first would give 900.
    QRect rect(0, 0, room.width() * 9 / 10, room.height() * 9 / 10);
    if (from != nullptr) {
      const bool normal = !(from->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
      // A maximised or minimised window's geometry is not its normal size, so the stored normal
      // one is used if it is valid.
      rect = normal || !from->NormalGeometry().isValid() ? from->geometry() : from->NormalGeometry();
    }
    frame->SetNormalGeometry(rect);
  }
  return frame;
}

void MailWindows::CloseExcess(const std::function<void()>& close) {
  const bool before = m_closingExcess;
  m_closingExcess = true;
  close();
  // Puts back the earlier value instead of false, so a nested call does not end the outer one's
  // mode. Windows must close inside close() for WindowClosed to see the flag.
  m_closingExcess = before;
}

void MailWindows::WindowClosed(uint32_t roomId) {
  const std::vector<CTBrowserFrame*> left = WindowsOf(roomId);
  const auto it = m_states.find(roomId);
  // A null frame in the record means that the window holding it has closed. The closings below can
  // come back into this method through onClosed; left is this call's own copy.
  if (m_closingExcess && it != m_states.end() && it->second->frame == nullptr) {
    for (CTBrowserFrame* frame : left) frame->close();
    return;
  }
  if (!left.empty() && it != m_states.end() && it->second->frame == nullptr) {
    // The window that kept the room's state closed while another stays:
    // that one is the room's window now, reopened at the next start.
    const auto heir = std::find_if(left.begin(), left.end(), [](const CTBrowserFrame* f) { return !f->Record(); });
    // With three windows open and the first closed, the second takes the record; the numbering
    // below then makes them 1 and 2.
    if (heir != left.end()) (*heir)->TakeOverRecord(it->second.get());
  }
  NumberWindows(roomId);
}

void MailWindows::NumberWindows(uint32_t roomId) {
  const std::vector<CTBrowserFrame*> frames = WindowsOf(roomId);
  // A lone window gets 0 and two get 1 and 2, so the survivor of a pair returns to 0.
  for (size_t i = 0; i < frames.size(); ++i) frames[i]->SetWindowNumber(frames.size() > 1 ? static_cast<int>(i) + 1 : 0);
}

const WorkspaceWindowState* MailWindows::Find(uint32_t id) const {
  // The answer lives in the map so that the returned pointer outlasts the call; the next Find for
  // the same id overwrites it.
  WorkspaceWindowState& state = m_lookups[id];
  if (id == kControlCenterId) {
    const CWSData* record = m_controlCenterRecord ? m_controlCenterRecord() : nullptr;
    // Cleared first so that no earlier answer shows through. The control center gets an answer
    // even without a record, unlike an unknown room, which gets null.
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
  // Looked up directly because StateOf would create a record; a known room without one is reported
  // with the default state.
  const auto it = m_states.find(id);
  state = WorkspaceWindowState{};
  if (it != m_states.end()) {
    state.open = it->second->open != 0;
    state.hasFrame = it->second->frame != nullptr;
    state.countsToLimit = it->second->ninth != 0;
  }
  return &state;
}

bool MailWindowStartupSteps::OpenWindow(uint32_t id) {
  if (id == kControlCenterId) {
    // False tells the caller that nothing was shown.
    if (!showControlCenter) return false;
    showControlCenter();
    return true;
  }
  return m_windows.OpenRoom(id) != nullptr;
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
  // Tested apart from the start hook, so the two belong together: with only the start hook set,
  // the stop would go to m_none.
  if (stopUploadWatcher) {
    stopUploadWatcher();
  } else {
    m_none->StopUploadWatcher();
  }
}

}  // namespace taruvo
