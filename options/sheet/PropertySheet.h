// A modal settings sheet of pages without an Apply button. Every page builds
// its controls as the sheet opens, so that the sheet is as large as its
// largest page; leaving a page (for another page or by OK) asks it first,
// and a page that refuses stays in front: the pages sit in a stack that
// changes only once the page in front let go, under a tab bar that is
// turned back on a refusal. OK hands every page that was shown its OnOK;
// pages never shown get none.
#pragma once

#include <QDialog>
#include <QWidget>
#include <string>
#include <vector>

#include "editor/EditorSettingsPages.h"

class QCheckBox;
class QLineEdit;
class QStackedWidget;
class QTabBar;

namespace taruvo {


class PropertyPage : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
  // The first time the page is shown: its controls are made and filled.
  virtual void OnInitDialog() {}
  // Before the page is left: reads and checks its controls; false (the
  // reason shown, the control focused) keeps the page.
  virtual bool OnKillActive() { return true; }
  // The sheet was confirmed: the page's values go back into the working copy.
  virtual void OnOK() {}

  bool Initialised() const { return m_initialised; }
  void EnsureInitialised();
  // Whether the page has been in front of its sheet: only such a page
  // takes part in OK.
  bool WasShown() const { return m_shown; }

 protected:
  // The control with objectName name, or null.
  template <class Control>
  Control* Find(const QString& name) const {
    return findChild<Control*>(name);
  }
  // A whole number (leading and trailing blanks allowed) in low..high;
  // otherwise the integer message (text that is no number) or the range
  // message (a number outside) is shown, the edit focused, and false.
  bool ReadRangedNumber(const QString& edit, int32_t low, int32_t high, int32_t& value);
  // Any whole number; otherwise the integer message, the edit focused, and false.
  bool ReadInteger(const QString& edit, int32_t& value);
  // The focus moves on when its control was disabled under it.
  void MoveFocusFromDisabled();
  // Shows a refusal and focuses the named control.
  void Refuse(std::u16string_view message, const QString& control);

 private:
  friend class PropertySheet;
  bool m_initialised = false;
  bool m_shown = false;
};

// Makes a control with its objectName.
template <class Control, class... Args>
Control* MakeNamed(const QString& name, Args&&... args) {
  auto* control = new Control(std::forward<Args>(args)...);
  control->setObjectName(name);
  return control;
}

class PropertySheet : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kTabsName = "pages";

  explicit PropertySheet(const QString& caption, QWidget* parent = nullptr);

  void AddPage(PropertyPage* page, const QString& caption);
  // The page in front; before exec(), the page the sheet opens on.
  void SetActivePage(int index);
  int ActivePage() const { return m_current; }
  PropertyPage* Page(int index) const { return m_pages[static_cast<size_t>(index)]; }
  int PageCount() const { return static_cast<int>(m_pages.size()); }
  bool Shown(int index) const { return m_pages[static_cast<size_t>(index)]->WasShown(); }
  // The page tabs; choosing one asks the page in front first.
  QTabBar& Tabs() const { return *m_tabs; }

 public slots:
  // The page in front must let go; then every shown page gets OnOK.
  void accept() override;
  // Shown the first time without a size of its own, the sheet opens at the
  // whole size of its largest page as far as the screen has room.
  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* event) override;
  // Ctrl+Tab and Ctrl+Shift+Tab go to the next and the previous page.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void PageChosen(int index);
  // The page comes in front: built if it was not, and marked as shown.
  void Front(int index);

  QTabBar* m_tabs;
  QStackedWidget* m_stack;
  std::vector<PropertyPage*> m_pages;
  int m_current = 0;
  bool m_returning = false;
};

}  // namespace taruvo
