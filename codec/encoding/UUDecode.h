// Decoding of uuencoded data lines (the lines after "begin ..."), fed in
// pieces of any size. Stops at the line whose count is zero (" " or "`").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/files/CXXFile.h"

namespace taruvo {

class UUDecoder {
 public:
  enum class State { Running, Done, Failed };

  // Appends the decoded bytes of chunk to out (when given). Once the result
  // is Done or Failed, further input is ignored.
  State Feed(std::string_view chunk, std::string* out);
  // The end of the input: Done when the terminating line was seen, else Failed
  // (no data, a line cut short, no terminating line).
  State Finish();
  State GetState() const { return m_state; }
  // With Done: the offset, counted over all input fed, of the terminating line.
  uint64_t EndLineOffset() const { return m_endLineOffset; }
  // The offset of the line being decoded; with Failed, of the line that failed.
  uint64_t LineOffset() const { return m_lineOffset; }

 private:
  enum class Step { LineStart, Data, SkipToLineEnd };

  void StartLine(char c);
  void TakeData(char c, std::string* out);

  State m_state = State::Running;
  Step m_step = Step::LineStart;
  uint64_t m_offset = 0;
  uint64_t m_endLineOffset = 0;
  uint64_t m_lineOffset = 0;
  int m_remainingBytes = 0;  // bytes this line still yields
  int m_remainingChars = 0;  // characters this line still needs
  uint8_t m_group[4] = {};
  int m_groupCount = 0;
};

// Decodes from the input's position (the first line after "begin ...") up to
// endOffset into out (when given). On success the input is left at the start
// of the terminating line. Bytes written before a failure stay written. On
// failure, stoppedAt (when given) receives the position of the line that
// failed, or endOffset when the data ran to the end: every line before it
// was a sound data line.
bool UUDecodeStream(CXXFile& in, uint64_t endOffset, CXXFile* out, uint64_t* stoppedAt = nullptr);

// Decodes lines held in memory; Done with endLineOffset set on success.
UUDecoder::State UUDecodeText(std::string_view text, std::string* out, uint64_t* endLineOffset = nullptr);

}  // namespace taruvo
