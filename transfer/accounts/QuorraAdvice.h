// The advice for accounts on the online service Quorra's mail hosts: when
// the server names on the basic page are the service's and the settings
// differ from the recommended ones (its current hosts, TLS on ports 995 and
// 465, IPv4, authentication), and what taking the advice changes.
#pragma once

#include <string_view>

#include "transfer/accounts/AccountBasicForm.h"

namespace taruvo {

// The service's hosts and the page that explains the recommended settings.
inline constexpr std::u16string_view kQuorraRecvHost = u"pop.quorra.example";
inline constexpr std::u16string_view kQuorraOldRecvHost = u"mail.quorra.example";
inline constexpr std::u16string_view kQuorraSendHost = u"smtp.quorra.example";
inline constexpr std::u16string_view kQuorraOldSendHost = u"mailsend.quorra.example";
inline constexpr std::u16string_view kQuorraHelpPage = u"https://www.quorra.example/mail/settings.html";

struct QuorraServers {
  bool recv = false;  // the receive server is the service's
  bool send = false;  // the send server is the service's
};

QuorraServers FindQuorraServers(const AccountBasicForm& form);
// Whether the advice is due for the form.
bool QuorraAdviceDue(const AccountBasicForm& form);
// Takes the advice: the recommended settings for the service's servers.
// True when anything changed.
bool ApplyQuorraAdvice(AccountBasicForm& form);

}  // namespace taruvo
