// Base64 of RFC 2045 for bodies, attachments, SMTP authentication and header
// words. Decoding skips whatever is not in the alphabet and never fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/files/CXXFile.h"

namespace taruvo {

// Writes ceil(n / 3) * 4 characters to out (no line breaks, "=" fill).
void Base64EncodeBlock(char* out, const uint8_t* in, size_t n);
std::string Base64EncodeToString(std::string_view in);

// Decodes in into out, which must hold n * 3 / 4 bytes; returns the bytes written.
// The first "=" ends the data.
size_t Base64DecodeBuffer(uint8_t* out, const char* in, size_t n);
std::string Base64Decode(std::string_view in);
// Strict decoding, for text that is shown as stored unless it is clean
// Base64: blanks, tabs, CR and LF are skipped, and more "=" after a pad are
// ignored. False, with out unspecified, on any other foreign character, a
// pad in the first or second place of a group, data after a pad or an
// unfinished group at the end.
[[nodiscard]] bool Base64DecodeStrict(std::string_view in, std::string& out);

// Base64EncodeFile (whole files in lines of 76 characters) is in
// codec/Base64File.h.
// Decodes from the input's position up to endOffset (or the first "=") into
// out. Always true: what is not Base64 is skipped.
bool Base64DecodeFile(CXXFile& in, uint64_t endOffset, CXXFile& out);

// Base64 decoding of a text that arrives in pieces of any size; gives the
// same bytes as decoding the whole text at once.
class Base64Decoder {
 public:
  // Appends the bytes decoded from chunk to out.
  void Feed(std::string_view chunk, std::string& out);
  // Appends what a final group of two or three characters gives.
  void Finish(std::string& out);
  // True once "=" was met: nothing after it counts.
  bool Ended() const { return m_ended; }

 private:
  uint32_t m_group = 0;
  int m_count = 0;
  bool m_ended = false;
};

}  // namespace taruvo
