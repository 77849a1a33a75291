// The window that reports the end of a string search: the expression, the
// articles searched and found (or left, for an exclude search), and the
// damaged cache entries met on the way.
#pragma once

#include <QDialog>
#include <string>

#include "sort/stringsearch/StringSearchRequest.h"

namespace taruvo {

class CTFoundDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 430;
  static constexpr int kMessageId = 1343;
  static constexpr int kFailuresId = 1344;

  CTFoundDialog(const StringSearchResult& result, const std::u16string& expressionText, bool exclude,
                QWidget* parent = nullptr);
};

}  // namespace taruvo
