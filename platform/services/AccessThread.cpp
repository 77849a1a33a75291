/*
 * Keeps a per-thread flag that each scope sets and then puts back, so an inner scope's end leaves
 * the outer mark.
 */
#include "platform/services/AccessThread.h"

namespace taruvo {

namespace {
thread_local bool t_isAccessThread = false;
}

bool IsAutoPilotThread() { return t_isAccessThread; }

AccessThreadScope::AccessThreadScope() : m_previous(t_isAccessThread) { t_isAccessThread = true; }

AccessThreadScope::~AccessThreadScope() { t_isAccessThread = m_previous; }

}  // namespace taruvo
