// The mail-window sheet's title-line page ("タイトル行"): which items the
// title line shows, in which order and how wide, edited in the working
// copy at once.
#pragma once

#include <vector>

#include "options/sheet/PropertySheet.h"

class QLineEdit;
class QListWidget;

namespace taruvo {

class CTBrowserCustomizeData;

class CTBCTitleDialog : public PropertyPage {
  Q_OBJECT

 public:
  // Cleans the copy's items (codes of 6 or more and repeats leave).
  explicit CTBCTitleDialog(CTBrowserCustomizeData& data);

  void OnInitDialog() override;
  // No item shown: asks whether that is meant; No keeps the page.
  bool OnKillActive() override;

  void Insert();
  void Delete();
  void Move(bool up);

 private:
  QString ShownLine(uint32_t code) const;
  int32_t WidthOf(uint32_t code) const;  // the item's width as "%d" shows it
  void FillShown(int select);
  void FillAvailable(int selectCode);
  void UpdateButtons();
  void WidthEdited(const QString& text);

  CTBrowserCustomizeData& m_data;
  QListWidget* m_shown = nullptr;
  QListWidget* m_available = nullptr;
  QLineEdit* m_width = nullptr;
  std::vector<uint32_t> m_availableCodes;
  bool m_filling = false;
};

}  // namespace taruvo
