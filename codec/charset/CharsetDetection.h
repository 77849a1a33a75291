// Guessing the charset of Japanese or Unicode text from its bytes, with a
// flag for guesses the user should confirm.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/files/CXXFile.h"

namespace taruvo {

// Block size the detector is fed in; the parity of NUL positions is taken
// within each block.
inline constexpr size_t kCharsetDetectionBlock = 32768;

// Counts the evidence for each candidate encoding over blocks of a stream
// (without byte-order-mark check; DetectCharset does that first).
class CharsetDetector {
 public:
  // Feeds the next block. Returns true once an ISO-2022-JP escape has been
  // seen: the answer is then fixed and further blocks are not needed.
  bool Feed(std::string_view block);
  // The code page (1200, 1201, 65000, 932, 65001, 50220 or 51932); sets
  // uncertain when the user should confirm it.
  int Decide(bool& uncertain) const;

 private:
  void FeedShiftJis(uint8_t b);
  void FeedEuc(uint8_t b);
  void FeedUtf7(uint8_t b);
  void FeedUtf8(uint8_t b);
  bool FeedEscape(uint8_t b);

  bool m_jis = false;
  bool m_high = false;
  uint64_t m_nulEven = 0;
  uint64_t m_nulOdd = 0;
  int m_escape = 0;  // 0 none, 1 after ESC, 2 after ESC $, 3 after ESC (
  bool m_sjisTrail = false;
  uint64_t m_sjisErrors = 0;
  uint64_t m_kana = 0;
  int m_eucFollower = 0;  // 0 none, 1 after SS2, 2 after a first byte
  uint64_t m_eucErrors = 0;
  uint64_t m_ss2 = 0;
  int m_utf7State = 0;  // 0 outside, 1 after '+', 2 in a run
  int m_utf7Count = 0;
  uint64_t m_utf7Sequences = 0;
  uint64_t m_utf7Errors = 0;
  int m_utf8Need = 0;
  uint64_t m_utf8Sequences = 0;
  uint64_t m_utf8Errors = 0;
};

// The code page of the whole file, read from its start in 32 KB blocks; a
// leading byte-order mark decides at once (certain). An empty file is ASCII
// (932, certain). Leaves the file at its start. Raises CFileException as
// CXXFile does.
int DetectCharset(CXXFile& file, bool& uncertain);

// The same over bytes in memory.
int DetectCharset(std::string_view bytes, bool& uncertain);

}  // namespace taruvo
