// The "順序" page of the article properties (dialog 159): the time that
// orders the articles, their ordinal, and the thread parent (found by
// reference, or given by its number).
#pragma once

#include <vector>

#include "store/ui/ArticlePropertyPage.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace taruvo {

class CArticlePropOrder : public ArticlePropertyPage {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 159;
  static constexpr int kOrdinalId = 1227, kArticleNumberId = 1288, kAutoParentId = 1289, kGivenParentId = 1290;
  static constexpr int kParentId = 1223, kParentNoteId = 1291, kNoThreadsNoteId = 1299;
  static constexpr int kArticleNumberLabelId = 1297, kParentGroupId = 1298;

  // data, store and the selected records must outlive the page; the page
  // writes the controls back into data when it is left, the radio states on OK.
  CArticlePropOrder(ArticleOrderPageData& data, CTArticleData& store, std::vector<const MAILADDATA*> selected,
                    QWidget* parent = nullptr);

  QString Title() const override { return QStringLiteral("順序"); }
  bool OnKillActive() override;
  void OnOK() override;

 private:
  void ReadControls();
  void UpdateParentControls();

  ArticleOrderPageData& m_data;
  CTArticleData& m_store;
  std::vector<const MAILADDATA*> m_selected;
  DateEditGroup m_dates;
  QLineEdit* m_ordinal;
  QRadioButton* m_auto;
  QRadioButton* m_given;
  QLineEdit* m_parent;
  QLabel* m_parentNote;
};

}  // namespace taruvo
