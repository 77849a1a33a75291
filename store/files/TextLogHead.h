// The head of a room's text log: an optional warning line of old versions,
// then the marker line "Y" 0x08 "A" ("every article has its status line"),
// "Y" 0x08 "B" (some lack one) or no marker at all.
#pragma once

#include <cstdint>
#include <string_view>

namespace taruvo {

class CXXFile;

// The head this program writes: "Y" 0x08 "A" CR LF.
constexpr std::string_view kTextLogHead = "Y\x08" "A\r\n";
// The warning line of old versions (code page 932), without its CR LF.
extern const std::string_view kTextLogWarningLine;

struct TextLogHead {
  enum class Marker { None, A, B };
  Marker marker = Marker::None;
  // A line before the marker (the warning line of old versions).
  bool warningLine = false;
  // Where the first article's status line begins (after the head lines read).
  uint64_t bodyStart = 0;
};

// Reads the head from the start of an open log; the file's position ends at
// bodyStart. An empty log has no marker.
TextLogHead ReadTextLogHead(CXXFile& file);

// Writes kTextLogHead at the file's position.
void WriteTextHeader(CXXFile& file);

// Writes the head when the file is empty (before articles are appended).
void PrepareTextAppend(CXXFile& file);

}  // namespace taruvo
