// A wizard whose pages can be switched off: Back and Next skip the pages
// that are off, a page checks its input before Next and Finish, and a page
// about to be left (by Back, Next or Finish) may keep itself in front.
#pragma once

#include <QDialog>
#include <QWidget>
#include <vector>

#include "ui/bars/WizardPageOrder.h"

class QPushButton;
class QStackedWidget;

namespace taruvo {

class CXWizardSheet;

class CXWizardPage : public QWidget {
 public:
  explicit CXWizardPage(int pageId, QWidget* parent = nullptr) : QWidget(parent), m_pageId(pageId) {}

  int PageId() const { return m_pageId; }
  CXWizardSheet* Sheet() const { return m_sheet; }
  // Switches the page on or off in its sheet.
  void SetPageEnabled(bool enabled);
  bool IsPageEnabled() const;

  // Checks the page's input before Next and Finish; false stays on the page.
  virtual bool Validate() { return true; }
  // The page is about to be left, by Back as well as by Next and Finish
  // (after Validate); false (the reason told) stays on the page.
  virtual bool OnKillActive() { return true; }
  // The page has become the shown one.
  virtual void OnSetActive() {}
  // Whether Next (or Finish) is offered now; a page whose answer changes
  // calls its sheet's UpdateButtons.
  virtual bool CanGoOn() const { return true; }

 private:
  friend class CXWizardSheet;
  int m_pageId;
  CXWizardSheet* m_sheet = nullptr;
  bool m_enabledBeforeSheet = true;
};

class CXWizardSheet : public QDialog {
 public:
  // Button names, by their resource ids.
  static constexpr int kBackId = 12323;
  static constexpr int kNextId = 12324;
  static constexpr int kFinishId = 12325;
  static constexpr int kCancelId = 2;

  explicit CXWizardSheet(QWidget* parent = nullptr);

  // A sheet without a caption of its own: its title is the shown page's
  // (its windowTitle) from now on.
  void TitleByPages();
  // Adds a page (enabled) at the end; the sheet owns it.
  void AddPage(CXWizardPage* page);
  WizardPageOrder& Order() { return m_order; }
  const WizardPageOrder& Order() const { return m_order; }
  std::optional<int> FindNextEnabled(int pageId) const { return m_order.FindNextEnabled(pageId); }
  std::optional<int> FindPrevEnabled(int pageId) const { return m_order.FindPrevEnabled(pageId); }

  // The page shown (null before the first page is added).
  CXWizardPage* CurrentPage() const;
  void SetActivePage(int pageId);

  // What the three buttons do; the buttons call them.
  void Back();
  void Next();
  void Finish();

  // Brings the buttons up to date with the page order (after a page is
  // switched on or off).
  void UpdateButtons();

 private:
  CXWizardPage* PageById(int pageId) const;

  WizardPageOrder m_order;
  std::vector<CXWizardPage*> m_pages;
  QStackedWidget* m_stack;
  QPushButton* m_back;
  QPushButton* m_next;
  QPushButton* m_finish;
  QPushButton* m_cancel;
  bool m_titleByPages = false;
};

}  // namespace taruvo
