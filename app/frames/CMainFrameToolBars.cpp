// Building the main frame's toolbars from the layout, their button images
// (cut from the strip in the resources) and their dynamic tips.
#include <QAction>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "app/frames/CMainFrame.h"
#include "app/router/CommandRouter.h"
#include "appcore/CommandIds.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

namespace {

// Turns the toolbar layout into live toolbars, cuts the button images from one strip and answers
// the buttons' tip events. A rebuild deletes the old bars and makes one per entry list, its
// buttons showing the router's actions. The frame installs itself as event filter on the buttons,
// and a tip is worked out at the moment it is asked for: a dynamic text first, then the action's
// own. A bar's object name carries its numeric id, by which the frame recognises it later.
constexpr int kStripImageWidth = 24;
constexpr int kStripImageHeight = 23;

Qt::ToolBarArea DockArea(std::int32_t position) {
  switch (position) {
    case 1: return Qt::BottomToolBarArea;
    case 2: return Qt::LeftToolBarArea;
    case 3: return Qt::RightToolBarArea;
    default: return Qt::TopToolBarArea;
  }
}

}  // namespace

QIcon CMainFrame::ButtonIcon(int catalogueIndex) const {
  QIcon icon;
  if (m_strip.isNull()) return icon;
  // The images lie side by side without gaps, in catalogue order: index 3 is cut at x = 72.
  const QPixmap large = m_strip.copy(catalogueIndex * kStripImageWidth, 0, kStripImageWidth, kStripImageHeight);
  const auto small = CToolBarCustomizeData::GetSizes(0);
  icon.addPixmap(large);
  // Both sizes go into one icon, so an action keeps its icon when the button size changes and Qt
  // picks the fitting pixmap.
  icon.addPixmap(large.scaled(small.imageWidth, small.imageHeight, Qt::IgnoreAspectRatio,
                              Qt::SmoothTransformation));
  return icon;
}

// The router's actions survive the deleted bars, since QWidget::addAction takes no ownership;
// separators belong to their bar and go with it.
void CMainFrame::RebuildToolBars() {
  for (QToolBar* bar : m_toolBars) {
    removeToolBar(bar);
    delete bar;
  }
  m_toolBars.clear();
  const std::vector<std::vector<int>> bars = m_toolBarLayout.Bars();
  for (std::size_t n = 0; n < bars.size(); ++n) CreateToolBar(bars[n], static_cast<int>(n));
  for (QToolBar* bar : m_toolBars) bar->setVisible(m_frames.toolbar > 0);
}

void CMainFrame::CreateToolBar(const std::vector<int>& entries, int barNumber) {
  if (barNumber >= CToolBarCustomizeData::kMaxBars) return;
  auto* bar = new QToolBar(this);
  bar->setObjectName(QString::number(kIdFirstToolBar + static_cast<std::uint32_t>(barNumber)));
  bar->setWindowTitle(QStringLiteral("ツールバー"));
  // The toolbars have no right-click menu (the frame's would offer to hide
  // them, which the toolbar dialog does).
  bar->setContextMenuPolicy(Qt::PreventContextMenu);
  const auto sizes = CToolBarCustomizeData::GetSizes(m_toolBarLayout.ButtonSize());
  bar->setIconSize(QSize(sizes.imageWidth, sizes.imageHeight));
  // Bars 0 to 4 have a stored position. The test comes before the index, so bar 5 and later dock
  // at the top without reading the array.
  const Qt::ToolBarArea area = barNumber < 5 ? DockArea(m_toolBarLayout.barPositions[barNumber])
                                             : Qt::TopToolBarArea;
  if (barNumber > 0) addToolBarBreak(area);
  addToolBar(area, bar);
  for (int entry : entries) {
    if (entry < 0) {
      bar->addSeparator();
      continue;
    }
    const std::uint32_t id = CToolBarCustomizeData::GetButtonId(entry);
    QAction* action = m_router->Action(id);
    // The action is shared, so an icon it already has stays. Without a strip the icon remains null
    // and the next rebuild tries again.
    if (action->icon().isNull()) action->setIcon(ButtonIcon(entry));
    // The menu gives the action its text (with mnemonic and keys); a
    // command no menu holds is named by the catalogue. The tip is made when
    // asked for (ButtonTipText), from the command's text then.
    const QString buttonText = ToQString(CToolBarCustomizeData::GetButtonText(entry));
    if (action->text().isEmpty()) action->setText(buttonText);
    bar->addAction(action);
    if (QWidget* button = bar->widgetForAction(action)) {
      button->setMinimumSize(sizes.buttonWidth, sizes.buttonHeight);
      button->installEventFilter(this);
    }
  }
  m_toolBars.push_back(bar);
}

// The parent is checked first, so a toolbar inside a compose window is refused whatever its name;
// a name that is not a number fails through ok.
bool CMainFrame::IsMainFrameToolBar(const QWidget* widget) const {
  if (!widget || widget->parentWidget() != this) return false;
  bool ok = false;
  const std::uint32_t id = widget->objectName().toUInt(&ok);
  return ok && id >= kIdFirstToolBar && id <= kIdLastToolBar;
}

// An empty string is an answer too and leaves the button without a tip; nullopt makes
// ButtonTipText fall back to the action's text.
std::optional<QString> CMainFrame::GetToolTipText(std::uint32_t commandId) const {
  switch (commandId) {
    case kCmdLowerPaneFont1: case kCmdLowerPaneFont2: case kCmdLowerPaneFont3: case kCmdLowerPaneFont4: {
      const int font = commandId == kCmdLowerPaneFont1   ? 1
                       : commandId == kCmdLowerPaneFont2 ? 2
                       : commandId == kCmdLowerPaneFont3 ? 3
                                                         : 4;
      if (!m_hooks.lowerPaneFontTip) return QString();
      return m_hooks.lowerPaneFontTip(font).value_or(QString()).left(80);
    }
    default:
      break;
  }
  if (commandId >= kCmdFirstMailbox && commandId <= kCmdLastMailbox) {
    // The hook counts mailboxes from 1: kCmdFirstMailbox asks for number 1.
    const int n = static_cast<int>(commandId - kCmdFirstMailbox) + 1;
    if (!m_hooks.nthMailboxName) return QString();
    return m_hooks.nthMailboxName(n).value_or(QString()).left(80);
  }
  return std::nullopt;
}

QString CMainFrame::ButtonTipText(std::uint32_t commandId) const {
  if (std::optional<QString> tip = GetToolTipText(commandId)) return *tip;
  QString text = m_router->Action(commandId)->text();
  // "コピー(&C)\tCtrl+C" and "検索(&F)..." name the commands "コピー" and "検索".
  text = text.section(QLatin1Char('\t'), 0, 0);
  // The bracketed mnemonic goes as a whole before the lone ampersands; the other way round
  // "コピー(&C)" would end as "コピー(C)".
  text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
  text.remove(QLatin1Char('&'));
  if (text.endsWith(QLatin1String("..."))) text.chop(3);
  return text.trimmed();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    if (auto* button = qobject_cast<QToolButton*>(watched); button && button->defaultAction()) {
      bool ok = false;
      const std::uint32_t id = button->defaultAction()->data().toUInt(&ok);
      if (ok) {
        const QString tip = ButtonTipText(id);
        const auto* help = static_cast<QHelpEvent*>(event);
        if (tip.isEmpty()) {
          QToolTip::hideText();
        } else {
          QToolTip::showText(help->globalPos(), tip, button);
        }
        // True stops the event here; passed on, it would let the button show Qt's own tip.
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace taruvo
