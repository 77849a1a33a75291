// Base64 of a whole file for mail bodies and attachments.
#pragma once

namespace taruvo {

class CXXFile;

// Writes the input from its current position to its end as Base64 lines of
// 76 characters (the last may be shorter), each followed by CR LF. Nothing
// for an empty input. File failures raise CFileException.
void Base64EncodeFile(CXXFile& input, CXXFile& output);

}  // namespace taruvo
