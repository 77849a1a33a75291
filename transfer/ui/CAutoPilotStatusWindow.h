// The autopilot status window: the progress, error and past-error panes of
// an access, the state line, the "DUN切断" check box and the "中止" button.
// The access thread reaches it only through its AccessStatus side, whose
// calls post to the user-interface thread in order; everything else runs on
// that thread. Closing the window only hides it.
#pragma once

#include <QWidget>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "transfer/AccessStatus.h"
#include "transfer/StatusPanes.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace taruvo {

class CCyclicTextLog;
class StatusWindowFocus;

class CAutoPilotStatusWindow final : public QWidget, public AccessStatus {
 public:
  static constexpr int kProgressTab = 0;
  static constexpr int kErrorTab = 1;
  static constexpr int kPastErrorTab = 2;

  // errorLog is saved to errorLogPath (ERRORLOG.TXT) after every change.
  CAutoPilotStatusWindow(CCyclicTextLog& errorLog, std::filesystem::path errorLogPath);
  ~CAutoPilotStatusWindow() override;

  // What the window asks of the application.
  std::function<bool()> stopRequested;         // the stop was confirmed
  std::function<bool()> closeWhenDone;         // CloseAPSWindow
  std::function<void()> abort;                 // the "中止" button (the stop command)
  std::function<void(const QString&)> setAccessPane;  // the main frame's access pane
  std::function<std::time_t()> clock;

  // User-interface thread: code 200 (reset for a new access), 220 (refresh
  // after a stop), 240 (dial-up state text), 500 and 501 as sent.
  void Reset();
  void RefreshAfterStop() { UpdateStateText(); }
  void SetDialUpText(std::u16string text);
  void ApplyHangUpCheck(bool check);
  void ApplyDialUpControls(bool show);
  // Shows the window (restored when minimised) and raises it.
  void ShowAndRaise();

  // The access thread's side (any thread): each call is posted.
  void ReportError(std::u16string_view label, std::u16string_view text) override;
  void ReportProgress(std::u16string_view text) override;
  void SetProgress(int kind, int64_t value) override;
  void SetNewMail() override { m_newMail = true; }
  void SetHangUpCheck(bool on) override;
  void SetDialState(bool dialling) override;
  void ShowDialUpControls(bool show) override;
  bool HangUpCheck() const override { return m_hangUp; }
  void AccessEnded() override;

  // What the window shows, for the application and tests.
  bool Running() const { return m_running; }
  bool NewMail() const { return m_newMail; }
  bool ErrorsInAccess() const { return m_errorsInAccess; }
  QString ProgressText() const;
  QString ErrorText() const;
  QString PastErrorText() const;
  QString StateLine() const;
  int CurrentTab() const;
  bool AbortEnabled() const;
  bool HangUpBoxVisible() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnError(const std::u16string& line, const std::u16string& text);
  void OnProgress(const std::u16string& text);
  void OnEnded();
  void UpdateStateText();
  void LoadPastErrors();
  void SaveErrorLog();
  void SelectTab(int tab);
  std::time_t Now() const { return clock ? clock() : std::time(nullptr); }

  CCyclicTextLog& m_errorLog;
  std::filesystem::path m_errorLogPath;
  QTabWidget* m_tabs;
  QPlainTextEdit* m_progressPane;
  QPlainTextEdit* m_errorPane;
  QPlainTextEdit* m_pastErrorPane;
  QLineEdit* m_stateLine;
  QCheckBox* m_hangUpBox;
  QPushButton* m_abortButton;
  StatusWindowFocus* m_focus;  // a child of the window

  std::u16string m_progress;
  ErrorPaneText m_errors;
  bool m_errorsInAccess = false;
  bool m_running = false;
  bool m_dialling = false;
  std::u16string m_dialText;
  int m_kind = 0;
  int64_t m_value = 0;
  bool m_dialUpControlsShown = true;
  std::atomic<bool> m_newMail{false};
  std::atomic<bool> m_hangUp{true};
  // The newest counter, kept until the user-interface thread shows it.
  std::mutex m_pendingLock;
  bool m_pendingPosted = false;
  int m_pendingKind = 0;
  int64_t m_pendingValue = 0;
  // Posted calls may still wait when the window goes: they check this.
  std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace taruvo
