// The wizard sheet with pages that can be switched off.
#include "ui/bars/CXWizardSheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"

namespace taruvo {

// Runs a wizard by combining a stack of pages with a separate order that knows which of them are
// on. A button click asks the shown page for its consent, looks up the nearest enabled neighbour
// in the order and makes that page the current one. Each change of page or of the order has to end
// in UpdateButtons, because the buttons hold no state of their own and are worked out afresh
// there.
void CXWizardPage::SetPageEnabled(bool enabled) {
  if (!m_sheet) {
    m_enabledBeforeSheet = enabled;
    return;
  }
  (void)m_sheet->Order().SetEnabled(m_pageId, enabled);
  m_sheet->UpdateButtons();
}

bool CXWizardPage::IsPageEnabled() const { return m_sheet ? m_sheet->Order().IsEnabled(m_pageId) : m_enabledBeforeSheet; }

CXWizardSheet::CXWizardSheet(QWidget* parent) : QDialog(parent), m_stack(new QStackedWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_stack, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  m_back = new QPushButton(QStringLiteral("< 戻る(&B)"), this);
  m_next = new QPushButton(QStringLiteral("次へ(&N) >"), this);
  m_finish = new QPushButton(QStringLiteral("完了"), this);
  m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  m_back->setObjectName(IdName(kBackId));
  m_next->setObjectName(IdName(kNextId));
  m_finish->setObjectName(IdName(kFinishId));
  m_cancel->setObjectName(IdName(kCancelId));
  for (QPushButton* b : {m_back, m_next, m_finish, m_cancel}) row->addWidget(b);
  layout->addLayout(row);
  connect(m_back, &QPushButton::clicked, this, [this] { Back(); });
  connect(m_next, &QPushButton::clicked, this, [this] { Next(); });
  connect(m_finish, &QPushButton::clicked, this, [this] { Finish(); });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  UpdateButtons();
}

void CXWizardSheet::AddPage(CXWizardPage* page) {
  page->m_sheet = this;
  m_order.Add(page->PageId(), true);
  m_pages.push_back(page);
  m_stack->addWidget(page);
  // An empty stack shows its first widget by itself, but the title and OnSetActive still need this
  // call.
  if (m_pages.size() == 1) SetActivePage(page->PageId());
  // A later page can change the buttons of the one shown: with a second page added, the first
  // offers Next in place of Finish.
  UpdateButtons();
}

void CXWizardSheet::TitleByPages() {
  m_titleByPages = true;
  if (const CXWizardPage* page = CurrentPage()) setWindowTitle(page->windowTitle());
}

CXWizardPage* CXWizardSheet::PageById(int pageId) const {
  for (CXWizardPage* page : m_pages)
    if (page->PageId() == pageId) return page;
  return nullptr;
}

// The cast holds because AddPage, which takes wizard pages, is what fills the stack.
CXWizardPage* CXWizardSheet::CurrentPage() const { return static_cast<CXWizardPage*>(m_stack->currentWidget()); }

// An unknown id changes nothing. The page being left is not asked here; Back and Next do that
// before they call.
void CXWizardSheet::SetActivePage(int pageId) {
  CXWizardPage* page = PageById(pageId);
  if (!page) return;
  m_stack->setCurrentWidget(page);
  if (m_titleByPages) setWindowTitle(page->windowTitle());
  UpdateButtons();
  page->OnSetActive();
}

void CXWizardSheet::UpdateButtons() {
  const CXWizardPage* page = CurrentPage();
  const bool hasPrev = page && m_order.FindPrevEnabled(page->PageId());
  const bool hasNext = page && m_order.FindNextEnabled(page->PageId());
  m_back->setEnabled(hasPrev);
  m_next->setVisible(hasNext);
  const bool canGoOn = page == nullptr || page->CanGoOn();
  m_next->setEnabled(hasNext && canGoOn);
  // Next and Finish share one place: the last enabled page shows Finish, the others Next, and the
  // visible one is the default button.
  m_finish->setVisible(!hasNext);
  m_finish->setEnabled(canGoOn);
  (hasNext ? m_next : m_finish)->setDefault(true);
}

void CXWizardSheet::Back() {
  CXWizardPage* page = CurrentPage();
  // Validate is not run, so unfinished input does not stop the user from going back.
  if (!page || !page->OnKillActive()) return;
  if (auto prev = m_order.FindPrevEnabled(page->PageId())) SetActivePage(*prev);
}

void CXWizardSheet::Next() {
  CXWizardPage* page = CurrentPage();
  // The order matters: OnKillActive runs only on input that passed Validate. The next page is
  // looked up afterwards, so pages switched on or off during the checks count.
  if (!page || !page->CanGoOn() || !page->Validate() || !page->OnKillActive()) return;
  if (auto next = m_order.FindNextEnabled(page->PageId())) SetActivePage(*next);
}

void CXWizardSheet::Finish() {
  CXWizardPage* page = CurrentPage();
  if (!page || !page->CanGoOn() || !page->Validate() || !page->OnKillActive()) return;
  accept();
}

}  // namespace taruvo
