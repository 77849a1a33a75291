// Dialog 470 "エラー": an old index could not be converted because its text
// file exists but cannot be opened. Also the base of dialog 530, which says
// the text file does not exist: both show the index file, the folder and
// the text file in read-only fields.
#pragma once

#include <QDialog>
#include <string>

#include "migrate/OldLogQuestions.h"

class QLineEdit;
class QVBoxLayout;

namespace taruvo {

class CIndexConversionErrorDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 470;
  // The three fields (their resource ids are this program's own).
  static constexpr int kIndexFileId = 4701;
  static constexpr int kLocationId = 4702;
  static constexpr int kTextFileId = 4703;

  explicit CIndexConversionErrorDialog(const IndexConversionPaths& paths, QWidget* parent = nullptr);

 protected:
  // The fields and texts; closeText names the one button.
  CIndexConversionErrorDialog(int dialogId, std::initializer_list<QString> texts, const QString& closeText,
                              const IndexConversionPaths& paths, QWidget* parent);
};

}  // namespace taruvo
