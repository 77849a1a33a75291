// The status window's keyboard: which control a chosen tab hands the focus
// to, the tab keys on the tab bar, Tab and Shift+Tab over the window's own
// cycle of controls, and the control that gets the focus back when the
// window becomes active again.
#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QTabWidget;
class QWidget;

namespace taruvo {

class StatusWindowFocus final : public QObject {
 public:
  // cycle: the controls in Tab order, the tab widget's bar among them; the
  // tabs' pages are the panes. Watches the window and every control.
  StatusWindowFocus(QWidget& window, QTabWidget& tabs, std::vector<QWidget*> cycle);

  // Selects the tab and gives its pane the focus, or, while the window is
  // not active, keeps the pane as the control to get it on activation.
  void SelectTabAndFocusPane(int tab);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool OnKey(QWidget* from, int key, Qt::KeyboardModifiers modifiers);
  // The next (or previous) shown and enabled control of the cycle after
  // `from`; null when none but `from` qualifies or `from` is outside it.
  QWidget* NextInCycle(QWidget* from, bool forward) const;
  void FocusPane();

  QWidget& m_window;
  QTabWidget& m_tabs;
  std::vector<QWidget*> m_cycle;
  QPointer<QWidget> m_target;  // gets the focus when the window is activated
};

}  // namespace taruvo
