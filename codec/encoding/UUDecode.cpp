// Uudecoding, one line at a time: a count character, (4n + 2) / 3 data
// characters giving n bytes, then anything up to the line feed.
#include "codec/encoding/UUDecode.h"

#include "codec/region/TransferWindows.h"

namespace taruvo {
namespace {

// Turns uuencoded lines into bytes with a state machine that takes one character at a time, so a
// chunk may end anywhere, even inside a group. Feed passes the first character of a line to
// StartLine, which sets how many characters and bytes to expect, then the data to TakeData, and
// skips the rest up to the line feed. A zero count ends in Done; a line end in place of a count or
// data ends in Failed. The two driving functions feed the input and then call Finish, which
// settles a decoder that is still running.
uint8_t Sixbits(uint8_t c) { return static_cast<uint8_t>((c - 0x20) & 0x3F); }

}  // namespace

void UUDecoder::StartLine(char c) {
  if (c == '\r' || c == '\n') {
    m_state = State::Failed;
    return;
  }
  const int n = Sixbits(static_cast<uint8_t>(c));
  if (n == 0) {
    m_state = State::Done;
    m_endLineOffset = m_offset;
    return;
  }
  m_remainingBytes = n;
  // The characters needed for n bytes, rounded up: n = 1 gives 2, n = 2 gives 3, n = 3 gives 4,
  // and n = 45 (count character "M") gives 60.
  m_remainingChars = (4 * n + 2) / 3;
  m_groupCount = 0;
  m_step = Step::Data;
}

void UUDecoder::TakeData(char c, std::string* out) {
  if (c == '\r' || c == '\n') {  // the line is shorter than its count says
    m_state = State::Failed;
    return;
  }
  m_group[m_groupCount++] = static_cast<uint8_t>(c);
  --m_remainingChars;
  const bool lastGroup = m_remainingChars == 0;
  // The last group of a line may hold just two or three characters; the missing ones count as zero
  // bits.
  if (m_groupCount == 4 || lastGroup) {
    const uint8_t c0 = Sixbits(m_group[0]);
    const uint8_t c1 = m_groupCount > 1 ? Sixbits(m_group[1]) : 0;
    const uint8_t c2 = m_groupCount > 2 ? Sixbits(m_group[2]) : 0;
    const uint8_t c3 = m_groupCount > 3 ? Sixbits(m_group[3]) : 0;
    const uint8_t bytes[3] = {static_cast<uint8_t>((c0 << 2) | (c1 >> 4)),
                              static_cast<uint8_t>((c1 << 4) | (c2 >> 2)),
                              static_cast<uint8_t>((c2 << 6) | c3)};
    // A group of k characters yields k - 1 bytes. After the count "#" (3), "0V%T" has the values
    // 16, 54, 5, 52 and gives the bytes 67, 97, 116, "Cat".
    const int count = m_groupCount - 1 < m_remainingBytes ? m_groupCount - 1 : m_remainingBytes;
    for (int i = 0; i < count; ++i) {
      if (out != nullptr) out->push_back(static_cast<char>(bytes[i]));
    }
    m_remainingBytes -= count;
    m_groupCount = 0;
  }
  if (lastGroup) m_step = Step::SkipToLineEnd;
}

UUDecoder::State UUDecoder::Feed(std::string_view chunk, std::string* out) {
  for (const char c : chunk) {
    // Checked before each character, so m_offset stands still once the result is settled.
    if (m_state != State::Running) return m_state;
    switch (m_step) {
      case Step::LineStart:
        m_lineOffset = m_offset;
        StartLine(c);
        break;
      case Step::Data:
        TakeData(c, out);
        break;
      case Step::SkipToLineEnd:
        if (c == '\n') m_step = Step::LineStart;
        break;
    }
    ++m_offset;
  }
  return m_state;
}

UUDecoder::State UUDecoder::Finish() {
  // Input that ends before a zero count is a failure, even at a line boundary.
  if (m_state == State::Running) m_state = State::Failed;
  return m_state;
}

UUDecoder::State UUDecodeText(std::string_view text, std::string* out, uint64_t* endLineOffset) {
  UUDecoder decoder;
  decoder.Feed(text, out);
  const UUDecoder::State state = decoder.Finish();
  if (endLineOffset != nullptr) *endLineOffset = decoder.EndLineOffset();
  return state;
}

bool UUDecodeStream(CXXFile& in, uint64_t endOffset, CXXFile* out, uint64_t* stoppedAt) {
  const uint64_t start = in.GetPosition();
  UUDecoder decoder;
  std::string collected;
  ForEachWindow(in, endOffset, [&](std::string_view window) {
    const UUDecoder::State state = decoder.Feed(window, out != nullptr ? &collected : nullptr);
    WriteCollected(out, collected, false);
    return state == UUDecoder::State::Running;
  });
  WriteCollected(out, collected, true);
  // Read before Finish, which also turns Running into Failed and would hide whether a line was bad
  // or the data merely ran out.
  const bool lineFailed = decoder.GetState() == UUDecoder::State::Failed;
  if (decoder.Finish() != UUDecoder::State::Done) {
    if (stoppedAt != nullptr) *stoppedAt = lineFailed ? start + decoder.LineOffset() : endOffset;
    return false;
  }
  // Windows are read past the terminating line, so the position is moved back to its count
  // character.
  in.Seek(static_cast<int64_t>(start + decoder.EndLineOffset()), SeekOrigin::Begin);
  return true;
}

}  // namespace taruvo
