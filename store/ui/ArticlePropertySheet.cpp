// The article property sheet.
#include "store/ui/ArticlePropertySheet.h"

#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/TabPageKeys.h"
#include "store/room/ArticlePropertyEdit.h"
#include "store/room/CMailArticleData.h"
#include "store/ui/CArticlePropMark.h"
#include "store/ui/CArticlePropMisc.h"
#include "store/ui/CArticlePropOrder.h"

namespace taruvo {

// The pages keep references into m_data, so the preset values have to be in place before the pages
// are made, and m_data must stay put while they live.
ArticlePropertySheet::ArticlePropertySheet(CMailArticleData& store, QWidget* parent)
    : QDialog(parent), m_store(store), m_data(ArticlePropertyEdit(store).PresetProperties()), m_tabs(new QTabWidget) {
  setWindowTitle(QStringLiteral("アーティクルのプロパティ"));
  for (const MAILADDATA* record : store.SelectedRecords()) m_selected.push_back(record);
  m_pages = {new CArticlePropMark(m_data.mark), new CArticlePropOrder(m_data.order, store, m_selected),
             new CArticlePropMisc(&store)};
  // Adding the first tab makes index 0 current, which matches the initial m_current. The handler
  // is connected only afterwards, so filling the tabs runs no leave check.
  for (ArticlePropertyPage* page : m_pages) m_tabs->addTab(page, page->Title());
  // A page whose leave check fails stays in front when another tab is
  // chosen, with the focus its check gave.
  connect(m_tabs, &QTabWidget::currentChanged, this, [this](int page) {
    if (m_returning || page == m_current) return;
    if (m_current >= 0 && m_current < static_cast<int>(m_pages.size()) &&
        !m_pages[static_cast<std::size_t>(m_current)]->OnKillActive()) {
      // setCurrentIndex emits currentChanged again. The flag makes that nested call return at once
      // instead of repeating the check and its warning.
      m_returning = true;
      m_tabs->setCurrentIndex(m_current);
      m_returning = false;
      return;
    }
    m_current = page;
  });
  auto* buttons = new DialogButtonRow(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs);
  layout->addWidget(buttons);
}

ArticlePropertySheet::~ArticlePropertySheet() = default;

void ArticlePropertySheet::keyPressEvent(QKeyEvent* event) {
  if (TurnTabPageByKey(*m_tabs, *event)) return;
  QDialog::keyPressEvent(event);
}

bool ArticlePropertySheet::Apply() {
  // All leave checks run before the first OnOK, so a refusal on a later page leaves the records
  // untouched.
  for (ArticlePropertyPage* page : m_pages) {
    if (!page->OnKillActive()) {
      m_returning = true;
      m_tabs->setCurrentWidget(page);
      // The handler is muted here by m_returning, so m_current has to be brought up to date by
      // hand.
      m_current = m_tabs->currentIndex();
      m_returning = false;
      return false;
    }
  }
  // OnOK comes before ApplyProperties because the order page writes its radio states into m_data
  // there.
  for (ArticlePropertyPage* page : m_pages) page->OnOK();
  (void)ArticlePropertyEdit(m_store).ApplyProperties(m_data);
  // The base version is named explicitly: this class's own accept() calls Apply and would recurse.
  QDialog::accept();
  return true;
}

bool ShowProperties(CMailArticleData& store, QWidget* parent) {
  ArticlePropertySheet sheet(store, parent);
  return sheet.exec() == QDialog::Accepted;
}

}  // namespace taruvo
