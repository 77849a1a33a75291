// The program's compose windows.
#include "app/compose/ComposeWindows.h"

#include <QMdiArea>
#include <QMessageBox>
#include <algorithm>
#include <cstdio>

#include "app/commands/ApplicationCommands.h"
#include "app/compose/ProgramComposeItemActions.h"
#include "appcore/IdleFlags.h"
#include "appcore/datafiles/ProgramToDoList.h"
#include "foundation/settings/AppSettings.h"
#include "appcore/startup/CTaruvoApp.h"
#include "app/frames/CMesEditFrame.h"
#include "app/frames/ComposeSettings.h"
#include "app/frames/Notifications.h"
#include "options/editor/EditorSettingsSheet.h"
#include "compose/document/DraftResume.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoListSaves.h"
#include "editor/CTediKeyCustomizeList.h"
#include "editor/ui/CMesEditView.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {

// Nothing here needs the MDI area or the to-do list yet: the area is asked for through the
// callback at each use, and Ready builds the services later. The draft editor installed before is
// remembered for the destructor.
ComposeWindows::ComposeWindows(std::function<QMdiArea*()> area, WindowSession& session, AppSettings& settings,
                               CTaruvoApp& app)
    : m_area(std::move(area)),
      m_session(session),
      m_settings(settings),
      m_app(app),
      m_editorSettings(EditorSettings::Defaults()),
      m_actions(std::make_unique<ProgramComposeItemActions>(app, settings, [this]() -> QWidget* {
        QMdiArea* area = m_area ? m_area() : nullptr;
        return area ? area->window() : nullptr;
      })) {
  FillEditorSettings(m_settings, m_editorSettings);
  m_previousEditor = SetDraftEditor(this);
}

ComposeWindows::~ComposeWindows() {
  // Only an editor that is still the current one puts its predecessor back, so one installed later
  // is not displaced. Frames already gone read as null below, and deleting null does nothing.
  if (&CurrentDraftEditor() == this) SetDraftEditor(m_previousEditor);
  for (const QPointer<CMesEditFrame>& frame : m_frames) delete frame.data();
}

// Public operations on drafts come through here first. The first call that finds the to-do list
// builds the services; later calls only refresh reservationMessage, which is a copied value and
// would otherwise stay as it was when the services were made.
bool ComposeWindows::Ready() {
  ProgramToDoList* toDo = m_app.ToDo();
  if (toDo == nullptr) return false;
  if (m_services) {
    m_reservation->reservationMessage = m_settings.ReservationMessage != 0;
    return true;
  }
  // The windows are made before start-up reads SETTING.DAT: the editor
  // takes its values once the to-do list, read after them, is there.
  FillEditorSettings(m_settings, m_editorSettings);
  // The callbacks below outlive this call. Capturing flags by reference ties them to the
  // application's own object, not to this local name.
  IdleFlags& flags = m_app.Flags();
  m_reservation = std::make_unique<ReservationServices>(ReservationServices{
      toDo->Container(), toDo->Saves(), m_chooser, m_settings.ReservationMessage != 0,
      [&flags] { flags.todoChanged = true; }, [toDo](const Failure& failure) { toDo->TellSaveFailure(failure); }});
  // Made after m_reservation, which it is given by dereference; the external editor's list below
  // needs it as well.
  m_services = std::make_unique<ComposeServices>(ComposeServices{
      toDo->Container(), toDo->Saves(), *m_reservation, *m_actions, toDo->Saves().DataFolder() / "UPLOAD",
      [this] { return m_settings.MesEditAutoBackup != 0; }, [&flags] { flags.todoChanged = true; },
      [this](CSendMailToDoItem& item) {
        if (m_settings.TCCAutoSelect != 0) NotifyControlCenter(kTCCEditWindow, item.ItemId());
      },
      [] {
        const QMessageBox::StandardButton answer = QMessageBox::question(
            nullptr, QString::fromStdU16String(std::u16string(kResendAnswerTitle)),
            QString::fromStdU16String(std::u16string(CMesEditDoc::kResendQuestion)),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        // Only an explicit Yes or No counts as such; whatever else ends the box becomes Cancel.
        if (answer == QMessageBox::Yes) return ResendAnswer::Yes;
        return answer == QMessageBox::No ? ResendAnswer::No : ResendAnswer::Cancel;
      },
      [toDo](const Failure& failure) { toDo->TellSaveFailure(failure); }, FollowingPrompt()});
  m_external = std::make_unique<CEditingTextDataList>(
      *m_reservation,
      [this] { return ExternalEditorSettings{m_settings.EditorCommandLine, m_settings.StxFileCharSet}; },
      FollowingPrompt());
  return true;
}

// The order matters: the item is marked as being edited, the window is made, the text is loaded,
// and only then is the item attached and the window shown. Null comes back also when there is no
// MDI area or the to-do list is not loaded, and then the item has not been touched.
CMesEditFrame* ComposeWindows::OpenDraft(CSendMailToDoItem& item, const std::u16string* text) {
  QMdiArea* area = m_area ? m_area() : nullptr;
  if (area == nullptr || !Ready()) return nullptr;
  {
    // The handle lives for this block only, so the list is not held while the window is built and
    // the draft is read.
    CToDoListHandle handle(m_services->container);
    (void)LockToDoList(handle);
    item.Stat |= CToDoItem::kEditing;
  }
  m_app.Flags().todoChanged = true;
  auto* frame = new CMesEditFrame(m_settings, m_editorSettings, m_app.EditKeys(), *m_services, m_session);
  // The area becomes the frame's Qt parent and owner; deleting the frame on the failure path also
  // takes it out of the area.
  area->addSubWindow(frame);
  CMesEditDoc& doc = frame->Document();
  if (text != nullptr) {
    doc.SetText(*text);
  } else if (!doc.OnOpenDocument(item.GetFilePath())) {
    CToDoListHandle handle(m_services->container);
    (void)LockToDoList(handle);
    // Takes back the mark set above, since no window will be there to clear it.
    item.Stat &= ~CToDoItem::kEditing;
    delete frame;
    return nullptr;
  }
  doc.SetToDoItem(&item);
  if (item.Cmd == CToDoItem::kSendMail) frame->ShowAttachButton();
  frame->View().SetCaretToBody(m_settings.MesEditInitCurPos == 1);
  // The callback is stored in the frame it captures, so the pointer does not outlast its target.
  frame->onEditorSettings = [this, frame] { ShowEditorSettings(frame); };
  // Held as a QPointer, which turns null when Qt deletes the frame; Windows leaves such entries
  // out.
  m_frames.emplace_back(frame);
  frame->ShowFirstTime();
  frame->View().setFocus();
  return frame;
}

// The item must not be null. It stays with the caller only when Ready fails; after that it is
// moved to the external editor or into the to-do list. False from the built-in path therefore
// means that no window opened, while the item remains listed.
bool ComposeWindows::EditNewDraft(std::u16string_view text, std::unique_ptr<CSendMailToDoItem>& item) {
  if (!Ready()) return false;
  if (m_settings.UseExternalEditor != 0) return m_external->StartEditingNew(text, std::move(item));
  // Taken before the move empties item; the list owns the object from then on.
  CSendMailToDoItem* raw = item.get();
  Outcome saved;
  {
    // Adding and saving happen under one handle, and a failure is told only after the block has
    // ended, so no message is shown while the list is held. A failed save does not stop the
    // editing.
    CToDoListHandle handle(m_services->container);
    CToDoList& list = LockToDoList(handle);
    list.AddItem(std::move(item));
    saved = m_services->saves.Save(list);
  }
  if (!saved && !saved.Error().text.empty()) m_services->saveFailed(saved.Error());
  m_app.Flags().todoChanged = true;
  const std::u16string start(text);
  return OpenDraft(*raw, &start) != nullptr;
}

void ComposeWindows::EditDraft(std::u16string_view text, CSendMailToDoItem& item, bool isNew) {
  if (!Ready()) return;
  if (m_settings.UseExternalEditor != 0) {
    (void)m_external->StartEditingListed(item);
    return;
  }
  // A window already open on the item is brought forward with its text as it is, and the text
  // passed in is not used.
  if (ActivateComposeWindowForItem(&item)) return;
  // OpenDraft wants a string, not a view, and takes null as the order to read the draft's file; so
  // the text of an item that is not new is ignored.
  const std::u16string start(text);
  (void)OpenDraft(item, isNew ? &start : nullptr);
}

bool ComposeWindows::EditListedDraft(CSendMailToDoItem& item) {
  if (!Ready()) return false;
  if (m_settings.UseExternalEditor != 0) return m_external->StartEditingListed(item);
  // The order keeps one item from getting two windows: OpenDraft runs only when no open window was
  // found for it.
  return ActivateComposeWindowForItem(&item) || OpenDraft(item, nullptr) != nullptr;
}

// The result is a copy in opening order, so callers may close frames while going through it. A
// frame that carries the taruvoClosed property but is not yet deleted is left out; one without the
// property counts as open.
std::vector<CMesEditFrame*> ComposeWindows::Windows() const {
  std::vector<CMesEditFrame*> open;
  for (const QPointer<CMesEditFrame>& frame : m_frames) {
    if (frame && !frame->property("taruvoClosed").toBool()) open.push_back(frame.data());
  }
  return open;
}

namespace {

void BringComposeWindowForward(CMesEditFrame& frame) {
  if (QMdiArea* area = frame.mdiArea()) area->setActiveSubWindow(&frame);
  frame.BringIntoView();
  frame.View().setFocus();
}

}  // namespace

bool ComposeWindows::ActivateComposeWindowForItem(const CToDoItem* item) {
  for (CMesEditFrame* frame : Windows()) {
    // Compared by address, not by id: the caller must pass the very object the window was opened
    // on.
    if (frame->GetToDoItem() != item) continue;
    BringComposeWindowForward(*frame);
    return true;
  }
  return false;
}

// Needs no instance: the windows and settings come in as arguments. A window matters only if it
// has an item that is idle and reserved for the next access; with none such, the access starts
// without a question.
bool ComposeWindows::ConfirmAccessStartOver(const std::vector<CMesEditFrame*>& open, const AppSettings& settings) {
  // The other-settings page's switch for this warning.
  if (settings.EditorOpenWarning == 0) return true;
  static constexpr std::u16string_view kEditingReservationQuestion =
      u"テキスト編集中です（内蔵エディタウィンドウが開いています）。\r\n"
      u"テキスト編集中の予約はアクセスしても実行されません。\r\nこのままアクセスを開始しますか？";
  // Top of the z-order first; windows outside the area after them.
  std::vector<CMesEditFrame*> ordered;
  if (QMdiArea* area = open.empty() ? nullptr : open.front()->mdiArea()) {
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    // Qt lists the stack from the bottom up, so it is read backwards: A, B, C with C on top gives
    // C, B, A. Subwindows that are not in open are passed over.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      auto* frame = dynamic_cast<CMesEditFrame*>(*it);
      if (frame != nullptr && std::find(open.begin(), open.end(), frame) != open.end()) ordered.push_back(frame);
    }
  }
  for (CMesEditFrame* frame : open) {
    if (std::find(ordered.begin(), ordered.end(), frame) == ordered.end()) ordered.push_back(frame);
  }
  for (CMesEditFrame* frame : ordered) {
    const CSendMailToDoItem* item = frame->GetToDoItem();
    if (item == nullptr || item->Pend != CToDoItem::kNextAccess || !item->IsIdle()) continue;
    // The first window that qualifies decides for all: both answers return, so at most one
    // question is shown even with several drafts waiting.
    if (CurrentPrompt().YesNo(kEditingReservationQuestion, false)) return true;
    BringComposeWindowForward(*frame);
    return false;
  }
  return true;
}

bool ComposeWindows::CloseComposeWindowForItem(const CToDoItem* item) {
  for (CMesEditFrame* frame : Windows()) {
    if (frame->GetToDoItem() != item) continue;
    frame->CloseWithoutAsking();
    return true;
  }
  return false;
}

// Every draft found ends up either in a window or held. With three drafts, the answer Yes and one
// that does not open, two lose their leftInEditor mark and the third is held; with No, or an
// external editor, all of them are held.
void ComposeWindows::ResumeDraftsLeftOpen(bool useExternalEditor) {
  if (!Ready()) return;
  std::vector<CSendMailToDoItem*> drafts =
      DraftsToResume(m_services->container, m_services->uploadFolder, useExternalEditor);
  // Drafts the built-in editor had open cannot be resumed in an external
  // one: they are held, and told, rather than sent unasked.
  const bool ask = !useExternalEditor;
  if (!ask) drafts = DraftsLeftInEditor(m_services->container);
  if (drafts.empty()) return;
  if (ask && CurrentPrompt().YesNo(kResumeDraftsQuestion, true)) {
    // A draft keeps its mark until its window is open: one that does not
    // open is held with the others not resumed, not left for an access.
    std::vector<CSendMailToDoItem*> unopened;
    for (CSendMailToDoItem* item : drafts) {
      if (OpenDraft(*item, nullptr) != nullptr) {
        item->leftInEditor = false;
      } else {
        unopened.push_back(item);
      }
    }
    // From here drafts means those still to be held; if every one opened it is empty, and neither
    // the message nor the hold follows.
    drafts = std::move(unopened);
  }
  if (!drafts.empty()) {
    CurrentPrompt().Message(kDraftsHeldMessage, UserPrompt::Kind::Information);
    if (Outcome held = HoldDraftsLeftOpen(drafts, m_services->container, m_services->saves); !held) {
      ShowFailure(held.Error());
    }
  }
  if (m_services->toDoChanged) m_services->toDoChanged();
}

void ComposeWindows::CheckEdited() {
  if (m_external) m_external->CheckEdited();
}

void ComposeWindows::AtExit() {
  if (m_external) m_external->RemoveAll();
}

// One failure does not end the loop: the remaining windows still get to keep their text, and the
// result is false if at least one could not.
bool ComposeWindows::KeepAllForNextRun() {
  bool all = true;
  for (CMesEditFrame* frame : Windows()) {
    if (Outcome kept = frame->KeepForNextRun(); !kept) {
      std::fprintf(stderr, "taruvo: a compose window stays open, its text cannot be kept: %s\n",
                   Utf16ToUtf8(kept.Error().Message()).c_str());
      all = false;
    }
  }
  return all;
}

void ComposeWindows::SettingsChanged(bool breakCharacters) {
  // FillEditorSettings overwrites the whole structure, so the old line-breaking characters are set
  // aside here and put back when the caller did not ask for new ones.
  const auto noBegin = m_editorSettings.noBegin, noEnd = m_editorSettings.noEnd;
  FillEditorSettings(m_settings, m_editorSettings);
  if (!breakCharacters) m_editorSettings.noBegin = noBegin, m_editorSettings.noEnd = noEnd;
  if (breakCharacters) {
    // The mail windows and the to-do list's trial build break lines with
    // the same characters as the editor.
    ApplyAppSettingsToReadingPane(m_settings);
    if (ProgramToDoList* toDo = m_app.ToDo()) toDo->ReadBreakCharacters();
  }
  (void)Ready();
}

void ComposeWindows::ShowEditorSettings(QWidget* parent, bool atFontPage) {
  CTediKeyCustomizeList* keys = m_app.EditKeys();
  if (keys == nullptr || !Ready()) return;
  const std::filesystem::path dataFolder = m_services->saves.DataFolder();
  EditorSettingsSheet sheet(m_settings, *keys, parent, dataFolder);
  if (atFontPage) sheet.SetActivePage(EditorSettingsSheet::kFontPage);
  // Each settingsApplied signal overwrites this flag, so the last one before the sheet closes
  // decides.
  bool breakCharacters = false;
  QObject::connect(&sheet, &EditorSettingsSheet::settingsApplied,
                   [&breakCharacters](bool changed) { breakCharacters = changed; });
  if (sheet.exec() != QDialog::Accepted) return;
  // The editor's settings are renewed before any window is told, so that a window reacting to the
  // code finds the new values.
  SettingsChanged(breakCharacters);
  QMdiArea* area = m_area ? m_area() : nullptr;
  EditorSheetOkSteps steps;
  steps.tellWindows = [area](std::uint32_t code) { BroadcastToChildFrames(area, code); };
  steps.saveKeys = [&dataFolder, keys] {
    if (!SaveEditKeyMap(dataFolder, *keys)) {
      ShowFailure(Failure{dataFolder / "EDITKEY.DAB", u"ファイルを作成できません。"});
    }
  };
  steps.saveSettings = saveSettings;
  FollowEditorSheetOk(steps, breakCharacters);
}

// Steps left empty are skipped. Without changed line-breaking characters the windows hear one
// code, with them two, the second after both writes have been tried; a failed write does not hold
// it back.
void FollowEditorSheetOk(const EditorSheetOkSteps& steps, bool breakCharacters) {
  if (steps.tellWindows) steps.tellWindows(kNotifyRestartAutoSave);
  if (steps.saveKeys) steps.saveKeys();
  SaveOrTellNotSaved(steps.saveSettings);
  if (breakCharacters && steps.tellWindows) steps.tellWindows(kNotifyDisplaySettings);
}

}  // namespace taruvo
