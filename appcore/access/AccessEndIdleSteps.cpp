// The idle steps after an access.
#include "appcore/access/AccessEndIdleSteps.h"

namespace taruvo {

void AccessEndIdleSteps::RunAll() {
  QuitAfterAccess();
  RecountMarks();
  ImportPending();
  CloseRequested();
}

void AccessEndIdleSteps::QuitAfterAccess() {
  // Taken when the close is posted: a close the user refuses (a compose
  // window kept open) is not asked again on every later pass.
  if (AccessRunning() || !m_flags.quitAfterAccess.load()) return;
  m_flags.quitAfterAccess = false;
  if (m_hooks.postClose) m_hooks.postClose();
}

void AccessEndIdleSteps::RecountMarks() {
  const bool asked = IdleFlags::Take(m_flags.marksToRecount);
  const bool storeAsked = m_hooks.takeRecountRequest && m_hooks.takeRecountRequest();
  if ((asked || storeAsked) && m_hooks.recountMarks) m_hooks.recountMarks();
}

void AccessEndIdleSteps::ImportPending() {
  // NEW/ is written by a running access; the flag waits until it has ended.
  if (AccessRunning() || !IdleFlags::Take(m_flags.importPending)) return;
  if (m_hooks.importWaitingMail) m_hooks.importWaitingMail();
  if (m_hooks.saveAll && !m_hooks.saveAll() && m_hooks.saveFailed) m_hooks.saveFailed();
}

void AccessEndIdleSteps::CloseRequested() {
  if (IdleFlags::Take(m_flags.closeRequested) && m_hooks.postClose) m_hooks.postClose();
}

}  // namespace taruvo
