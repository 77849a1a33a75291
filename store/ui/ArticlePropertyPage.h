// What the three article property pages share: a page of a property sheet
// with its page-leave check, and the timestamp group of six date edits.
#pragma once

#include <QWidget>
#include <array>

#include "foundation/ui/ControlNames.h"
#include "store/room/ArticleProperties.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace taruvo {

class ArticlePropertyPage : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
  // The page's title on its tab.
  virtual QString Title() const = 0;
  // Called when the user leaves the page or presses OK: false keeps the page
  // (the offending control has the focus and the user was told why).
  virtual bool OnKillActive() { return true; }
  // OK on the sheet, after every page passed OnKillActive.
  virtual void OnOK() {}

 protected:
  // Shows the check's message and focuses its control; false when it failed.
  bool Accept(const PageCheck& check);
};

// The group of year, month, day, hour, minute and second edits, each named
// by its resource id (kDatePartIds) and labelled 年 月 日 時 分 秒.
class DateEditGroup {
 public:
  DateEditGroup(const QString& title, const DateTexts& texts);
  QGroupBox* Box() const { return m_box; }
  DateTexts Texts() const;
  void SetEnabled(bool enabled);

 private:
  QGroupBox* m_box;
  std::array<QLineEdit*, kDatePartCount> m_edits{};
};

// A check box named by its id; a mixed state makes it a three-state box
// (partly checked), so that it can show and keep "mixed".
QCheckBox* MakeStateBox(const QString& text, int id, int32_t state);
int32_t StateOf(const QCheckBox* box);
// A plain-text label, optionally named by an id.
QLabel* MakeLabel(const QString& text, int id = 0);

}  // namespace taruvo
