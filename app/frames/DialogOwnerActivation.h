// Gives the keyboard back to a dialog's owner window when the dialog closes.
// A window manager usually activates the owner itself; a display without
// one (or with one that does not) leaves no window of the program active,
// and the keys then reach whatever widget had the focus before the dialog
// opened instead of the window the dialog's command opened.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <vector>

namespace taruvo {

class DialogOwnerActivation final : public QObject {
  Q_OBJECT

 public:
  explicit DialogOwnerActivation(QObject* parent = nullptr);

 private:
  void OnFocusWindowChanged(QWindow* window);
  void LaterActivateOwner();
  void ActivateOwner();

  QPointer<QWindow> m_focused;  // the window that had the keyboard last
  // Its owner (transient parent), that one's owner and so on: a dialog's
  // owner may be a dialog that closes in the same turn.
  std::vector<QPointer<QWindow>> m_owners;
  QMetaObject::Connection m_hidden, m_gone;  // watching m_focused go
};

}  // namespace taruvo
