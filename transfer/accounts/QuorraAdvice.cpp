// The service advice of the basic account page.
#include "transfer/accounts/QuorraAdvice.h"

#include "foundation/text/TextCompare.h"
#include "transfer/accounts/AccountNumberText.h"

namespace taruvo {
namespace {

// Recognises the service's mail hosts in the form, decides whether the settings differ from the
// recommended ones and writes those in. QuorraAdviceDue and ApplyQuorraAdvice must agree on the
// settings: once applied, the advice is no longer due, so the next OK does not ask again.
bool SameHost(std::u16string_view a, std::u16string_view b) {
  // The sizes must match first, because comparing only a.size() characters would accept a longer
  // name that starts with a.
  return a.size() == b.size() && CompareWideNNoCase(a, b, a.size()) == 0;
}

bool OlderHostNamed(const AccountBasicForm& form) {
  return SameHost(form.recvServer, kQuorraOldRecvHost) || SameHost(form.sendServer, kQuorraOldSendHost);
}

template <typename T>
bool Set(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

QuorraServers FindQuorraServers(const AccountBasicForm& form) {
  QuorraServers found;
  found.recv = SameHost(form.recvServer, kQuorraRecvHost) || SameHost(form.recvServer, kQuorraOldRecvHost);
  found.send = SameHost(form.sendServer, kQuorraSendHost) || SameHost(form.sendServer, kQuorraOldSendHost);
  return found;
}

bool QuorraAdviceDue(const AccountBasicForm& form) {
  if (OlderHostNamed(form)) return true;
  const QuorraServers found = FindQuorraServers(form);
  if (found.recv && (LenientNumber(form.recvPort) != 995 || !form.popSsl || form.popV6)) return true;
  if (found.send) {
    if (LenientNumber(form.sendPort) != 465 || !form.smtpSsl || form.smtpV6 || !form.smtpAuth) return true;
    // A separate SMTP login is wanted exactly when the receive server is not the service's. Both
    // flags true means a needless second login, both false means the receive login of another
    // provider would be used for sending.
    if (form.smtpSpecific == found.recv) return true;
  }
  return false;
}

bool ApplyQuorraAdvice(AccountBasicForm& form) {
  // Taken before the hosts are rewritten; the send part below still needs found.recv.
  const QuorraServers found = FindQuorraServers(form);
  bool changed = false;
  if (found.recv) {
    // The |= operator always evaluates its right side, so each setting is written even after an
    // earlier one has changed; || would stop at the first.
    changed |= Set(form.recvServer, std::u16string(kQuorraRecvHost));
    changed |= Set(form.recvPort, std::u16string(u"995"));
    changed |= Set(form.popV6, false);
    changed |= Set(form.popSsl, true);
  }
  if (found.send) {
    changed |= Set(form.sendServer, std::u16string(kQuorraSendHost));
    changed |= Set(form.sendPort, std::u16string(u"465"));
    changed |= Set(form.smtpV6, false);
    changed |= Set(form.smtpSsl, true);
    changed |= Set(form.smtpAuth, true);
    changed |= Set(form.smtpSpecific, !found.recv);
  }
  return changed;
}

}  // namespace taruvo
