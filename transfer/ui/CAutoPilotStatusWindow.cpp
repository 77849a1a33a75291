// The autopilot status window.
#include "transfer/ui/CAutoPilotStatusWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/settings/CCyclicTextLog.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UiPost.h"
#include "transfer/ui/StatusWindowFocus.h"

namespace taruvo {

namespace {

// Shows the progress and errors of the current access beside the errors kept from earlier ones.
// Reset opens a run with a boundary line, OnProgress and OnError extend it, and OnEnded closes it
// and decides whether the window comes up or hides. Text is held twice, in m_progress or m_errors
// with CR LF and in the read-only panes with LF, so each change must reach both. The state line is
// computed anew by UpdateStateText from the run flags, the dial-up text and the newest counter, so
// whatever changes one of these calls it afterwards.
QPlainTextEdit* MakeStatusPane(QWidget* parent) {
  auto* pane = new QPlainTextEdit(parent);
  pane->setReadOnly(true);
  pane->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  return pane;
}

// Appends without resetting the whole document. textCursor() returns a copy, so the insertion
// alone would leave the pane's own caret behind; setting the cursor back moves it to the end and
// lets ensureCursorVisible scroll there. A selection the user had made is lost by this.
void AppendToStatusPane(QPlainTextEdit* pane, std::u16string_view text) {
  // The panes hold CR LF lines; the control wants LF only.
  std::u16string shown(text);
  std::erase(shown, u'\r');
  QTextCursor cursor = pane->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(ToQString(shown));
  pane->setTextCursor(cursor);
  pane->ensureCursorVisible();
}

// Replaces everything, for when the stored text is no longer the shown text plus an addition.
void SetStatusPaneText(QPlainTextEdit* pane, std::u16string_view text) {
  std::u16string shown(text);
  std::erase(shown, u'\r');
  pane->setPlainText(ToQString(shown));
  pane->moveCursor(QTextCursor::End);
  pane->ensureCursorVisible();
}

}  // namespace

// Builds the idle window: the state line and the button are disabled and the check box is hidden
// until Reset starts an access.
CAutoPilotStatusWindow::CAutoPilotStatusWindow(CCyclicTextLog& errorLog, std::filesystem::path errorLogPath)
    : QWidget(nullptr, Qt::Window), m_errorLog(errorLog), m_errorLogPath(std::move(errorLogPath)) {
  setWindowTitle(QStringLiteral("オートパイロットステータス"));
  setObjectName(QStringLiteral("AutoPilotStatusWindow"));
  // Without a recorded placement the window opens at the screen's top left
  // corner, 400 by 400, where the window manager would otherwise put it
  // where it likes (past the bottom of a small screen).
  move(0, 0);
  resize(400, 400);
  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName(QStringLiteral("100"));
  m_progressPane = MakeStatusPane(m_tabs);
  m_errorPane = MakeStatusPane(m_tabs);
  m_pastErrorPane = MakeStatusPane(m_tabs);
  // The order of the addTab calls gives the indexes 0, 1 and 2 that kProgressTab, kErrorTab and
  // kPastErrorTab name; change them together.
  m_tabs->addTab(m_progressPane, QStringLiteral("実行状況"));
  m_tabs->addTab(m_errorPane, QStringLiteral("エラー"));
  m_tabs->addTab(m_pastErrorPane, QStringLiteral("過去のエラー"));
  m_stateLine = new QLineEdit(this);
  m_stateLine->setReadOnly(true);
  m_stateLine->setEnabled(false);
  m_hangUpBox = new QCheckBox(QStringLiteral("DUN切断"), this);
  m_hangUpBox->setObjectName(QStringLiteral("105"));
  m_hangUpBox->setLayoutDirection(Qt::RightToLeft);
  // Matches the initial true of m_hangUp. It runs before toggled is connected, so nothing else
  // would bring the two into line.
  m_hangUpBox->setChecked(true);
  m_hangUpBox->setEnabled(false);
  m_hangUpBox->hide();
  m_abortButton = new QPushButton(QStringLiteral("中止"), this);
  m_abortButton->setObjectName(QStringLiteral("32778"));
  m_abortButton->setEnabled(false);
  auto* row = new QHBoxLayout;
  row->addWidget(m_stateLine, 1);
  row->addWidget(m_hangUpBox);
  row->addWidget(m_abortButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs, 1);
  layout->addLayout(row);
  connect(m_hangUpBox, &QCheckBox::toggled, this, [this](bool on) { m_hangUp = on; });
  // The callback is looked up at the click, so it may be set after construction; an empty one
  // makes the click do nothing.
  connect(m_abortButton, &QPushButton::clicked, this, [this] {
    if (abort) abort();
  });
  // The list order is the order in which Tab walks the controls. This must exist before the
  // SelectTab call below, which goes through it.
  m_focus = new StatusWindowFocus(*this, *m_tabs,
                                  {m_tabs->tabBar(), m_progressPane, m_errorPane, m_pastErrorPane, m_stateLine,
                                   m_hangUpBox, m_abortButton});
  LoadPastErrors();
  SelectTab(kProgressTab);
}

// Posted tasks hold their own share of the flag, so they can still read it after the window is
// gone and then leave its members alone. That check is enough only if the window is destroyed on
// the user-interface thread, where the tasks run too and none can be halfway through.
CAutoPilotStatusWindow::~CAutoPilotStatusWindow() { *m_alive = false; }

void CAutoPilotStatusWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
}

void CAutoPilotStatusWindow::ShowAndRaise() {
  // showNormal() is kept for the minimised case because it would also undo a maximised window;
  // show() leaves that state as it is.
  if (isMinimized()) showNormal();
  else show();
  raise();
  activateWindow();
}

void CAutoPilotStatusWindow::SelectTab(int tab) { m_focus->SelectTabAndFocusPane(tab); }

void CAutoPilotStatusWindow::LoadPastErrors() { SetStatusPaneText(m_pastErrorPane, m_errorLog.GetText()); }

void CAutoPilotStatusWindow::SaveErrorLog() {
  // A log that cannot be written now is written whole at the next save.
  (void)m_errorLog.Save(m_errorLogPath);
}

// Starts a new access. The past errors are loaded before this access's start line goes into the
// log, so that pane ends with the accesses before this one, while the error pane begins with the
// new start line.
void CAutoPilotStatusWindow::Reset() {
  LoadPastErrors();
  const std::u16string start = AccessBoundaryLine(true, Now());
  m_progress.clear();
  m_errors.Reset(start);
  m_errorsInAccess = false;
  m_kind = 0;
  m_value = 0;
  m_dialling = false;
  m_newMail = false;
  {
    // The access thread writes this pair too. m_pendingPosted is left alone: if a task is still
    // waiting, it will read whatever the pair holds when it runs.
    std::lock_guard guard(m_pendingLock);
    m_pendingKind = 0;
    m_pendingValue = 0;
  }
  m_running = true;
  AppendProgressText(m_progress, start);
  SetStatusPaneText(m_progressPane, m_progress);
  SetStatusPaneText(m_errorPane, m_errors.Text());
  m_errorLog.AddLine(u"");
  // The last two units, the CR LF of the boundary line, are cut off before the line goes to the
  // log; the panes get it whole.
  m_errorLog.AddText(start.substr(0, start.size() - 2));
  SaveErrorLog();
  SelectTab(kProgressTab);
  m_abortButton->setEnabled(true);
  m_stateLine->setEnabled(true);
  m_hangUpBox->setEnabled(m_dialUpControlsShown);
  m_hangUpBox->setVisible(m_dialUpControlsShown);
  UpdateStateText();
}

void CAutoPilotStatusWindow::SetDialUpText(std::u16string text) {
  m_dialText = std::move(text);
  UpdateStateText();
}

// setChecked emits toggled only when the state changes, so m_hangUp is set here as well and does
// not depend on the signal.
void CAutoPilotStatusWindow::ApplyHangUpCheck(bool check) {
  m_hangUp = check;
  m_hangUpBox->setChecked(check);
}

// The wish is remembered even between accesses. With no access running the box stays hidden, and
// the next Reset applies the remembered value.
void CAutoPilotStatusWindow::ApplyDialUpControls(bool show) {
  m_dialUpControlsShown = show;
  m_hangUpBox->setEnabled(show && m_running);
  m_hangUpBox->setVisible(show && m_running);
}

// Both callbacks may be unset: without stopRequested the access counts as not stopping, and
// without setAccessPane only the window's own line changes.
void CAutoPilotStatusWindow::UpdateStateText() {
  const bool stopping = stopRequested && stopRequested();
  const AccessStateTexts texts = AccessStateText(m_running, stopping, m_dialling, m_dialText, m_kind, m_value);
  m_stateLine->setText(ToQString(texts.line));
  if (setAccessPane) setAccessPane(ToQString(texts.pane));
}

// The access thread's side: every call goes to the user-interface thread
// as a posted task, in the order of the calls.

void CAutoPilotStatusWindow::ReportError(std::u16string_view label, std::u16string_view text) {
  // The time is taken here, at the call, so the line carries the moment of the error and not that
  // of its display. The views are copied into strings because the caller's text may be gone when
  // the task runs.
  std::u16string line = AccessErrorLine(Now(), label, text);
  std::u16string progress(text);
  (void)PostToUi([this, alive = m_alive, line = std::move(line), progress = std::move(progress)] {
    if (*alive) OnError(line, progress);
  });
}

void CAutoPilotStatusWindow::ReportProgress(std::u16string_view text) {
  (void)PostToUi([this, alive = m_alive, text = std::u16string(text)] {
    if (*alive) OnProgress(text);
  });
}

// Merges a burst of counters into one task. If 10, 20 and 30 arrive before the user-interface
// thread gets to run, the first call posts, the other two only overwrite the pair, and the task
// shows 30.
void CAutoPilotStatusWindow::SetProgress(int kind, int64_t value) {
  std::lock_guard guard(m_pendingLock);
  m_pendingKind = kind;
  m_pendingValue = value;
  if (m_pendingPosted) return;  // the newest value is shown by the task already waiting
  // Posting happens under the lock, so the task cannot clear the flag before it is set here;
  // PostToUi must therefore not run the task inside the call. A false result leaves the flag
  // clear, and the next call posts again.
  m_pendingPosted = PostToUi([this, alive = m_alive] {
    if (!*alive) return;
    {
      std::lock_guard taken(m_pendingLock);
      m_pendingPosted = false;
      m_kind = m_pendingKind;
      m_value = m_pendingValue;
    }
    // Runs after the lock is released, so the access thread does not wait while the texts are
    // built and the callbacks run.
    UpdateStateText();
  });
}

void CAutoPilotStatusWindow::SetHangUpCheck(bool on) {
  // Set at once, so HangUpCheck() gives the new value to the access thread without waiting for the
  // box to follow.
  m_hangUp = on;
  (void)PostToUi([this, alive = m_alive, on] {
    if (*alive) ApplyHangUpCheck(on);
  });
}

void CAutoPilotStatusWindow::SetDialState(bool dialling) {
  (void)PostToUi([this, alive = m_alive, dialling] {
    if (!*alive) return;
    m_dialling = dialling;
    UpdateStateText();
  });
}

void CAutoPilotStatusWindow::ShowDialUpControls(bool show) {
  (void)PostToUi([this, alive = m_alive, show] {
    if (*alive) ApplyDialUpControls(show);
  });
}

void CAutoPilotStatusWindow::AccessEnded() {
  (void)PostToUi([this, alive = m_alive] {
    if (*alive) OnEnded();
  });
}

// Takes the dated line for the error pane and the log, and the bare text for the progress pane.
void CAutoPilotStatusWindow::OnError(const std::u16string& line, const std::u16string& text) {
  const bool wasFull = m_errors.Full();
  const size_t before = m_errors.Text().size();
  m_errors.Append(line);
  // Shows just what Append added, from the old length on. This relies on Append leaving the
  // earlier text in place; a text that was already full gets nothing more in the pane.
  if (!wasFull) AppendToStatusPane(m_errorPane, std::u16string_view(m_errors.Text()).substr(before));
  m_errorsInAccess = true;
  m_errorLog.AddText(line);  // its lines, whether or not the text ends one
  SaveErrorLog();
  OnProgress(text);
}

void CAutoPilotStatusWindow::OnProgress(const std::u16string& text) {
  const size_t before = m_progress.size();
  AppendProgressText(m_progress, text);
  // Equal sizes mean nothing was trimmed: from 1000 units, a text of 20 that leaves 1020 can
  // simply be appended. Any other size means the start was cut, and the pane has to be filled
  // again.
  if (m_progress.size() == before + text.size()) {
    AppendToStatusPane(m_progressPane, text);
  } else {
    SetStatusPaneText(m_progressPane, m_progress);  // trimmed at the start
  }
}

// Writes the end line to both panes and the log, then picks the window's fate. An access with
// errors brings the window up on the error tab, whatever closeWhenDone says; one without errors
// hides it if closeWhenDone is unset or returns true.
void CAutoPilotStatusWindow::OnEnded() {
  const std::u16string end = AccessBoundaryLine(false, Now());
  m_errors.AppendLine(end);
  AppendToStatusPane(m_errorPane, end);
  OnProgress(end);
  m_errorLog.AddText(end.substr(0, end.size() - 2));
  SaveErrorLog();
  if (m_errorsInAccess) {
    SelectTab(kErrorTab);
    ShowAndRaise();
  } else if (!closeWhenDone || closeWhenDone()) {
    hide();
  }
  // The run flags are cleared before UpdateStateText, which would otherwise still describe a
  // running access.
  m_running = false;
  m_dialling = false;
  UpdateStateText();
  m_abortButton->setEnabled(false);
  m_stateLine->setEnabled(false);
  m_hangUpBox->setEnabled(false);
  m_hangUpBox->hide();
}

QString CAutoPilotStatusWindow::ProgressText() const { return m_progressPane->toPlainText(); }
QString CAutoPilotStatusWindow::ErrorText() const { return m_errorPane->toPlainText(); }
QString CAutoPilotStatusWindow::PastErrorText() const { return m_pastErrorPane->toPlainText(); }
QString CAutoPilotStatusWindow::StateLine() const { return m_stateLine->text(); }
int CAutoPilotStatusWindow::CurrentTab() const { return m_tabs->currentIndex(); }
bool CAutoPilotStatusWindow::AbortEnabled() const { return m_abortButton->isEnabled(); }
// isHidden() looks at the box's own setting; isVisible() would also be false whenever the window
// itself is hidden.
bool CAutoPilotStatusWindow::HangUpBoxVisible() const { return !m_hangUpBox->isHidden(); }

}  // namespace taruvo
