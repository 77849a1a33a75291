// "引用行の開始文字": the texts that start a quoted line, one a line; OK
// replaces the list with the lines written, empty ones dropped, blanks
// kept.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace taruvo {

class CIncludeIndicatorDialog : public QDialog {
  Q_OBJECT

 public:
  // indicators outlives the dialog and changes only on OK.
  CIncludeIndicatorDialog(std::vector<std::u16string>& indicators, QWidget* parent = nullptr);
  void accept() override;

 private:
  std::vector<std::u16string>& m_indicators;
  QPlainTextEdit* m_edit;
};

}  // namespace taruvo
