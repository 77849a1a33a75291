// Dialog 158 "予約項目詳細情報": three facts of a send reservation the to-do
// page does not show: its draft's path, its reference header lines and when
// it was sent.
#pragma once

#include <QDialog>

#include "compose/todo/ToDoOrder.h"

namespace taruvo {

class CToDoPropDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 158;
  static constexpr const char* kPathName = "draftPath";
  static constexpr const char* kReferencesName = "referenceLines";
  static constexpr const char* kSentName = "sentTime";

  explicit CToDoPropDialog(const ToDoDetails& details, QWidget* parent = nullptr);
};

}  // namespace taruvo
