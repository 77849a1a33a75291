// Dialog 493 "警告": the warning shown before attached files are opened,
// with the box that turns it off for the future.
#pragma once

#include <QDialog>

class QCheckBox;

namespace taruvo {

class CFileOpenWarningDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 493;
  static constexpr int kDontShowId = 1000;

  explicit CFileOpenWarningDialog(QWidget* parent = nullptr);
  // "今後このメッセージを表示しない" is ticked.
  bool DontShowAgain() const;

 private:
  QCheckBox* m_dontShow;
};

}  // namespace taruvo
