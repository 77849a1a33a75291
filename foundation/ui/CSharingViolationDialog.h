// The "file in use" dialog: names the file (or the two files of a rename),
// explains that another program holds it, and offers to retry or to force on.
// Retry is the default: Enter, Escape and the close box all retry.
#pragma once

#include <QDialog>
#include <string_view>

class QLabel;

namespace taruvo {

class CSharingViolationDialog : public QDialog {
 public:
  // Resource ids, kept as the objectName of the dialog and its controls.
  static constexpr int kDialogId = 506;
  static constexpr int kFirstTextId = 1680;
  static constexpr int kSecondTextId = 1681;
  static constexpr int kRetryId = 2;   // the cancel button's id: Escape retries
  static constexpr int kGiveUpId = 1;  // the OK button's id

  CSharingViolationDialog(std::u16string_view first, std::u16string_view second, QWidget* parent = nullptr);

  // True when the dialog's result means retry (everything but the force button).
  static bool IsRetry(int result) { return result != QDialog::Accepted; }
};

// Shows the dialog modally; true means retry. On an access thread, or on any
// thread but the user-interface thread, nothing is shown and the answer is no.
bool PromptSharingViolationDialog(std::u16string_view first, std::u16string_view second);

}  // namespace taruvo
