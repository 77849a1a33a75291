// The article property sheet.
#include "store/ui/ArticlePropertySheet.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "store/room/ArticlePropertyEdit.h"
#include "store/room/CMailArticleData.h"
#include "store/ui/CArticlePropMark.h"
#include "store/ui/CArticlePropMisc.h"
#include "store/ui/CArticlePropOrder.h"

namespace taruvo {

ArticlePropertySheet::ArticlePropertySheet(CMailArticleData& store, QWidget* parent)
    : QDialog(parent), m_store(store), m_data(ArticlePropertyEdit(store).PresetProperties()), m_tabs(new QTabWidget) {
  setWindowTitle(QStringLiteral("アーティクルのプロパティ"));
  for (const MAILADDATA* record : store.SelectedRecords()) m_selected.push_back(record);
  m_pages = {new CArticlePropMark(m_data.mark), new CArticlePropOrder(m_data.order, store, m_selected),
             new CArticlePropMisc(&store)};
  for (ArticlePropertyPage* page : m_pages) m_tabs->addTab(page, page->Title());
  auto* buttons = new DialogButtonRow(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs);
  layout->addWidget(buttons);
}

ArticlePropertySheet::~ArticlePropertySheet() = default;

bool ArticlePropertySheet::Apply() {
  for (ArticlePropertyPage* page : m_pages) {
    if (!page->OnKillActive()) {
      m_tabs->setCurrentWidget(page);
      return false;
    }
  }
  for (ArticlePropertyPage* page : m_pages) page->OnOK();
  (void)ArticlePropertyEdit(m_store).ApplyProperties(m_data);
  QDialog::accept();
  return true;
}

bool ShowProperties(CMailArticleData& store, QWidget* parent) {
  ArticlePropertySheet sheet(store, parent);
  return sheet.exec() == QDialog::Accepted;
}

}  // namespace taruvo
