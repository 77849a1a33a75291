// The account sheet.
#include "transfer/ui/CAccountPropertySheet.h"

#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/TabPageKeys.h"
#include "transfer/ui/CAccountAdvancedDialog.h"
#include "transfer/ui/CAccountBasicDialog.h"

namespace taruvo {

// Edits one account on two pages and lets a page be left only when its check passes. The tab
// widget reports a turn after making it, so PageChosen checks the page just left and turns back if
// it refuses. accept() therefore checks only the current page before it calls OnOK on the pages
// that were shown.
CAccountPropertySheet::CAccountPropertySheet(CAccountData& account, const Options& options, QWidget* parent)
    : QDialog(parent),
      m_tabs(new QTabWidget),
      m_basic(new CAccountBasicDialog(account, options.accounts, options.accountInArray, options.passwordsForRunOnly,
                                      options.advice)),
      m_advanced(new CAccountAdvancedDialog(account)) {
  setObjectName(QStringLiteral("accountSheet"));
  setWindowTitle(QStringLiteral("アカウントのプロパティ"));
  auto* layout = new QVBoxLayout(this);
  m_tabs->setObjectName(QString::fromLatin1(kTabsName));
  m_tabs->addTab(m_basic, QStringLiteral("基本設定"));
  m_tabs->addTab(m_advanced, QStringLiteral("詳細設定"));
  layout->addWidget(m_tabs);
  layout->addWidget(new DialogButtonRow(this));
  // Values other than 1 open the basic page, which keeps m_current a valid index into m_shown.
  m_current = options.firstPage == 1 ? 1 : 0;
  m_tabs->setCurrentIndex(m_current);
  m_shown[m_current] = true;
  connect(m_tabs, &QTabWidget::currentChanged, this, [this](int page) { PageChosen(page); });
}

bool CAccountPropertySheet::KillActive(int page) {
  return page == 0 ? m_basic->OnKillActive() : m_advanced->OnKillActive();
}

void CAccountPropertySheet::PageChosen(int page) {
  if (m_returning || page == m_current) return;
  if (!KillActive(m_current)) {
    // The page that refused stays in front, with the focus its check chose.
    m_returning = true;
    // This signals currentChanged again at once; m_returning makes the nested call return without
    // a check.
    m_tabs->setCurrentIndex(m_current);
    m_returning = false;
    return;
  }
  m_current = page;
  m_shown[page] = true;
}

void CAccountPropertySheet::accept() {
  if (!KillActive(m_current)) return;
  if (m_shown[0]) m_basic->OnOK();
  // A sheet opened on the basic page and never turned skips this.
  if (m_shown[1]) m_advanced->OnOK();
  QDialog::accept();
}

void CAccountPropertySheet::keyPressEvent(QKeyEvent* event) {
  if (TurnTabPageByKey(*m_tabs, *event)) return;
  QDialog::keyPressEvent(event);
}

}  // namespace taruvo
