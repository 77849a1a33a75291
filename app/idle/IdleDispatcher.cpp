// Idle passes: one after each burst of events, none while the user is in a
// modal dialog or a menu or a long operation runs.
#include "app/idle/IdleDispatcher.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "store/services/LongOperation.h"

namespace taruvo {

IdleDispatcher::IdleDispatcher(IdleQueue& queue, QObject* parent) : QObject(parent), m_queue(queue) {
  if (auto* dispatcher = QAbstractEventDispatcher::instance(thread())) {
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &IdleDispatcher::AboutToBlock);
  }
  m_queue.SetWake([this] { RequestPass(); });
  m_retry.setSingleShot(true);
  m_retry.setInterval(kRetryMs);
  connect(&m_retry, &QTimer::timeout, this, &IdleDispatcher::Schedule);
  AddStep(kDeliveryStep, [this] {
    // One at a time, the queue's lock not held while one is delivered: what
    // a receiver queues is delivered in this pass too, after the rest.
    while (const std::optional<CIdleMessage> message = m_queue.TakeFirst()) {
      if (m_deliver && (message->kind == CIdleMessage::kAllChildFrames ||
                        message->kind == CIdleMessage::kMainFrame)) {
        m_deliver(*message);
      }
    }
  });
}

IdleDispatcher::~IdleDispatcher() { m_queue.SetWake({}); }

void IdleDispatcher::AddStep(int order, std::function<void()> step) {
  m_steps.emplace(order, std::move(step));
}

void IdleDispatcher::RequestPass() {
  // From another thread this only wakes the loop; the pass itself is
  // decided on the user-interface thread.
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_ranSinceWake = false;
        m_wanted = true;
        Schedule();
      },
      Qt::QueuedConnection);
}

bool IdleDispatcher::Blocked() {
  return QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr ||
         LongOperationScope::Active();
}

void IdleDispatcher::AboutToBlock() {
  // The pass we ran ourselves woke the loop once more; waiting again after
  // it needs no further pass unless something was queued meanwhile.
  if (m_ranSinceWake && !m_queue.HasPending()) {
    m_ranSinceWake = false;
    return;
  }
  Schedule();
}

void IdleDispatcher::Schedule() {
  if (m_scheduled || m_stopped) return;
  if (m_inPass || Blocked()) {
    // Work is waiting: look again shortly rather than rely on the loop
    // blocking once the dialog or operation has ended.
    if (m_wanted && !m_retry.isActive()) m_retry.start();
    return;
  }
  m_scheduled = true;
  QTimer::singleShot(0, this, [this] {
    m_scheduled = false;
    (void)RunPass();
  });
}

bool IdleDispatcher::RunPass() {
  if (m_stopped || m_inPass || Blocked()) return false;
  RunSteps();
  return true;
}

bool IdleDispatcher::RunNestedPass() {
  if (m_stopped || Blocked()) return false;
  RunSteps();
  return true;
}

void IdleDispatcher::RunSteps() {
  const bool outer = m_inPass;
  m_inPass = true;
  m_wanted = false;
  for (auto& [order, step] : m_steps) step();
  m_inPass = outer;
  ++m_passes;
  m_ranSinceWake = true;
  emit PassFinished();
}

}  // namespace taruvo
