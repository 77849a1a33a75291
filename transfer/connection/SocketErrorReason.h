// The reason, in words a user can act on, that the system gives for a
// connection that failed: shown after the error number the message has
// always carried.
#pragma once

#include <string_view>

namespace taruvo {

// The words for a connect or socket error number (errno), or an empty view
// where the number has none worth more than the number itself.
std::u16string_view SocketErrorReason(int error);

}  // namespace taruvo
