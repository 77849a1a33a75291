// The dialog that sets up the selection of marked articles: which mark,
// the condition (from all, OR, AND) and whether the articles without the
// mark are chosen. Plain data exchange of the three fields.
#pragma once

#include <QDialog>
#include <vector>

#include "ui/articles/ArticleCommandHost.h"

class QButtonGroup;
class QCheckBox;

namespace taruvo {

class CSelectMarkedArticleDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 251;
  static constexpr int kHelpId = 57670;
  static constexpr int kNotMarkedId = 749;
  // The mark buttons in the order of SelectMarkedChoice::mark, and the
  // condition buttons in the order of SelectMarkedChoice::condition.
  static constexpr int kMarkIds[] = {568, 804, 806, 807, 1561, 1562, 1563, 1564, 808, 812};
  static constexpr int kConditionIds[] = {1565, 1566, 1567};

  explicit CSelectMarkedArticleDialog(QWidget* parent = nullptr);

  // Puts the fields into the controls (before showing) and reads them back.
  void SetChoice(const SelectMarkedChoice& choice);
  SelectMarkedChoice Choice() const;

 signals:
  void helpRequested();

 private:
  QCheckBox* m_notMarked;
  QButtonGroup* m_marks;
  QButtonGroup* m_conditions;
};

}  // namespace taruvo
