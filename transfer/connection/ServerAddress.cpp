// getaddrinfo with the host in code page 932, the program's multibyte text.
#include "transfer/connection/ServerAddress.h"

#include <sys/socket.h>

#include "platform/text/Cp932.h"
#include "platform/text/WideText.h"
#include "transfer/connection/CRawLog.h"

namespace taruvo {

// Looks the host up for both IP families at once, then walks the results and returns the first
// entry of the preferred one. The entry points into `list`, so it is valid only while the caller
// keeps that list; a later call with the same `list` frees it. Both failure paths set and log
// `errorText` before they return null.
const addrinfo* ResolveServerAddress(AddressList& list, std::u16string_view host, uint16_t port,
                                     bool preferIPv6, std::u16string& errorText) {
  const std::string name = Utf16ToCp932(host);
  const std::string service = std::to_string(port);
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;  // one entry per address, not one per socket type
  addrinfo* found = nullptr;
  int r = ::getaddrinfo(name.c_str(), service.c_str(), &hints, &found);
  list.reset(found);
  if (r != 0) {
    errorText = u"サーバーが見つかりませんでした(" + Utf8ToUtf16(std::to_string(r)) + u")。";
    WriteRawLogText(errorText);
    return nullptr;
  }
  const int preferred = preferIPv6 ? AF_INET6 : AF_INET;
  bool otherExists = false;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family == preferred) return entry;
    // The preferred family has already returned above, so an IP entry that gets here belongs to
    // the other one.
    if (entry->ai_family == AF_INET || entry->ai_family == AF_INET6) otherExists = true;
  }
  const std::u16string mine = preferIPv6 ? u"IPv6" : u"IPv4";
  const std::u16string other = preferIPv6 ? u"IPv4" : u"IPv6";
  errorText = u"指定されたサーバーに" + mine + u"で接続できません。";
  if (otherExists) errorText += u"アカウントのプロパティのプロトコルで" + other + u"を指定してみてください。";
  WriteRawLogText(errorText);
  return nullptr;
}

}  // namespace taruvo
