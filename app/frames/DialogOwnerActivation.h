// Gives the keyboard back to a dialog's owner window when the dialog closes.
// A window manager usually activates the owner itself; a display without
// one (or with one that does not) leaves no window of the program active,
// and the keys then reach whatever widget had the focus before the dialog
// opened instead of the window the dialog's command opened.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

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
  QPointer<QWindow> m_owner;    // its owner (transient parent), if any
  QMetaObject::Connection m_hidden, m_gone;  // watching m_focused go
};

}  // namespace taruvo
