// The one idle dispatcher of the user-interface thread: runs an idle pass
// when the event loop is about to wait, never while a modal dialog, a popup
// menu or a long store operation is active (their nested event loops would
// otherwise run it in the middle of their work).
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>

#include "appcore/IdleQueue.h"

namespace taruvo {

class IdleDispatcher : public QObject {
  Q_OBJECT

 public:
  // The place of the idle-message delivery among the steps of a pass.
  static constexpr int kDeliveryStep = 8;

  // `queue` outlives the dispatcher; its wake hook is set here.
  explicit IdleDispatcher(IdleQueue& queue, QObject* parent = nullptr);
  ~IdleDispatcher() override;

  // A step of every pass; steps run by ascending order, the delivery of idle
  // messages at kDeliveryStep.
  void AddStep(int order, std::function<void()> step);
  // Where idle messages go (kind 0: every child frame, 1: the main frame).
  void SetDeliver(std::function<void(const CIdleMessage&)> deliver) { m_deliver = std::move(deliver); }

  // Asks for a pass at the next quiet moment; any thread.
  void RequestPass();
  // Whether a pass may run now.
  static bool Blocked();
  // Runs a pass now unless blocked; true when it ran.
  bool RunPass();
  // Runs a pass now even from inside a step of another (closing excess
  // windows, which an idle message asks for, lets the idle work run its
  // rounds); not while blocked or stopped. True when it ran.
  bool RunNestedPass();
  int PassCount() const { return m_passes; }
  // No passes any more (the application has begun to end).
  void Stop() { m_stopped = true; }

 signals:
  void PassFinished();

 private:
  void AboutToBlock();
  void RunSteps();
  void Schedule();

  IdleQueue& m_queue;
  std::multimap<int, std::function<void()>> m_steps;
  std::function<void(const CIdleMessage&)> m_deliver;
  static constexpr int kRetryMs = 50;
  QTimer m_retry;
  bool m_wanted = false;  // a pass was asked for and has not run yet
  bool m_scheduled = false;
  bool m_ranSinceWake = false;
  bool m_inPass = false;
  bool m_stopped = false;
  int m_passes = 0;
};

}  // namespace taruvo
