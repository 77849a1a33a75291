// The question about an existing output file of some content (dialog 258):
// append to it, overwrite it, or cancel the output.
#pragma once

#include <QDialog>

namespace taruvo {

class COverrideConfirmDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kAppend = 796;
  static constexpr int kOverwrite = 797;
  static constexpr int kCancel = 2;

  explicit COverrideConfirmDialog(QWidget* parent = nullptr);
  // Shows the dialog modally; kAppend, kOverwrite or kCancel.
  int Ask();
};

}  // namespace taruvo
