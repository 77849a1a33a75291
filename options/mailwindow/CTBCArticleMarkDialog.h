// The mail-window sheet's marks page ("アーティクルマーク"): the mark
// columns of the title tree in order, edited in the working copy at once.
#pragma once

#include "options/sheet/PropertySheet.h"

class QListWidget;

namespace taruvo {

class CTBrowserCustomizeData;

class CTBCArticleMarkDialog : public PropertyPage {
  Q_OBJECT

 public:
  explicit CTBCArticleMarkDialog(CTBrowserCustomizeData& data);

  void OnInitDialog() override;
  // Puts code at the selected line, or at the end when the last line (or
  // nothing) is selected; nothing when the code is shown already.
  void Insert(uint32_t code);
  void Delete();
  void DeleteAll();
  void Default();

 private:
  void FillList();
  void UpdateButtons();

  CTBrowserCustomizeData& m_data;
  QListWidget* m_list = nullptr;
};

}  // namespace taruvo
