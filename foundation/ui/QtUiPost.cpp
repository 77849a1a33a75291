/*
 * Queues closures on the application object, so Qt runs them in that object's thread. Each
 * instance remembers the UiPost it replaced, so nested instances must be destroyed in reverse
 * order of creation.
 */
#include "foundation/ui/QtUiPost.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace taruvo {

QtUiPost::QtUiPost() : m_previous(SetCurrentUiPost(this)) {}

QtUiPost::~QtUiPost() { SetCurrentUiPost(m_previous); }

bool QtUiPost::Post(std::function<void()> task) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || !task) return false;
  return QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

bool QtUiPost::IsUiThread() const {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace taruvo
