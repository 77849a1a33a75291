// The status window's focus rules.
#include "transfer/ui/StatusWindowFocus.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>

namespace taruvo {

// Keeps keyboard focus inside the status window by filtering the events of the window and the
// controls in the cycle. Key presses on a control go to OnKey, which moves between controls or
// tabs. While the window is inactive the wanted control is kept in m_target and gets the focus at
// the next activation. The object is a child of the window and so ends with it.
StatusWindowFocus::StatusWindowFocus(QWidget& window, QTabWidget& tabs, std::vector<QWidget*> cycle)
    : QObject(&window), m_window(window), m_tabs(tabs), m_cycle(std::move(cycle)) {
  m_window.installEventFilter(this);
  for (QWidget* control : m_cycle) control->installEventFilter(this);
  // A tab chosen with the mouse takes the keyboard into its pane; the bar
  // handles the press first, so the pane is the one now shown.
  connect(m_tabs.tabBar(), &QTabBar::tabBarClicked, this, [this] { FocusPane(); }, Qt::QueuedConnection);
}

void StatusWindowFocus::SelectTabAndFocusPane(int tab) {
  m_tabs.setCurrentIndex(tab);
  FocusPane();
}

// In an inactive window the pane is only noted, replacing the control remembered when the window
// was left, so a tab chosen meanwhile wins on return.
void StatusWindowFocus::FocusPane() {
  QWidget* pane = m_tabs.currentWidget();
  if (pane == nullptr) return;
  if (m_window.isActiveWindow()) {
    pane->setFocus(Qt::OtherFocusReason);
  } else {
    m_target = pane;
  }
}

QWidget* StatusWindowFocus::NextInCycle(QWidget* from, bool forward) const {
  const auto at = std::find(m_cycle.begin(), m_cycle.end(), from);
  if (at == m_cycle.end()) return nullptr;
  const size_t count = m_cycle.size();
  const size_t start = static_cast<size_t>(at - m_cycle.begin());
  for (size_t step = 1; step < count; ++step) {
    // Adding count keeps the unsigned sum from going below zero: of 7 controls, one step back from
    // 0 is (0 + 7 - 1) % 7 = 6. Steps stop short of count, so the starting control is never
    // returned.
    QWidget* control = m_cycle[(forward ? start + step : start + count - step) % count];
    if (control->isVisible() && control->isEnabled()) return control;
  }
  return nullptr;
}

bool StatusWindowFocus::OnKey(QWidget* from, int key, Qt::KeyboardModifiers modifiers) {
  const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
  const bool shift = (modifiers & Qt::ShiftModifier) != 0;
  const int count = m_tabs.count();
  const int current = m_tabs.currentIndex();
  // Ctrl is tested before the plain Tab case, which would otherwise take these keys. Of 3 tabs,
  // going back from 0 gives (0 + 2) % 3 = 2.
  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && ctrl) {
    const bool back = shift || key == Qt::Key_Backtab;
    SelectTabAndFocusPane((current + (back ? count - 1 : 1)) % count);
    return true;
  }
  // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift, and both go backwards.
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    if (QWidget* next = NextInCycle(from, !(shift || key == Qt::Key_Backtab))) {
      next->setFocus(shift || key == Qt::Key_Backtab ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    }
    return true;  // with nowhere to go the key goes nowhere else either
  }
  if ((key == Qt::Key_Left || key == Qt::Key_Right) && from == m_tabs.tabBar() && !ctrl) {
    const int next = current + (key == Qt::Key_Left ? -1 : 1);
    // Unlike Ctrl+Tab the arrows do not wrap; at either end the key is swallowed without a change.
    if (next >= 0 && next < count) m_tabs.setCurrentIndex(next);  // the focus stays on the bar
    return true;
  }
  return false;
}

bool StatusWindowFocus::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* widget = qobject_cast<QWidget*>(watched);
      const auto* key = static_cast<QKeyEvent*>(event);
      // True stops the event here, so Qt's own Tab handling does not move the focus a second time.
      // Keys sent to the window itself pass through.
      return widget != nullptr && widget != &m_window && OnKey(widget, key->key(), key->modifiers());
    }
    case QEvent::WindowDeactivate:
      if (watched == &m_window) {
        if (QWidget* focused = m_window.focusWidget()) m_target = focused;
      }
      return false;
    case QEvent::WindowActivate:
      // The remembered control may have been hidden or disabled meanwhile, as the abort button is
      // when an access ends; then the focus is left to Qt.
      if (watched == &m_window && m_target && m_target->isVisible() && m_target->isEnabled()) {
        m_target->setFocus(Qt::ActiveWindowFocusReason);
      }
      return false;
    default: return false;
  }
}

}  // namespace taruvo
