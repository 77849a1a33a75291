// The installed lookup of mails left on the servers and its recorded stand-in.
#include "store/ServerMailLookup.h"

namespace taruvo {

namespace {

// Keeps one process-wide pointer to the installed lookup and falls back to a recorder, built on
// first use, while that pointer is null.
RecordedServerMailLookup& Recorded() {
  static RecordedServerMailLookup recorded;
  return recorded;
}

// Not owned: an installed lookup must live until another one, or null, replaces it.
ServerMailLookup* g_installed = nullptr;

}  // namespace

std::optional<uint32_t> RecordedServerMailLookup::FindServerMail(std::u16string_view accountAddress,
                                                                 std::string_view uidl, std::string_view messageId,
                                                                 uint32_t packedDate) {
  ++callCount;
  // The views are copied, so the record stays readable after the caller's text is gone.
  lastCall = {std::u16string(accountAddress), std::string(uidl), std::string(messageId), packedDate};
  return std::nullopt;
}

ServerMailLookup& CurrentServerMailLookup() { return g_installed != nullptr ? *g_installed : Recorded(); }

ServerMailLookup* SetServerMailLookup(ServerMailLookup* lookup) {
  ServerMailLookup* previous = g_installed;
  g_installed = lookup;
  return previous;
}

}  // namespace taruvo
