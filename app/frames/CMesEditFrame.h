// The compose window: an MDI child with a toolbar, the editor view and a
// status bar over the document of one send reservation's draft. It runs the
// autosave timer, turns toolbar buttons and the editor's posted commands
// into the document's commands, asks before it closes, and remembers its
// placement for the next compose window.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "app/frames/CTaruvoChildWnd.h"
#include "compose/document/CMesEditDoc.h"

class QLabel;
class QTimer;
class QToolBar;
class QAction;

namespace taruvo {

struct AppSettings;
struct EditorSettings;
class CMesEditView;
class CTediKeyCustomizeList;

class CMesEditFrame : public CTaruvoChildWnd {
  Q_OBJECT

 public:
  // Toolbar and status bar ids, the autosave timer, and the toolbar's
  // buttons with the commands they stand for.
  static constexpr int kToolBarId = 104, kStatusBarId = 103, kAutoSaveTimerId = 111;
  static constexpr std::uint32_t kCmdReserve = 205, kCmdCancelReservation = 204, kCmdCancelEdit = 32867,
                                 kCmdAttachFiles = 32897, kCmdShowOrigin = 32959, kCmdReservationInfo = 481,
                                 kCmdFormat = 32834, kCmdFormMode = 32776;
  static constexpr std::uint32_t kButtonReserve = 32986, kButtonCancelReservation = 32987,
                                 kButtonCancelEdit = 32988, kButtonFormat = 32990, kButtonFormMode = 32991,
                                 kButtonInfo = 32989, kButtonOrigin = 32992, kButtonAttach = 33006;
  // The command a toolbar button stands for; the id itself for others.
  static std::uint32_t TranslateButton(std::uint32_t id);

  // settings, editorSettings, keyMap and services outlive the frame.
  CMesEditFrame(AppSettings& settings, const EditorSettings& editorSettings, const CTediKeyCustomizeList* keyMap,
                const ComposeServices& services, WindowSession& session, QWidget* parent = nullptr);
  ~CMesEditFrame() override;

  CMesEditDoc& Document() { return *m_doc; }
  CMesEditView& View() { return *m_view; }
  QToolBar* ToolBar() const { return m_toolBar; }
  QTimer* AutoSaveTimer() const { return m_autoSave; }
  CSendMailToDoItem* GetToDoItem() const { return m_doc->Item(); }
  // Shows the attached-files button in place of the information button.
  void ShowAttachButton();
  // The autosave timer at the current period.
  void StartAutoSaveTimer();
  // Puts the view into the settings' state (code 37).
  void ApplySettings();
  // Closes without the closing questions (the reservation is being deleted).
  void CloseWithoutAsking();
  // The program ends with nobody to ask: the text is kept in the autosave
  // copy for the next start and the window closes without asking. When the
  // copy cannot be written the window stays and the failure is returned.
  [[nodiscard]] Outcome KeepForNextRun();
  // First show: the remembered placement when MesEditSize asks for it.
  void ShowFirstTime();

  // The editor settings command of the view's menu.
  std::function<void()> onEditorSettings;

  // CTaruvoChildWnd.
  CommandTarget* ViewTarget() override { return m_viewTarget.get(); }
  std::int64_t OnNotification(const Notification& notification) override;
  bool AskBeforeQuit() override;
  // The whole button row and a few lines of text.
  QSize UsableMinimumSize() const override;
  void QuitCancelled() override { m_quitAnswered = false; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void AddDocumentCommands();
  void BuildToolBar();
  void UpdateStatus();
  // Runs a document command that may end the window.
  void RunClosing(bool closes);
  void RememberPlacement();
  // The editor's form mode back into MesEditFormMode for the next window.
  void KeepFormMode();
  // The first placement, on the shown area: the remembered one or a usable size.
  void PlaceFirstTime();

  AppSettings& m_settings;
  std::unique_ptr<CommandTarget> m_viewTarget;
  CMesEditView* m_view = nullptr;
  std::unique_ptr<CMesEditDoc> m_doc;
  QToolBar* m_toolBar = nullptr;
  QAction* m_sixthButton = nullptr;
  QLabel* m_panes[4] = {};
  QWidget* m_statusBar = nullptr;
  QTimer* m_autoSave = nullptr;
  bool m_shown = false;
  bool m_noQuestions = false;
  // The quit's question was answered yes: the close acts on it unasked.
  bool m_quitAnswered = false;
};

}  // namespace taruvo
