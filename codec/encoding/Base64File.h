// Base64 of a whole file for mail bodies and attachments.
#pragma once

#include <cstdint>
#include <functional>

namespace taruvo {

class CXXFile;

// Writes the input from its current position to its end as Base64 lines of
// 76 characters (the last may be shorter), each followed by CR LF. Nothing
// for an empty input. seen, when given, sees the input's bytes as they are
// read, in order. File failures raise CFileException.
void Base64EncodeFile(CXXFile& input, CXXFile& output,
                      const std::function<void(const uint8_t* bytes, uint32_t count)>& seen = {});

}  // namespace taruvo
