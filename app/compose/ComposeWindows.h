// The compose windows of the program, as the document template of the
// compose window: opening a draft in one (or handing it to the external
// editor), finding, activating and closing the window of a reservation, the
// drafts left open by an earlier run, and the external editor's idle check
// and exit. It is the program's DraftEditor.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "compose/document/CEditingTextDataList.h"
#include "compose/document/ComposeServices.h"
#include "compose/draft/DraftEditor.h"
#include "compose/ui/CMakingReservationDialog.h"
#include "editor/EditorQuoteRewrapper.h"
#include "editor/EditorSettings.h"
#include "platform/services/TextMeasurer.h"

class QMdiArea;

namespace taruvo {

struct AppSettings;
class CMesEditFrame;

// What follows the editor sheet's OK, in its order: the windows hear code
// 37, EDITKEY.DAB and then SETTING.DAT are written, and only then, when the
// line-breaking characters changed, the windows hear code 38, so that they
// redraw with what is kept. A SETTING.DAT that could not be written is told
// as the other sheets tell it.
struct EditorSheetOkSteps {
  std::function<void(std::uint32_t code)> tellWindows;
  std::function<void()> saveKeys;
  std::function<bool()> saveSettings;
};
void FollowEditorSheetOk(const EditorSheetOkSteps& steps, bool breakCharacters);
class ProgramComposeItemActions;
class CTaruvoApp;
class CToDoItem;
struct WindowSession;

class ComposeWindows final : public DraftEditor {
 public:
  static constexpr std::u16string_view kResendAnswerTitle = u"メール送信";

  // area: the main frame's MDI area, asked at each opening.
  ComposeWindows(std::function<QMdiArea*()> area, WindowSession& session, AppSettings& settings, CTaruvoApp& app);
  ~ComposeWindows() override;
  ComposeWindows(const ComposeWindows&) = delete;
  ComposeWindows& operator=(const ComposeWindows&) = delete;

  // DraftEditor: a listed item's draft (text for a new one) in a compose
  // window, or in the external editor.
  void EditDraft(std::u16string_view text, CSendMailToDoItem& item, bool isNew) override;
  // A new mail whose item is in no list yet: with the built-in editor it
  // enters the to-do list and a compose window opens on text; with the
  // external editor it enters the list at the draft's first save.
  bool EditNewDraft(std::u16string_view text, std::unique_ptr<CSendMailToDoItem>& item) override;
  // A listed reservation: its window to the front, or a new one, or the
  // external editor.
  bool EditListedDraft(CSendMailToDoItem& item);

  // Opens a compose window on a listed item: on text when given, else on
  // its draft (or the draft's autosave copy). Null when the draft cannot be
  // read (told; the item is as it was).
  CMesEditFrame* OpenDraft(CSendMailToDoItem& item, const std::u16string* text);
  bool ActivateComposeWindowForItem(const CToDoItem* item);
  // Before an access from the Access dialog: for each compose window from
  // the top whose draft is reserved for the next access (and not taken or
  // sent), asks whether to start anyway; No brings that window forward and
  // answers false.
  bool ConfirmAccessStart() { return ConfirmAccessStartOver(Windows(), m_settings); }
  // Asks about the top open window whose reservation the access would not
  // run, unless EditorOpenWarning is off; false keeps the access from starting.
  static bool ConfirmAccessStartOver(const std::vector<CMesEditFrame*>& open, const AppSettings& settings);
  bool CloseComposeWindowForItem(const CToDoItem* item);
  std::vector<CMesEditFrame*> Windows() const;

  // Start-up: drafts an earlier run left open are offered and reopened; the
  // ones not reopened (the answer No, a draft that does not open, an
  // external editor chosen) are held until released, and that is told.
  void ResumeDraftsLeftOpen(bool useExternalEditor);
  // The idle pass after UPLOAD/ changed: drafts of the external editor.
  void CheckEdited();
  // The exit: the external editor's drafts once more, then the unsaved ones.
  void AtExit();
  // An end nobody watches: every compose window keeps its text for the
  // next start and closes without asking. False when a window could not
  // keep its text (told on standard error; that window stays open).
  bool KeepAllForNextRun();
  // The settings changed: the editor's settings anew (the line-breaking
  // characters only when breakCharacters).
  void SettingsChanged(bool breakCharacters);
  // The editor settings pages; on OK FollowEditorSheetOk's steps.
  void ShowEditorSettings(QWidget* parent, bool atFontPage = false);
  // Writes SETTING.DAT (set by the program); false when it could not.
  std::function<bool()> saveSettings;

  EditorSettings& Settings() { return m_editorSettings; }
  // Re-wraps the quotes of replies and forwards with the editor's
  // line-breaking settings of the moment, measured in the send dialog's
  // measuring font.
  const QuoteRewrapper& QuoteRewrapping() const { return m_quoteRewrapper; }
  CEditingTextDataList* ExternalEditor() { return m_external.get(); }
  // How a reservation's run kind is asked (the run-kind dialog, when
  // ReservationMessage asks for it); null before the to-do list is loaded.
  const ReservationServices* Reservation() { return Ready() ? m_reservation.get() : nullptr; }
  ProgramComposeItemActions& Actions() { return *m_actions; }

 private:
  // The services over the loaded to-do list; false before it is loaded.
  bool Ready();

  std::function<QMdiArea*()> m_area;
  WindowSession& m_session;
  AppSettings& m_settings;
  CTaruvoApp& m_app;
  EditorSettings m_editorSettings;
  // Replies and forwards are laid out in the columns of the send dialog's
  // measuring font, as its header and footer fields are.
  EditorQuoteRewrapper m_quoteRewrapper{m_editorSettings, &SendColumnsMeasurer};
  QtReservationKindChooser m_chooser;
  std::unique_ptr<ProgramComposeItemActions> m_actions;
  std::unique_ptr<ReservationServices> m_reservation;
  std::unique_ptr<ComposeServices> m_services;
  std::unique_ptr<CEditingTextDataList> m_external;
  std::vector<QPointer<CMesEditFrame>> m_frames;
  DraftEditor* m_previousEditor = nullptr;
};

}  // namespace taruvo
