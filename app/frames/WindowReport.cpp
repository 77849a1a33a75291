// The test-only window report: what each window and pane shows, as JSON.
#include "app/frames/WindowReport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <utility>
#include <vector>

#include "app/frames/CMainFrame.h"
#include "app/frames/CMesEditFrame.h"
#include "app/frames/CNestMailFrame.h"
#include "app/frames/CTBrowserFrame.h"
#include "app/frames/CTCCFrame.h"
#include "app/frames/WindowArrangement.h"
#include "compose/ui/CToDoTree.h"
#include "editor/ui/CMesEditView.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/Sounds.h"
#include "ui/controlcenter/CSelectorTree.h"
#include "ui/controlcenter/CTCCPage.h"
#include "ui/controlcenter/SVTRNode.h"
#include "ui/hypertext/HTCtrlLogic.h"
#include "ui/mailwindow/CTTitleView.h"
#include "ui/reading/CLowerView.h"
#include "ui/reading/CNestMailView.h"
#include "ui/treelist/TrCtrlItem.h"

namespace taruvo {
namespace {

// How often the request file is looked for.
constexpr int kPollMilliseconds = 20;

QJsonArray Rect(const QRect& rect) { return QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()}; }

QRect GlobalRect(const QWidget& widget) { return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()); }

// A top-level window's outer rectangle, its window manager's frame
// included, as the window manager last described the frame. The widget
// keeps the frame's margins from its last move or resize; openbox, on a
// loaded machine, can set new ones (a maximised frame loses its borders)
// only after the window has taken its new size, and the widget then keeps
// the old ones until it next moves. The window handle reads them anew
// whenever they change.
QRect OuterRect(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle != nullptr ? handle->frameGeometry() : window.frameGeometry();
}

// A pane: where it lies, whether it is shown, the part its parents leave
// visible, and the height of one line of its font (what "a few rows" means).
QJsonObject Pane(const QWidget& widget) {
  const QRect shown = widget.isVisible() ? widget.visibleRegion().boundingRect() : QRect();
  return QJsonObject{{"rect", Rect(GlobalRect(widget))},
                     {"visible", widget.isVisible()},
                     {"shown", QJsonArray{shown.width(), shown.height()}},
                     {"line", widget.fontMetrics().lineSpacing()},
                     {"char", widget.fontMetrics().averageCharWidth()}};
}

// A point a little into a row's text: past its tree lines, box and mark
// icons, wherever the bar's width has put them (a click on a mark icon
// would change the mark instead of choosing the row).
int TextX(const CTrCtrl& control, int row, const QRect& rect) {
  int textStart = -1;
  for (int x = rect.left(); x < rect.right(); x += 2) {
    const std::optional<TrHit> hit = control.HitTest(QPoint(x, rect.center().y()));
    if (!hit || hit->row != row) continue;
    if (hit->part != kTrPartText) {
      textStart = -1;
    } else if (textStart < 0) {
      textStart = x;
    }
  }
  if (textStart < 0) return std::min(rect.width() / 3, 120);
  return std::min(textStart + 24, rect.right() - 1);
}

// The middle of each mark icon of a row (global points, by mark column), so
// that a click can reach a mark wherever the bar's width has put it.
QJsonArray MarkPoints(const CTrCtrl& control, int row, const QRect& rect) {
  std::vector<std::pair<int, int>> spans;  // first and last x per column
  for (int x = rect.left(); x < rect.right(); ++x) {
    const std::optional<TrHit> hit = control.HitTest(QPoint(x, rect.center().y()));
    if (!hit || hit->row != row || hit->part < 0) continue;
    const size_t column = static_cast<size_t>(hit->part);
    if (spans.size() <= column) spans.resize(column + 1, {-1, -1});
    if (spans[column].first < 0) spans[column].first = x;
    spans[column].second = x;
  }
  QJsonArray points;
  for (const auto& [first, last] : spans) {
    const QPoint point = control.viewport()->mapToGlobal(QPoint((first + last) / 2, rect.center().y()));
    points.append(first < 0 ? QJsonValue() : QJsonValue(QJsonArray{point.x(), point.y()}));
  }
  return points;
}

// The rows of a tree-and-list control that lie in its viewport: a point in
// each (global) and what `describe` adds.
template <typename Describe>
QJsonArray Rows(const CTrCtrl& control, Describe describe) {
  QJsonArray rows;
  const QWidget& viewport = *control.viewport();
  for (int row = control.GetTopRow(); row < control.GetRowCount(); ++row) {
    const QRect rect = control.RowRect(row);
    if (rect.top() >= viewport.height()) break;
    const QPoint centre = viewport.mapToGlobal(QPoint(TextX(control, row, rect), rect.center().y()));
    QJsonObject entry = describe(row);
    entry["row"] = row;
    entry["x"] = centre.x();
    entry["y"] = centre.y();
    rows.append(entry);
  }
  return rows;
}

// A page of the control center (the mailbox tree, the to-do list, ...):
// the mailbox tree's rows with their names, the others' rows by place.
QJsonObject Tree(CTCCPage& page) {
  QJsonObject pane = Pane(page);
  pane["page"] = dynamic_cast<CToDoTree*>(&page) != nullptr ? "todo" : "other";
  if (auto* tree = dynamic_cast<CSelectorTree*>(&page)) {
    pane["page"] = "mailboxes";
    pane["rows"] = Rows(page, [tree](int row) {
      const CSVTRNode* node = tree->NodeOfRow(row);
      if (node == nullptr) return QJsonObject{};
      QJsonObject entry{{"text", ToQString(tree->GetNodeText(node))}, {"name", ToQString(node->GetName())}};
      if (const auto* room = dynamic_cast<const CRoomSVTRNode*>(node)) entry["room"] = static_cast<qint64>(room->roomId);
      return entry;
    });
  } else {
    pane["rows"] = Rows(page, [](int) { return QJsonObject{}; });
  }
  return pane;
}

// The shown pages of the control center inside the widget (the pages are
// no QObject classes of their own: findChildren cannot tell them).
std::vector<CTCCPage*> Pages(const QWidget& parent) {
  std::vector<CTCCPage*> pages;
  for (QWidget* widget : parent.findChildren<QWidget*>()) {
    if (auto* page = dynamic_cast<CTCCPage*>(widget); page != nullptr && page->isVisible()) pages.push_back(page);
  }
  return pages;
}

// The buttons of a toolbar that it had no room for (behind its "»").
int CutButtons(const QToolBar& bar) {
  int cut = 0;
  for (QAction* action : bar.actions()) {
    if (!action->isVisible() || action->isSeparator()) continue;
    const QWidget* button = bar.widgetForAction(action);
    if (button != nullptr && !button->isVisible()) ++cut;
  }
  return cut;
}

QJsonObject ChildWindow(QMdiSubWindow& window, const QMdiArea& area) {
  QJsonObject report{{"title", window.windowTitle()},
                     {"class", window.metaObject()->className()},
                     {"rect", Rect(window.geometry())},
                     {"global", Rect(GlobalRect(window))},
                     {"visible", window.isVisible()},
                     {"maximized", window.isMaximized()},
                     {"minimized", window.isMinimized()},
                     {"active", area.activeSubWindow() == &window},
                     {"minimum", QJsonArray{window.minimumWidth(), window.minimumHeight()}},
                     {"titleBar", TitleBarHeight(window)}};
  // The least size at which the window can be used, before the area bounds it.
  if (const auto* child = qobject_cast<const CTaruvoChildWnd*>(&window)) {
    const QSize usable = child->UsableMinimumSize();
    report["usable"] = QJsonArray{usable.width(), usable.height()};
  }
  QJsonObject panes;
  if (auto* mail = dynamic_cast<CTBrowserFrame*>(&window)) {
    report["kind"] = "mailbox";
    if (mail->TitleView() != nullptr) {
      QJsonObject list = Pane(*mail->TitleView());
      CTrCtrl& control = mail->TitleView()->Ctrl();
      list["count"] = control.GetRowCount();
      list["current"] = mail->TitleView()->CurrentRow();
      // The article the text pane shows (0: none) and how many lines it
      // is laid out in.
      report["shownArticle"] = static_cast<qint64>(mail->TitleView()->ShownArticleId());
      // Whether each row is selected: a click on a row has been taken in.
      list["rows"] = Rows(control, [&control](int row) {
        const TRCTRLITEM* item = control.GetRowItem(row);
        return QJsonObject{{"selected", item != nullptr && (item->flags & TRIF_SELECTED) != 0},
                           {"marks", MarkPoints(control, row, control.RowRect(row))}};
      });
      panes["list"] = list;
    }
    if (mail->LowerView() != nullptr) {
      QJsonObject text = Pane(*mail->LowerView());
      const HTCtrlLogic& logic = mail->LowerView()->Text().Logic();
      text["lines"] = logic.LineCount();
      // The columns it wraps at and the links it shows: what the display
      // settings change in the open mail.
      text["wrap"] = logic.WrapColumns();
      int links = 0;
      for (const HTColorRun& run : logic.Runs().Runs()) links += logic.LinkKinds()[run.kind] ? 1 : 0;
      text["links"] = links;
      panes["text"] = text;
    }
  } else if (auto* editor = dynamic_cast<CMesEditFrame*>(&window)) {
    report["kind"] = "editor";
    panes["text"] = Pane(editor->View());
    if (editor->ToolBar() != nullptr) {
      QJsonObject bar = Pane(*editor->ToolBar());
      bar["cut"] = CutButtons(*editor->ToolBar());
      panes["buttons"] = bar;
    }
  } else if (auto* nested = dynamic_cast<CNestMailFrame*>(&window)) {
    report["kind"] = "nested";
    panes["text"] = Pane(nested->View());
  } else if (dynamic_cast<CTCCFrame*>(&window) != nullptr) {
    report["kind"] = "control-center";
    for (CTCCPage* page : Pages(window)) panes["tree"] = Tree(*page);
  } else {
    report["kind"] = "other";
  }
  report["panes"] = panes;
  return report;
}

// The window's keyboard, for the tests that drive it with keys alone: the
// control that has the focus (its class, its name, and the tab page it
// lies on, -1 off every page), each tab set's current page, and the texts
// of the shown labels.
QJsonObject Keyboard(QWidget& window) {
  QJsonObject focus;
  if (QWidget* widget = window.focusWidget()) {
    int page = -1;
    for (QWidget* child = widget; child != nullptr && child != &window; child = child->parentWidget()) {
      auto* tabs = qobject_cast<QTabWidget*>(child->parentWidget() ? child->parentWidget()->parentWidget() : nullptr);
      if (tabs != nullptr && tabs->indexOf(child) >= 0) {
        page = tabs->indexOf(child);
        break;
      }
    }
    focus = QJsonObject{{"class", widget->metaObject()->className()}, {"name", widget->objectName()}, {"page", page}};
  }
  QJsonArray tabs;
  for (QTabWidget* set : window.findChildren<QTabWidget*>()) {
    if (set->isVisible()) tabs.append(QJsonObject{{"name", set->objectName()}, {"current", set->currentIndex()}});
  }
  // A sheet's own bar over a stack of pages is a tab set too.
  for (QTabBar* bar : window.findChildren<QTabBar*>()) {
    if (bar->isVisible() && qobject_cast<QTabWidget*>(bar->parentWidget()) == nullptr) {
      tabs.append(QJsonObject{{"name", bar->objectName()}, {"current", bar->currentIndex()}});
    }
  }
  QJsonArray labels;
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (label->isVisible()) labels.append(QJsonObject{{"name", label->objectName()}, {"text", label->text()}});
  }
  return QJsonObject{{"focus", focus}, {"tabs", tabs}, {"labels", labels}};
}

QJsonObject TopLevel(QWidget& window) {
  QJsonArray buttons;
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!button->isVisible()) continue;
    QJsonObject entry{{"text", button->text()}, {"rect", Rect(GlobalRect(*button))}, {"enabled", button->isEnabled()}};
    // A check box or radio button says whether it is ticked.
    if (button->isCheckable()) entry["checked"] = button->isChecked();
    buttons.append(entry);
  }
  // The X window, for the walk to give it the keyboard.
  QJsonObject report{{"title", window.windowTitle()},
                     {"window", static_cast<qint64>(window.winId())},
                     {"class", window.metaObject()->className()},
                     {"modal", window.isModal()},
                     {"frame", Rect(OuterRect(window))},
                     {"rect", Rect(window.geometry())},
                     {"buttons", buttons},
                     {"keyboard", Keyboard(window)}};
  // The folder a file or folder browser shows.
  if (const auto* browser = qobject_cast<const QFileDialog*>(&window)) {
    report["directory"] = browser->directory().absolutePath();
  }
  return report;
}

}  // namespace

WindowReport::WindowReport() {
  m_path = qEnvironmentVariable("TARUVO_WINDOW_REPORT");
  if (m_path.isEmpty()) return;
  m_timer = new QTimer(this);
  m_timer->setInterval(kPollMilliseconds);
  connect(m_timer, &QTimer::timeout, this, &WindowReport::AnswerRequest);
  m_timer->start();
}

WindowReport::~WindowReport() = default;

void WindowReport::AnswerRequest() {
  const QString request = m_path + QStringLiteral(".request");
  if (!QFile::exists(request)) return;
  QSaveFile file(m_path);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(QJsonDocument(Describe()).toJson(QJsonDocument::Compact));
    (void)file.commit();
  }
  QFile::remove(request);
}

QJsonObject WindowReport::Describe() {
  QJsonObject report;
  QJsonArray others;
  CMainFrame* frame = nullptr;
  int menus = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* main = dynamic_cast<CMainFrame*>(window)) {
      frame = main;
      continue;
    }
    if (!window->isVisible()) continue;
    // Menus and tips bypass the window manager and are no one's to place;
    // the shown menus are counted (a menu and its open submenus).
    if (qobject_cast<QMenu*>(window) != nullptr) {
      ++menus;
      continue;
    }
    if (window->windowType() == Qt::ToolTip || window->windowType() == Qt::Popup) continue;
    others.append(TopLevel(*window));
  }
  report["dialogs"] = others;
  report["menus"] = menus;
  report["sounds"] = QJsonObject{{"noMoreArticle", PlayedSoundCount(SoundEvent::NoMoreArticle)},
                                 {"windowSwitch", PlayedSoundCount(SoundEvent::WindowSwitch)},
                                 {"autopilotEnd", PlayedSoundCount(SoundEvent::AutopilotEnd)}};
  QScreen* screen = frame != nullptr ? frame->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    report["screen"] = Rect(screen->geometry());
    report["available"] = Rect(screen->availableGeometry());
  }
  if (frame == nullptr || !frame->isVisible()) return report;
  QMdiArea& area = *frame->MdiArea();
  report["frame"] = QJsonObject{{"title", frame->windowTitle()},
                                {"frame", Rect(OuterRect(*frame))},
                                {"rect", Rect(frame->geometry())},
                                {"maximized", frame->isMaximized()}};
  report["area"] = Rect(GlobalRect(*area.viewport()));
  // The control center's bar beside the area, when it shows.
  for (const QDockWidget* bar : frame->findChildren<QDockWidget*>()) {
    if (bar->isVisible()) report["bar"] = Rect(GlobalRect(*bar));
  }
  // A maximised child's buttons (minimise, restore, close) in the menu bar.
  if (QWidget* corner = frame->menuBar()->cornerWidget(Qt::TopRightCorner); corner != nullptr && corner->isVisible()) {
    report["controls"] = Rect(GlobalRect(*corner));
  }
  QJsonArray trees;
  for (CTCCPage* page : Pages(*frame)) trees.append(Tree(*page));
  report["trees"] = trees;
  QJsonArray windows;
  for (QMdiSubWindow* window : area.subWindowList(QMdiArea::StackingOrder)) windows.append(ChildWindow(*window, area));
  report["windows"] = windows;
  return report;
}

}  // namespace taruvo
