// The program's two I/O sizes: the block CXXFile buffers, and the piece in
// which bytes are copied from one file to another or through a filter.
#pragma once

#include <cstddef>
#include <cstdint>

namespace taruvo {

// The buffered block of the program's files (CXXFile's blockSize).
inline constexpr int32_t kFileBlockSize = 65536;
// Bytes moved per step when copying between files or through a filter.
inline constexpr uint32_t kCopyChunk = 32768;

}  // namespace taruvo
