// Dialog 153, modeless: the progress of one predecessor mailbox's import,
// with its counters. It stays open after the import until the user closes
// it; at most eight are open at a time (a ninth closes the oldest). While
// it imports, the main window is disabled.
#pragma once

#include <QDialog>
#include <QPointer>
#include <vector>

#include "migrate/OldMailBoxImport.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace taruvo {

class CLogMigStateDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 153;
  static constexpr int kMaxOpen = 8;
  // Controls (their resource ids are this program's own).
  static constexpr int kSourceId = 1531;
  static constexpr int kTargetId = 1532;
  static constexpr int kCounterIds[8] = {1533, 1534, 1535, 1536, 1537, 1538, 1539, 1540};
  static constexpr int kProgressId = 1541;
  static constexpr int kMessageId = 1542;
  static constexpr int kNoticeId = 1543;
  static constexpr int kCloseId = 1544;

  // Shows itself, placed below and right of the one before; disables
  // mainWindow (when given) until Complete.
  CLogMigStateDialog(const OldMailBoxImportCounts& counts, QWidget* mainWindow);
  ~CLogMigStateDialog() override;

  void Refresh(const OldMailBoxImportCounts& counts);
  // The completed state: "取り込みが終了しました。", Close enabled, the
  // main window given back.
  void Complete(const OldMailBoxImportCounts& counts);
  bool Completed() const { return m_completed; }

  // The open dialogs, oldest first.
  static const std::vector<CLogMigStateDialog*>& OpenDialogs();
  // Destroys every open dialog (at the program's end).
  static void DestroyAll();
  // Starts the placement again from the work area's corner (for tests).
  static void ResetPlacement();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Place();
  void GiveBackMainWindow();

  QLineEdit* m_source = nullptr;
  QLineEdit* m_target = nullptr;
  QLineEdit* m_counters[8] = {};
  QProgressBar* m_progress = nullptr;
  QLabel* m_message = nullptr;
  QPushButton* m_close = nullptr;
  QWidget* m_mainWindow = nullptr;
  bool m_completed = false;
};

// The import's progress side over these dialogs: one dialog per mailbox.
class LogMigStateProgress final : public OldMailBoxImportProgress {
 public:
  explicit LogMigStateProgress(QWidget* mainWindow) : m_mainWindow(mainWindow) {}
  void Open(const OldMailBoxImportCounts& counts) override;
  void Refresh(const OldMailBoxImportCounts& counts) override;
  void Complete(const OldMailBoxImportCounts& counts) override;

 private:
  QWidget* m_mainWindow;
  QPointer<CLogMigStateDialog> m_dialog;
};

}  // namespace taruvo
