// The control center: controls, pages, layout, focus, keys, routing and
// notifications.
#include "ui/controlcenter/CTCCDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>

#include "appcore/CommandIds.h"
#include "appcore/NotificationCodes.h"
#include "foundation/settings/AppSettings.h"
#include "platform/services/ProcessService.h"
#include "ui/controlcenter/CMarkTree.h"
#include "ui/controlcenter/CSelectorTree.h"
#include "ui/controlcenter/CTCCPage.h"
#include "ui/controlcenter/CTCCTabCtrl.h"
#include "ui/controlcenter/ControlCenterHost.h"
#include "ui/controlcenter/ControlCenterServices.h"
#include "ui/controlcenter/MailboxTreeAccess.h"
#include "ui/controlcenter/RegistryMailboxPage.h"

namespace taruvo {
namespace {

// Runs the control center: three tabbed pages, the buttons that dock, float or close it, and the
// traffic between the main window and the pages. A main command is translated into a page command
// and reaches the current page only if m_commands lists it; that list is built from a popup and
// emptied after each notification. Notifications go to all pages, not just the current one.
// Showing and docking are left to m_host, without which those actions do little or nothing. The
// free functions at the end reach the dialog installed here and do nothing without one.
ProcessService<CTCCDialog> g_controlCenter;

// The design size the layout distances are measured against.
constexpr int kDesignWidth = 200;
constexpr int kDesignHeight = 300;
constexpr int kMargin = 2;
constexpr int kButtonHeight = 20;

// Anchor kinds of the layout table.
enum Anchor { kStays = 0, kRight = 1, kBottom = 2, kBoth = 3, kStretch = 4, kStretchAcross = 5 };

// Main commands and the page commands they are routed to.
struct RoutedCommand {
  uint32_t main;
  uint32_t page;
};
// Main commands outside this table are left to others, except kCmdNewWindow, which
// UpdateMainCommand and RunMainCommand handle by themselves.
constexpr RoutedCommand kRoutedCommands[] = {
    {kCmdClear, kCmdTCCDelete},
    {kCmdReserveNewMail, kCmdTCCNewReservation},
    {kCmdReserveDownload, kCmdTCCDownload},
    {kCmdFindText, kCmdTCCSearch},
    {kCmdReservationInfo, kCmdTCCEditInfo},
    {kCmdAttachedFiles, kCmdTCCAttachments},
    {kCmdReservationOrigin, kCmdTCCShowOrigin},
    {kCmdCut, kCmdTCCCut},
    {kCmdPaste, kCmdTCCPaste},
    {kCmdCopy, kCmdTCCCopy},
};

std::optional<uint32_t> PageCommandOf(uint32_t mainId) {
  for (const RoutedCommand& c : kRoutedCommands) {
    if (c.main == mainId) return c.page;
  }
  return std::nullopt;
}

// The id becomes the object name, by which LayOut finds the control again.
QPushButton* MakeDialogButton(QWidget* parent, int id, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::number(id));
  button->setAutoDefault(false);
  return button;
}

// Read only while a dialog makes its pages, so a maker set later does not change a dialog that
// already exists.
ToDoPageMaker g_toDoPageMaker = nullptr;

// The program's pages: the mailbox tree (the registry's mailboxes when no
// tree is installed), the marks, and the installed to-do page.
CTCCPage* MakeProgramControlCenterPage(int index, CTCCDialog& dialog, QWidget* parent) {
  if (index == 0) {
    if (CurrentMailboxTreeAccess() != nullptr) return new CSelectorTree(dialog, 0, parent);
    return new RegistryMailboxPage(dialog, 0, parent);
  }
  if (index == 1) return new CMarkTree(dialog, 0, parent);
  if (g_toDoPageMaker != nullptr) return g_toDoPageMaker(dialog, parent);
  return new CTCCPage(dialog, 0, parent);
}

}  // namespace

// Returns the maker it replaces, so that the caller can put it back.
ToDoPageMaker SetToDoPageMaker(ToDoPageMaker maker) {
  const ToDoPageMaker previous = g_toDoPageMaker;
  g_toDoPageMaker = maker;
  return previous;
}

CTCCDialog::CTCCDialog(AppSettings& settings, QWidget* parent, PageFactory pages)
    : QWidget(parent), m_settings(settings), m_pageFactory(std::move(pages)) {
  setObjectName(QStringLiteral("400"));
  if (!m_pageFactory) m_pageFactory = MakeProgramControlCenterPage;
  m_menu = MakeControlCenterMenu(this);
  CreateControls();
  CreatePages();
  // Whatever the settings say, only pages 0 to 2 exist.
  const int saved = m_settings.TCC[0];
  // The tab signal is connected only further down, and selecting the tab that is already current
  // would send none, so the first page is activated by a direct call.
  m_tabs->setCurrentIndex(saved >= 0 && saved < kPageCount ? saved : 0);
  ShowCurrentPage();
  connect(m_tabs, &QTabWidget::currentChanged, this, [this](int) { ShowCurrentPage(); });
  // Pages are told only when the focus crosses the dialog's border, not when it moves within. A
  // null widget, as when the application loses the focus, counts as outside.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    const bool inside = now != nullptr && (now == this || isAncestorOf(now));
    if (inside != m_focusInside) SetFocusState(inside);
  });
}

CTCCDialog::~CTCCDialog() {
  // First of all, so that the free functions no longer find a dialog that is going away.
  g_controlCenter.Uninstall(this);
  // No focus change or routing question may reach a page half destroyed;
  // the pages go before the menu their selections point into.
  QObject::disconnect(qApp, nullptr, this, nullptr);
  const std::array<CTCCPage*, kPageCount> pages = m_pages;
  // Page and the loops over m_pages check for null, so emptying the array before the first
  // deletion hides all the pages at once.
  m_pages.fill(nullptr);
  for (CTCCPage* page : pages) delete page;
}

void CTCCDialog::CreateControls() {
  resize(kDesignWidth, kDesignHeight);
  m_dockButton = MakeDialogButton(this, kDockButton, QStringLiteral("左端固定"));
  m_childButton = MakeDialogButton(this, kChildButton, QStringLiteral("子ｳｨﾝﾄﾞｳ"));
  m_closeButton = MakeDialogButton(this, kCloseButton, QStringLiteral("×"));
  // Both wide buttons get the same width: at least 66, or the longer text plus 12.
  const int wide = std::max({66, m_dockButton->fontMetrics().horizontalAdvance(m_dockButton->text()) + 12,
                             m_childButton->fontMetrics().horizontalAdvance(m_childButton->text()) + 12});
  // With a width of 66 the close button starts at 200 - 2 - 22 = 176, the child button at 176 - 2
  // - 66 = 108 and the dock button at 200 - 2 - 66 = 132. The dock button may overlap the other
  // two because they are never shown together.
  m_closeButton->setGeometry(kDesignWidth - kMargin - 22, kMargin, 22, kButtonHeight);
  m_childButton->setGeometry(m_closeButton->x() - kMargin - wide, kMargin, wide, kButtonHeight);
  m_dockButton->setGeometry(kDesignWidth - kMargin - wide, kMargin, wide, kButtonHeight);
  m_tabs = new CTCCTabCtrl(this);
  m_tabs->setGeometry(kMargin, kMargin, kDesignWidth - 2 * kMargin, kDesignHeight - 2 * kMargin);
  // The tab control was made after the buttons and would otherwise lie over them.
  m_tabs->lower();
  // Never visible: it takes the focus on its way to the current page.
  m_focusProxy = new QLineEdit(this);
  m_focusProxy->setObjectName(QString::number(kFocusProxy));
  m_focusProxy->setGeometry(-10, -10, 0, 0);
  connect(m_dockButton, &QPushButton::clicked, this, [this] { ToggleDockMode(); });
  connect(m_childButton, &QPushButton::clicked, this, [this] { ToggleDockMode(); });
  connect(m_closeButton, &QPushButton::clicked, this, [this] { CloseControlCenter(); });
  // The layout table, measured once against the design size.
  const std::pair<QWidget*, int> rows[] = {
      {m_childButton, kRight}, {m_closeButton, kRight}, {m_dockButton, kRight}, {m_tabs, kStretch},
      {m_focusProxy, kStays}};
  for (const auto& [control, anchor] : rows) {
    const QRect g = control->geometry();
    // Stores the distances to the right and bottom edges: the close button gives 200 - (176 + 22)
    // = 2. Object names must be numbers here, since LayOut searches by them.
    m_layout.push_back({control->objectName().toInt(), anchor, kDesignWidth - (g.x() + g.width()),
                        kDesignHeight - (g.y() + g.height())});
  }
  m_tabMoved = false;
  m_initialTabTop = m_tabs->y();
  // LayOut returns at once until this is set, so no resize can meet a half-filled table.
  m_initialised = true;
  ShowButtonsFor(m_docked);
  for (QWidget* w : std::initializer_list<QWidget*>{m_dockButton, m_childButton, m_closeButton, m_tabs->Headers(),
                                                    m_focusProxy}) {
    // Brings the keys of these controls to HandleKey, and the focus of the proxy to eventFilter.
    // The pages get the same filter in CreatePages.
    w->installEventFilter(this);
  }
}

void CTCCDialog::CreatePages() {
  static const char16_t* const kLabels[kPageCount] = {u"ﾒｰﾙﾎﾞｯｸｽ", u"ﾏｰｸ", u"予約"};
  for (int i = 0; i < kPageCount; ++i) {
    // The result is used at once, so a page factory must not return null.
    CTCCPage* page = m_pageFactory(i, *this, m_tabs);
    page->setObjectName(QString::number(100 + i));
    page->installEventFilter(this);
    m_pages[static_cast<size_t>(i)] = page;
    m_tabs->addTab(page, QString::fromUtf16(kLabels[i]));
  }
}

// Null for an index out of range, on which GetCurrentPage relies when it passes -1.
CTCCPage* CTCCDialog::Page(int index) const {
  return index >= 0 && index < kPageCount ? m_pages[static_cast<size_t>(index)] : nullptr;
}

std::vector<uint32_t> CTCCDialog::GetMarkRoomList() const {
  // The page factory can be replaced, so page 1 need not be a CMarkTree; the list is then empty.
  const auto* marks = dynamic_cast<const CMarkTree*>(Page(1));
  return marks != nullptr ? marks->RoomList() : std::vector<uint32_t>{};
}

CTCCPage* CTCCDialog::GetCurrentPage() const { return Page(m_tabs ? m_tabs->currentIndex() : -1); }

QMenu* CTCCDialog::FindPopupMenu(const QString& name) const { return FindPopupIn(m_menu, name); }

void CTCCDialog::ShowCurrentPage() {
  const int index = m_tabs->currentIndex();
  if (CTCCPage* page = GetCurrentPage()) page->OnPageActivated();
  // Remembers the page in the settings, from which the next dialog starts.
  if (index >= 0 && index < kPageCount) m_settings.TCC[0] = index;
}

bool CTCCDialog::SelectPage(int index) {
  if (index < 0 || index >= kPageCount) return false;
  // A real tab change reaches ShowCurrentPage through the signal. The current tab sends none, so
  // it is activated directly.
  if (m_tabs->currentIndex() == index) {
    ShowCurrentPage();
  } else {
    m_tabs->setCurrentIndex(index);
  }
  return true;
}

void CTCCDialog::ShowButtonsFor(bool docked) {
  m_closeButton->setVisible(docked);
  m_childButton->setVisible(docked);
  m_dockButton->setVisible(!docked);
}

void CTCCDialog::SetDocked(bool docked) {
  // Set before LayOut, which picks the button to compare with the headers by it.
  m_docked = docked;
  ShowButtonsFor(docked);
  LayOut();
}

void CTCCDialog::FocusCurrentPage() {
  if (CTCCPage* page = GetCurrentPage()) {
    page->setFocus(Qt::OtherFocusReason);
  } else {
    m_focusProxy->setFocus(Qt::OtherFocusReason);
  }
}

// A docked bar is shown if hidden, an open child frame is activated, and otherwise a new child
// frame is opened. The focus goes to the page in each case, even without a host.
void CTCCDialog::Show() {
  if (m_host != nullptr) {
    if (m_docked) {
      if (!m_host->BarVisible()) {
        ShowButtonsFor(true);
        m_host->ShowBar(true);
      }
    } else if (m_host->InChildFrame()) {
      m_host->ActivateChildFrame();
    } else {
      m_host->OpenChildFrame();
      ShowButtonsFor(false);
      m_host->ShowBar(false);
    }
  }
  FocusCurrentPage();
}

bool CTCCDialog::IsShown() const {
  return m_host != nullptr && (m_host->BarVisible() || m_host->InChildFrame());
}

void CTCCDialog::ToggleDockMode() {
  if (m_host == nullptr) return;
  // The host's actual state decides, not m_docked, which is brought into line in both branches
  // before LayOut reads it.
  if (m_host->InChildFrame()) {
    ShowButtonsFor(true);
    m_docked = true;
    m_host->CloseChildFrame();
    m_host->PlaceInBar();
    m_host->ShowBar(true);
    LayOut();
    FocusCurrentPage();
  } else {
    ShowButtonsFor(false);
    m_docked = false;
    m_host->OpenChildFrame();
    m_host->ShowBar(false);
    LayOut();
  }
}

// Leaves m_docked alone, so the next Show brings the control center back in the same form.
void CTCCDialog::CloseControlCenter() {
  if (m_host == nullptr) return;
  if (m_host->InChildFrame()) {
    m_host->CloseChildFrame();
  } else if (m_docked && m_host->BarVisible()) {
    m_host->ShowBar(false);
    m_host->FocusActiveChild();
  }
}

void CTCCDialog::SetFocusState(bool inside) {
  m_focusInside = inside;
  for (CTCCPage* page : m_pages) {
    if (page) page->SetSelectionActive(inside);
  }
}

void CTCCDialog::RefreshCommands(QMenu* popup) {
  CurrentControlCenterServices().RefreshPropertiesPage();
  BuildCommandItems(popup);
}

// Replaces the whole list that FindRoutedCommand searches. A page command missing from the popup's
// items cannot be reached from the main window.
void CTCCDialog::BuildCommandItems(QMenu* popup) { m_commands = BuildCommandItemsOf(popup); }

// True for a page or a widget inside it. The tab headers and the dialog's own buttons do not
// count.
bool CTCCDialog::FocusInPage() const {
  const QWidget* focus = QApplication::focusWidget();
  for (const CTCCPage* page : m_pages) {
    if (page && focus && (focus == page || page->isAncestorOf(focus))) return true;
  }
  return false;
}

// Needs an entry in the table, a current page and the page command in the list. A result therefore
// also promises RouteToPage that the current page is not null.
std::optional<uint32_t> CTCCDialog::FindRoutedCommand(uint32_t mainId) const {
  const std::optional<uint32_t> pageId = PageCommandOf(mainId);
  if (!pageId || GetCurrentPage() == nullptr) return std::nullopt;
  for (const CTCCCommandItem& item : m_commands) {
    if (item.id == *pageId) return pageId;
  }
  return std::nullopt;
}

// The result says whether the dialog answers for this command, and enabled is written only then.
bool CTCCDialog::UpdateMainCommand(uint32_t id, bool& enabled) const {
  if (id == kCmdNewWindow) {
    enabled = false;
    return true;
  }
  if (!PageCommandOf(id)) return false;
  // Enabled even with an empty list, because RouteToPage then opens the send dialog instead.
  if (id == kCmdReserveNewMail) {
    enabled = true;
  } else {
    // Clearing also needs the focus in a page, so that the command does not delete rows while the
    // user works elsewhere.
    enabled = FindRoutedCommand(id).has_value() && (id != kCmdClear || FocusInPage());
  }
  return true;
}

void CTCCDialog::RunMainCommand(uint32_t id) {
  if (id == kCmdNewWindow) return;
  if (id == kCmdClear && !FocusInPage()) return;
  RouteToPage(id);
}

void CTCCDialog::RouteToPage(uint32_t mainId) {
  const std::optional<uint32_t> pageId = FindRoutedCommand(mainId);
  if (pageId) {
    // The page comes first. With an empty list kCmdReserveNewMail falls through to the services,
    // and the other commands do nothing.
    GetCurrentPage()->OnPageCommand(*pageId);
  } else if (mainId == kCmdReserveNewMail) {
    CurrentControlCenterServices().NewSendDialog();
  }
}

void CTCCDialog::Notify(uint32_t kind, uint64_t param, uint32_t arg, uint32_t flag) {
  const TCCNOTIFY record{kind, param, arg, flag};
  DispatchNotification(&record);
}

void CTCCDialog::PostNotify(uint32_t kind, uint64_t param, uint32_t arg, uint32_t flag) {
  const TCCNOTIFY record{kind, param, arg, flag};
  // Dropped with the dialog when it goes first: the record is a value.
  QMetaObject::invokeMethod(
      this, [this, record] { DispatchNotification(&record); },
      Qt::QueuedConnection);
}

// Returns 1 for a code handled here and 0 for others. The record may be null, which
// DispatchNotification accepts.
int64_t CTCCDialog::OnInternalNotification(uint32_t code, const TCCNOTIFY* record) {
  if (code == kNotifyControlCenter) {
    DispatchNotification(record);
    return 1;
  }
  if (code == kNotifyHideTips) {
    HideTips();
    return 1;
  }
  return 0;
}

void CTCCDialog::HideTips() {
  for (CTCCPage* page : m_pages) {
    if (page) page->HideTip();
  }
}

void CTCCDialog::DispatchNotification(const TCCNOTIFY* record) {
  // A null record calls no page, but the properties page is still refreshed and the command list
  // still cleared, as for an unknown kind.
  if (record != nullptr) {
    for (CTCCPage* page : m_pages) {
      if (page == nullptr) continue;
      switch (record->kind) {
        case kTCCActiveWindow: page->OnActiveWindowChanged(record->arg); break;
        case kTCCRoomsChanged: page->OnRoomsChanged(); break;
        case kTCCToDoChanged: page->OnToDoListChanged(); break;
        // Cut to 32 bits for this kind, while the edit window kind below passes param on whole.
        case kTCCArticleFlags: page->OnArticleFlagsChanged(static_cast<uint32_t>(record->param)); break;
        case kTCCBrowseMode: page->OnBrowseModeChanged(); break;
        case kTCCKind9: page->OnKind9(); break;
        case kTCCMarkDisplay: page->OnMarkDisplayChanged(); break;
        case kTCCKind11: page->OnKind11(); break;
        case kTCCSettings: page->OnSettingsChanged(); break;
        case kTCCKind13: page->OnKind13(); break;
        case kTCCAccessState: page->OnAccessStateChanged(); break;
        case kTCCEditWindow: page->OnEditWindowChanged(record->param); break;
        case kTCCMarkColumn: page->OnMarkColumnChanged(); break;
        default: break;
      }
    }
  }
  CurrentControlCenterServices().RefreshPropertiesPage();
  // The routed main commands stay disabled until the selection changes again.
  ClearCommandList();
}

void CTCCDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void CTCCDialog::LayOut() {
  if (!m_initialised) return;
  const int w = width(), h = height();
  for (const LayoutRow& row : m_layout) {
    // Direct children only, so that a control inside a page with the same number is not moved.
    QWidget* control = findChild<QWidget*>(QString::number(row.id), Qt::FindDirectChildrenOnly);
    if (control == nullptr || row.anchor == kStays) continue;
    QRect g = control->geometry();
    switch (row.anchor) {
      // The last column of a QRect is x + width - 1, hence the - 1. At width 300 and distance 2
      // the right edge goes to 297, so a button 22 wide starts at 276 and again ends 2 short of
      // the border.
      case kRight: g.moveRight(w - row.right - 1); break;
      case kBottom: g.moveBottom(h - row.bottom - 1); break;
      case kBoth: g.moveBottomRight(QPoint(w - row.right - 1, h - row.bottom - 1)); break;
      // Keeps the top left corner and changes the size, so a tab top lowered further down survives
      // the next layout.
      case kStretch: g.setBottomRight(QPoint(w - row.right - 1, h - row.bottom - 1)); break;
      case kStretchAcross:
        g.setRight(w - row.right - 1);
        g.moveBottom(h - row.bottom - 1);
        break;
      default: break;
    }
    control->setGeometry(g);
  }
  // Narrow: the headers slide under the buttons; wide again: back up.
  const QTabBar* headers = m_tabs->Headers();
  const QRect third = headers->tabRect(kPageCount - 1);
  const int headersRight = headers->mapTo(this, third.topRight()).x();
  // The leftmost button in view: the child button when docked, since the close button lies to its
  // right.
  const QPushButton* button = m_docked ? m_childButton : m_dockButton;
  QRect tabs = m_tabs->geometry();
  if (headersRight >= button->x() && !m_tabMoved) {
    // A button at top 2 with height 20 has its bottom at 21, so the tabs start at 22. The bottom
    // edge stays, and the control gets shorter. m_tabMoved lets the top change only when the state
    // does.
    tabs.setTop(button->geometry().bottom() + 1);
    m_tabMoved = true;
  } else if (headersRight < button->x() && m_tabMoved) {
    tabs.setTop(m_initialTabTop);
    m_tabMoved = false;
  }
  m_tabs->setGeometry(tabs);
}

void CTCCDialog::OnEscape() {
  ControlCenterServices& services = CurrentControlCenterServices();
  // An open properties window takes Escape first. Only the next press leaves the control center,
  // to the active child when docked or to the next child window when floating.
  if (services.PropertiesOpen()) {
    services.CloseProperties();
  } else if (m_host == nullptr) {
    return;
  } else if (m_docked) {
    m_host->FocusActiveChild();
  } else {
    m_host->NextChildWindow();
  }
}

// True means the key is used up and goes no further; false leaves it to the widget that has the
// focus.
bool CTCCDialog::HandleKey(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool inPage = FocusInPage();
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // Ctrl+Tab, and Tab outside a page, keep their usual effect.
      if ((mods & Qt::ControlModifier) || !inPage) return false;
      if (event->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier)) {
        m_tabs->Headers()->setFocus(Qt::BacktabFocusReason);
      } else {
        // Through the proxy without bouncing back into the page, then on to
        // the control after the page.
        m_tabNavigation = true;
        m_focusProxy->setFocus(Qt::TabFocusReason);
        m_tabNavigation = false;
        QPushButton* next = m_docked ? m_childButton : m_dockButton;
        next->setFocus(Qt::TabFocusReason);
      }
      return true;
    case Qt::Key_F5:
      // Refreshes all the pages, not only the current one.
      for (CTCCPage* page : m_pages) {
        if (page) page->OnRoomsChanged();
      }
      return true;
    case Qt::Key_Delete:
      if ((mods & (Qt::ControlModifier | Qt::ShiftModifier)) || !inPage) return false;
      // Takes the same path as the main command, so nothing is deleted unless the list holds the
      // page's delete command. The key is used up either way.
      RouteToPage(kCmdClear);
      return true;
    case Qt::Key_Escape:
      OnEscape();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // The page's own control answers Enter itself, and a button takes it
      // as its press; anywhere else in the dialog (the page headers) it is
      // the current page's Enter on its current row.
      if (inPage || qobject_cast<QAbstractButton*>(QApplication::focusWidget()) != nullptr) return false;
      CTCCPage* page = GetCurrentPage();
      if (page == nullptr) return false;
      TrCtrlOwner& owner = *page;
      owner.OnReturnKey(page->Logic().CurrentRow());
      return true;
    }
    default:
      return false;
  }
}

bool CTCCDialog::eventFilter(QObject* watched, QEvent* event) {
  // Keys come first: one that HandleKey uses up never reaches the watched control.
  if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) return true;
  if (watched == m_focusProxy && event->type() == QEvent::FocusIn && !m_tabNavigation) {
    // Focus given to the proxy from outside moves on to the page, while Tab on its way out of the
    // page is let through.
    if (CTCCPage* page = GetCurrentPage()) page->setFocus(Qt::OtherFocusReason);
  }
  return QWidget::eventFilter(watched, event);
}

CTCCDialog* GetControlCenter() { return g_controlCenter.Find(); }
void SetControlCenterDialog(CTCCDialog* dialog) { (void)g_controlCenter.Install(dialog); }

void NotifyControlCenter(uint32_t kind, uint64_t param, uint32_t arg, uint32_t flag) {
  if (CTCCDialog* dialog = GetControlCenter()) dialog->Notify(kind, param, arg, flag);
}

void PostNotifyControlCenter(uint32_t kind, uint64_t param, uint32_t arg, uint32_t flag) {
  // The dialog is looked up when posting, not on delivery, so a notification posted before one is
  // installed is lost.
  if (CTCCDialog* dialog = GetControlCenter()) dialog->PostNotify(kind, param, arg, flag);
}

}  // namespace taruvo
