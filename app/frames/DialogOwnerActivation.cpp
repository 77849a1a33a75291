#include "app/frames/DialogOwnerActivation.h"

#include <QGuiApplication>
#include <QTimer>

namespace taruvo {

DialogOwnerActivation::DialogOwnerActivation(QObject* parent) : QObject(parent) {
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &DialogOwnerActivation::OnFocusWindowChanged);
}

void DialogOwnerActivation::OnFocusWindowChanged(QWindow* window) {
  if (window == nullptr) {
    LaterActivateOwner();
    return;
  }
  disconnect(m_hidden);
  disconnect(m_gone);
  m_focused = window;
  m_owners.clear();
  for (QWindow* owner = window->transientParent(); owner != nullptr; owner = owner->transientParent()) {
    m_owners.emplace_back(owner);
  }
  if (m_owners.empty()) return;
  // A window that is hidden or deleted while it has the keyboard does not
  // always say that it lost it (the platform may only forget it).
  m_hidden = connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
    if (!visible) LaterActivateOwner();
  });
  m_gone = connect(window, &QObject::destroyed, this, &DialogOwnerActivation::LaterActivateOwner);
}

void DialogOwnerActivation::LaterActivateOwner() {
  // Decided once the closing has run its course, when a window manager may
  // also have chosen the next window.
  if (!m_owners.empty()) QTimer::singleShot(0, this, &DialogOwnerActivation::ActivateOwner);
}

void DialogOwnerActivation::ActivateOwner() {
  const QWindow* now = QGuiApplication::focusWindow();
  if (now != nullptr && now->isVisible()) return;
  // A dialog that is still shown lost the keyboard to another program,
  // which keeps it.
  if (m_focused != nullptr && m_focused->isVisible()) return;
  // The nearest owner still shown: the one that opened the dialog may have
  // closed with it (the second step of a dialog ends the first as well).
  for (const QPointer<QWindow>& owner : m_owners) {
    if (owner != nullptr && owner->isVisible()) {
      owner->requestActivate();
      return;
    }
  }
}

}  // namespace taruvo
