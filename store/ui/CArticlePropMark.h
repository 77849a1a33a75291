// The "マーク" page of the article properties (dialog 442): the marks of
// the selected articles as (three-state) check boxes, whether they are new,
// and their receive time.
#pragma once

#include "store/ui/ArticlePropertyPage.h"

class QCheckBox;
class QLineEdit;

namespace taruvo {

class CArticlePropMark : public ArticlePropertyPage {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 442;
  static constexpr int kCheckId = 1436, kSpadeId = 1404, kHeartId = 1405, kClubId = 1406, kDiamondId = 1407;
  static constexpr int kNewId = 1245, kDeletePlannedId = 1441, kUnreadId = 1435, kMakeNotNewId = 1559;

  // data must outlive the page; the page writes the controls back into it
  // when it is left (OnKillActive).
  explicit CArticlePropMark(ArticleMarkPageData& data, QWidget* parent = nullptr);

  QString Title() const override { return QStringLiteral("マーク"); }
  bool OnKillActive() override;

 private:
  void ReadControls();
  void OnMakeNotNewClicked();

  ArticleMarkPageData& m_data;
  QCheckBox* m_check;
  QCheckBox* m_spade;
  QCheckBox* m_heart;
  QCheckBox* m_club;
  QCheckBox* m_diamond;
  QCheckBox* m_deletePlanned;
  QCheckBox* m_unread;
  QCheckBox* m_makeNotNew;
  DateEditGroup m_dates;
};

}  // namespace taruvo
