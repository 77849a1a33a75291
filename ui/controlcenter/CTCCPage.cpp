// The common part of the control center's pages.
#include "ui/controlcenter/CTCCPage.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include "foundation/settings/AppSettings.h"
#include "foundation/ui/CFontPool.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/controlcenter/ControlCenterMenu.h"
#include "ui/controlcenter/ControlCenterServices.h"
#include "ui/reading/CLowerView.h"

namespace taruvo {
namespace {

// Turns the control-center settings into the look of a tree page and ties the page to its dialog.
// The constructor and OnSettingsChanged take the same path: StyleFromSettings works out the style
// bits, then ApplyFontsAndColors swaps the pooled fonts and sets the colours. Calls that touch the
// properties sheet or the dialog's command list first check that this page is the current one.
// Menu choices end in OnPageCommand.
QColor ColorOfRef(ColorRef color) {
  // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace

CTCCPage::CTCCPage(CTCCDialog& dialog, uint32_t style, QWidget* parent)
    : CTrCtrl(0, parent), m_dialog(dialog) {
  SetStyle(StyleFromSettings(style));
  // A click on a row's tip goes where the user's setting says, as in the
  // mail window's list.
  SetClickThroughTip(m_dialog.Settings().ClickThroughTip != 0);
  setFocusPolicy(Qt::StrongFocus);
  ApplyFontsAndColors();
}

CTCCPage::~CTCCPage() {
  CFontPool& pool = CLowerView::SharedFontPool();
  // The fonts belong to the shared pool; the page gives them back and must not delete them.
  pool.ReleaseFont(m_font);
  pool.ReleaseFont(m_boldFont);
}

bool CTCCPage::IsCurrentPage() const { return m_dialog.GetCurrentPage() == this; }

uint32_t CTCCPage::StyleFromSettings(uint32_t style) const {
  const AppSettings& s = m_dialog.Settings();
  // The setting-driven bits are cleared first because OnSettingsChanged passes in the current
  // style; otherwise an option switched off would keep its old bit.
  style &= ~(TRCS_AUTOHSCROLL | TRCS_TIPS | TRCS_LARGEBOX | TRCS_LINECOLLAPSE);
  style |= TRCS_HSCROLL | TRCS_SECONDFONT;
  if (s.TCCAutoHScroll) style |= TRCS_AUTOHSCROLL;
  if (s.TCCShowTip) style |= TRCS_TIPS;
  if (s.TCCTreeBoxLarge) style |= TRCS_LARGEBOX;
  if (s.TCCCloseTreeOnVLDblclk) style |= TRCS_LINECOLLAPSE;
  return style;
}

void CTCCPage::OnSettingsChanged() {
  SetStyle(StyleFromSettings(Style()));
  SetClickThroughTip(m_dialog.Settings().ClickThroughTip != 0);
  ApplyFontsAndColors();
}

void CTCCPage::ApplyFontsAndColors() {
  const AppSettings& s = m_dialog.Settings();
  CFontPool& pool = CLowerView::SharedFontPool();
  // The old fonts go back before the pointers are overwritten, or their pool references would be
  // lost.
  pool.ReleaseFont(m_font);
  pool.ReleaseFont(m_boldFont);
  m_font = pool.GetFont(s.TCCFont);
  m_boldFont = pool.GetFont(CFontSpecifier(s.TCCFont.Face(), s.TCCFont.Size(), true, s.TCCFont.Italic()));
  const QFont normal = m_font ? *m_font : QFont();
  const QFont bold = m_boldFont ? *m_boldFont : normal;
  SetFonts(normal, &bold);
  TrColors colors;
  colors.text = ColorOfRef(s.TCCColor.text);
  colors.selectedText = ColorOfRef(s.TCCColor.selectedText);
  colors.background = ColorOfRef(s.TCCColor.background);
  colors.selectedBackground = ColorOfRef(s.TCCColor.selectedBackground);
  colors.line = colors.selectedLine = ColorOfRef(s.TCCTreeColor);
  SetColors(colors);
  // Lets a derived page follow the new look. During this class's constructor the call reaches the
  // empty base version, so a derived page must do its own first setup.
  OnMarkDisplayChanged();
}

void CTCCPage::OnPageActivated() {
  if (!IsCurrentPage()) return;
  NotifySelectionChanged();
  // Asked again because the call above leaves this class; a page no longer current must not
  // refresh the sheet or clear another page's commands.
  if (!IsCurrentPage()) return;
  CurrentControlCenterServices().RefreshPropertiesPage();
  m_dialog.ClearCommandList();
}

void CTCCPage::NotifySelectionChanged() {
  if (IsCurrentPage()) CurrentControlCenterServices().ClearPropertyLists();
}

void CTCCPage::AddSelectedRoom(CRoomInfo& room) {
  if (IsCurrentPage()) CurrentControlCenterServices().AddPropertyRoom(room);
}

void CTCCPage::UpdateCommands(QMenu* popup) {
  if (IsCurrentPage()) m_dialog.RefreshCommands(popup);
}

std::vector<uint32_t> CTCCPage::SelectedItems() const {
  std::vector<uint32_t> items;
  GetSelectedItems(items);
  return items;
}

void CTCCPage::OnPageCommand(uint32_t id) {
  if (id != kCmdTCCExpandBelow) return;
  int current = -1, anchor = -1;
  GetCurrentAndAnchor(current, anchor);
  // The row stays -1 if none is reported, and both bounds are checked before the expansion.
  if (current >= 0 && current < GetRowCount()) (void)ExpandAll(current);
}

int CTCCPage::GetWheelScrollLines(Qt::KeyboardModifiers, int, QPoint) {
  return m_dialog.Settings().TCCWheelSetting;
}

void CTCCPage::OnContextMenu(QPoint globalPoint) {
  QMenu* popup = ShowContextMenu(SelectedItems());
  // Null means that there is no menu for this selection. The popup is not deleted here, so whoever
  // supplies it keeps ownership.
  if (popup == nullptr) return;
  QAction* chosen = popup->exec(globalPoint);
  // A menu closed without a choice returns null. The action's data holds the command id.
  if (chosen && chosen->isEnabled()) OnPageCommand(chosen->data().toUInt());
}

void CTCCPage::contextMenuEvent(QContextMenuEvent* event) {
  // From the keyboard the menu opens at the middle of the page.
  const QPoint global = event->reason() == QContextMenuEvent::Keyboard
                            ? viewport()->mapToGlobal(viewport()->rect().center())
                            : event->globalPos();
  OnContextMenu(global);
  event->accept();
}

void CTCCPage::keyPressEvent(QKeyEvent* event) {
  // The key still goes on to the tree control after the collapse.
  if (event->text() == QStringLiteral("0")) CollapseAll();
  CTrCtrl::keyPressEvent(event);
}

}  // namespace taruvo
