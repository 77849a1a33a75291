// Dialog 178: the advice to use the recommended settings of the online
// service Quorra's mail hosts. "する" ends it with Yes, "しない" with No;
// "ページを開く" shows the page that explains the settings and leaves the
// dialog open. It has no other way out (no close button, Escape ignored).
#pragma once

#include <QDialog>

#include "transfer/accounts/AccountPageChecks.h"

namespace taruvo {

class CAtQuorraSMTPDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 178;
  static constexpr const char* kYesName = "adviceYes";
  static constexpr const char* kNoName = "adviceNo";
  static constexpr const char* kOpenPageName = "adviceOpenPage";
  static constexpr const char* kPageName = "advicePage";
  // The results: Yes and No.
  static constexpr int kYes = 6;
  static constexpr int kNo = 7;

  explicit CAtQuorraSMTPDialog(QWidget* parent = nullptr);

 public slots:
  // Escape and the window's close do not end it.
  void reject() override {}
};

// Asks through the dialog over `parent`.
class QuorraAdviceDialogAsker final : public QuorraAdviceAsker {
 public:
  explicit QuorraAdviceDialogAsker(QWidget* parent) : m_parent(parent) {}
  bool AskToTakeAdvice() override;

 private:
  QWidget* m_parent;
};

}  // namespace taruvo
