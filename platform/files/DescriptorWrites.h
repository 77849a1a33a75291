// Writing a whole run of bytes to an open file descriptor, however the
// kernel splits the write and whatever signals interrupt it.
#pragma once

#include <string_view>

namespace taruvo {

// True once every byte was written; false (errno kept) on a failed write.
[[nodiscard]] bool WriteAllToDescriptor(int fd, std::string_view bytes);

}  // namespace taruvo
