// A base64 part long enough that the decoder decodes it through a temporary
// file, for tests of what happens when that file cannot be made.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace taruvo::test {

// Appends base64 lines (76 characters of "AAA…" encoded, each ended by
// lineEnd) to mail until it holds at least `until` bytes.
inline void AppendBase64Lines(std::string& mail, size_t until, std::string_view lineEnd = "\r\n") {
  std::string line;
  for (int i = 0; i < 19; ++i) line += "QUFB";
  line += lineEnd;
  while (mail.size() < until) mail += line;
}

}  // namespace taruvo::test
