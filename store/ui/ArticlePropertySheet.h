// The property sheet of the articles selected in a room: the mark, order and
// cache pages as tabs, with OK applying the first two to the records.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "store/room/ArticleProperties.h"

class QTabWidget;

namespace taruvo {

class ArticlePropertyPage;
class CMailArticleData;

class ArticlePropertySheet : public QDialog {
  Q_OBJECT

 public:
  // store must outlive the sheet; the caller holds it exclusively.
  explicit ArticlePropertySheet(CMailArticleData& store, QWidget* parent = nullptr);
  ~ArticlePropertySheet() override;

  // OK: every page passes its leave check (the first that fails is shown
  // and the sheet stays open), then the pages are applied and the sheet
  // closes. False when a page refused.
  bool Apply();
  // The row's OK.
  void accept() override { (void)Apply(); }
  QTabWidget* Tabs() const { return m_tabs; }

 protected:
  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages wherever the focus is.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CMailArticleData& m_store;
  ArticlePropertySheetData m_data;
  std::vector<const MAILADDATA*> m_selected;
  QTabWidget* m_tabs;
  std::vector<ArticlePropertyPage*> m_pages;
  int m_current = 0;        // the page in front, whose leave check guards a switch
  bool m_returning = false;  // putting a refusing page back in front
};

// Shows the sheet for the store's selected articles and applies it on OK.
// True when it was applied.
bool ShowProperties(CMailArticleData& store, QWidget* parent);

}  // namespace taruvo
