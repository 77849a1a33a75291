// The mailbox properties sheet.
#include "ui/controlcenter/CTCCPropertySheet.h"

#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/settings/AppSettings.h"
#include "foundation/ui/ControlNames.h"
#include "foundation/ui/TabPageKeys.h"
#include "foundation/ui/WindowPlacement.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "ui/controlcenter/CTCCPropAutoDel.h"
#include "ui/controlcenter/CTCCPropInfo.h"

namespace taruvo {

// Keeps a list of room ids and shows the rooms behind them on tabbed pages. The ids are turned
// into room pointers anew at each use, and only the current page of a visible sheet is refreshed:
// on opening, on a tab change or on request. m_initialised guards the stored place and tab, so
// nothing is written to TCC before the sheet has been shown or while Open restores them.
CTCCPropertyPage::CTCCPropertyPage(CTCCPropertySheet& sheet, int pageId) : QWidget(nullptr), m_sheet(sheet) {
  setObjectName(IdName(pageId));
}

CTCCPropertySheet::CTCCPropertySheet(AppSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_tabs(new QTabWidget(this)) {
  setWindowTitle(QStringLiteral("プロパティ　（開いたままタルボの他の部分の操作ができます）"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs);
  // The order of the tabs is the index kept in TCC[3]: 0 for auto-delete, 1 for details.
  m_tabs->addTab(new CTCCPropAutoDel(*this), QStringLiteral("自動削除"));
  m_tabs->addTab(new CTCCPropInfo(*this), QStringLiteral("詳細"));
  connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
    if (m_initialised) m_settings.TCC[3] = index;
    RefreshActivePage();
  });
}

CTCCPropertySheet::~CTCCPropertySheet() = default;

void CTCCPropertySheet::AddRoom(uint32_t roomId) {
  if (std::find(m_rooms.begin(), m_rooms.end(), roomId) == m_rooms.end()) m_rooms.push_back(roomId);
}

std::vector<CRoomInfo*> CTCCPropertySheet::Rooms() const {
  std::vector<CRoomInfo*> rooms;
  CRoomInfoArray* registry = CurrentRoomRegistry();
  for (const uint32_t id : m_rooms) {
    // An id whose room is not found is skipped but stays listed, so the result can be shorter than
    // the list.
    if (CRoomInfo* room = registry ? registry->GetRoom(id, false) : nullptr) rooms.push_back(room);
  }
  return rooms;
}

CTCCPropertyPage* CTCCPropertySheet::Page(int index) const {
  return static_cast<CTCCPropertyPage*>(m_tabs->widget(index));
}

void CTCCPropertySheet::Open() {
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  m_initialised = false;
  const int page = m_settings.TCC[3];
  // With two tabs, a stored 2 or -1 falls back to page 0.
  m_tabs->setCurrentIndex(page >= 0 && page < m_tabs->count() ? page : 0);
  // Must come before placing, which uses size().
  adjustSize();
  PlaceWindowOnMonitor(this, QRect(QPoint(m_settings.TCC[1], m_settings.TCC[2]), size()));
  show();
  m_initialised = true;
  // Needed after show(), because a refresh set off by the tab change above returns early while the
  // sheet is hidden.
  RefreshActivePage();
}

void CTCCPropertySheet::RefreshActivePage() {
  if (!isVisible()) return;
  if (CTCCPropertyPage* page = Page(m_tabs->currentIndex())) page->Refresh();
}

void CTCCPropertySheet::keyPressEvent(QKeyEvent* event) {
  if (TurnTabPageByKey(*m_tabs, *event)) return;
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CTCCPropertySheet::hideEvent(QHideEvent* event) {
  if (m_initialised) {
    m_settings.TCC[1] = x();
    m_settings.TCC[2] = y();
  }
  QDialog::hideEvent(event);
}

}  // namespace taruvo
