// Resolving a server name to one address of the family the account prefers.
#pragma once

#include <netdb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace taruvo {

struct AddrInfoFree {
  void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddrInfoFree>;

// The first stream address of the preferred family, owned by `list`; null
// when there is none, with `errorText` set and logged (the resolver's code,
// or which family is missing and, when the other exists, a hint to choose it).
const addrinfo* ResolveServerAddress(AddressList& list, std::u16string_view host, uint16_t port,
                                     bool preferIPv6, std::u16string& errorText);

}  // namespace taruvo
