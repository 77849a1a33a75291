// Dialog 530 "エラー": an old index could not be converted because its
// text file does not exist.
#pragma once

#include "migrate/ui/CIndexConversionErrorDialog.h"

namespace taruvo {

class CIndexConversionError2Dialog : public CIndexConversionErrorDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 530;

  explicit CIndexConversionError2Dialog(const IndexConversionPaths& paths, QWidget* parent = nullptr);
};

}  // namespace taruvo
