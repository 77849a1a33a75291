// Dialog 140: asks whether to stop the running access, safely (at its next
// stopping point) or by force (the live connection aborted at once).
#pragma once

#include <QDialog>

namespace taruvo {

class CStopAutoPilotDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 140;
  // Object names of the buttons, for scripts and tests.
  static constexpr const char* kSafeButton = "1";
  static constexpr const char* kForceButton = "1078";
  static constexpr const char* kCancelButton = "2";

  explicit CStopAutoPilotDialog(QWidget* parent = nullptr);

  // Set when the dialog ended with "強制的に中止".
  bool Force() const { return m_force; }

 private:
  bool m_force = false;
};

// What the user chose in the stop dialog.
enum class StopChoice { kCancel, kSafely, kByForce };

// Runs the dialog modally over parent and says what was chosen.
StopChoice AskStopAutoPilot(QWidget* parent);

}  // namespace taruvo
