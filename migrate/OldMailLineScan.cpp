// Line starts and the rare marks of a predecessor mail found a vector at a
// time (32 bytes where the processor has AVX2, else 16); a scalar loop does
// the edges and the targets without SSE2.
#include "migrate/OldMailLineScan.h"

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#define TARUVO_OLDSCAN_X86 1
#endif

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <cstring>

namespace taruvo {

namespace {

bool OpensOldMailBlock(char c) { return c == 'b' || c == '('; }

// The first bytes of the head lines that mean something; any other line
// (the text itself, mostly) stays visible without a closer look.
constexpr std::string_view kHeadFirstBytes = "SsRrMmCc-X \r";
struct HeadFirstTable {
  bool matters[256] = {};
  constexpr HeadFirstTable() {
    for (const char c : kHeadFirstBytes) matters[static_cast<unsigned char>(c)] = true;
  }
};
constexpr HeadFirstTable kHeadFirst;

// A byte is one of them when the bit its high four bits stand for is set
// in the entry its low four bits choose: two table lookups a byte, which
// a vector does 32 at a time. Each high half of the set has a bit of its
// own, so the test is exact.
struct HeadNibbleTables {
  uint8_t low[16] = {};
  uint8_t high[16] = {};
  constexpr HeadNibbleTables() {
    int bits = 0;
    for (const char c : kHeadFirstBytes) {
      const auto byte = static_cast<unsigned char>(c);
      if (high[byte >> 4] == 0) high[byte >> 4] = static_cast<uint8_t>(1 << bits++);
      low[byte & 15] = static_cast<uint8_t>(low[byte & 15] | high[byte >> 4]);
    }
  }
};
constexpr HeadNibbleTables kHeadNibbles;
static_assert([] {
  int highs = 0;
  for (const uint8_t bit : HeadNibbleTables().high) highs += bit != 0;
  return highs <= 8;
}());

// Whether a line feed at lineFeed (at least 3) closes "--" CR LF.
bool ClosesDashDash(const char* bytes, size_t lineFeed) {
  return bytes[lineFeed] == '\n' && bytes[lineFeed - 1] == '\r' && bytes[lineFeed - 2] == '-' &&
         bytes[lineFeed - 3] == '-';
}

// Looks at one position (at least 3) that may hold a mark; true at a NUL,
// where the text ends.
bool TakeOldMailMark(const char* bytes, size_t at, OldMailTextMarks& marks) {
  if (bytes[at] == '\0') {
    marks.firstNul = at;
    return true;
  }
  if (OpensOldMailBlock(bytes[at]) && bytes[at - 1] == '\n') marks.openings.push_back(static_cast<uint32_t>(at));
  if (ClosesDashDash(bytes, at)) marks.lastDashDash = at;
  return false;
}

#if defined(TARUVO_OLDSCAN_X86)
inline __m128i OldScanLoad16(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// The bytes of text[at, at + 16) that equal c, as bits.
inline uint32_t OldScanMask(const char* at, char c) {
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(OldScanLoad16(at), _mm_set1_epi8(c))));
}

// Line feeds of 64 bytes as one mask.
inline uint64_t LineFeeds64(const char* at) {
  return static_cast<uint64_t>(OldScanMask(at, '\n')) | static_cast<uint64_t>(OldScanMask(at + 16, '\n')) << 16 |
         static_cast<uint64_t>(OldScanMask(at + 32, '\n')) << 32 | static_cast<uint64_t>(OldScanMask(at + 48, '\n')) << 48;
}

// A position may hold a mark when it is "b" or "(" after a line feed, or a
// line feed two bytes after a dash, or a NUL; each such position is then
// looked at whole. All are rare in mail text, so most vectors end in one
// test.
inline __m128i OldMarkCandidates16(const char* at) {
  const __m128i here = OldScanLoad16(at);
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i opening = _mm_and_si128(_mm_cmpeq_epi8(OldScanLoad16(at - 1), lineFeed),
                                        _mm_or_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8('b')),
                                                     _mm_cmpeq_epi8(here, _mm_set1_epi8('('))));
  const __m128i closing = _mm_and_si128(_mm_cmpeq_epi8(here, lineFeed), _mm_cmpeq_epi8(OldScanLoad16(at - 2), _mm_set1_epi8('-')));
  return _mm_or_si128(_mm_or_si128(opening, closing), _mm_cmpeq_epi8(here, _mm_setzero_si128()));
}

uint64_t OldMarks64Sse2(const char* at) {
  return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(OldMarkCandidates16(at)))) |
         static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(OldMarkCandidates16(at + 16)))) << 16 |
         static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(OldMarkCandidates16(at + 32)))) << 32 |
         static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(OldMarkCandidates16(at + 48)))) << 48;
}

// True at a NUL, after the marks before it.
bool TakeOldMailMarks(const char* bytes, size_t block, uint64_t found, OldMailTextMarks& marks) {
  for (; found != 0; found &= found - 1) {
    if (TakeOldMailMark(bytes, block + static_cast<size_t>(std::countr_zero(found)), marks)) return true;
  }
  return false;
}

// Scans [at, size) 64 bytes at a time, from at >= 3, up to a NUL; the last
// bytes as the end of a block that overlaps the one before.
void ScanMarks16(const char* bytes, size_t at, size_t size, OldMailTextMarks& marks) {
  for (; at + 64 <= size; at += 64) {
    const __m128i any = _mm_or_si128(_mm_or_si128(OldMarkCandidates16(bytes + at), OldMarkCandidates16(bytes + at + 16)),
                                     _mm_or_si128(OldMarkCandidates16(bytes + at + 32), OldMarkCandidates16(bytes + at + 48)));
    if (_mm_movemask_epi8(any) != 0 && TakeOldMailMarks(bytes, at, OldMarks64Sse2(bytes + at), marks)) return;
  }
  if (at < size) TakeOldMailMarks(bytes, size - 64, OldMarks64Sse2(bytes + size - 64) & (~uint64_t{0} << (at - (size - 64))), marks);
}

__attribute__((target("avx2"))) inline __m256i OldScanLoad32(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// "b" or "(" among the bytes of here. Each byte looks up, by its low four
// bits, the one wanted byte with those bits (0xFF, which no byte below 0x80
// equals, where there is none); a byte from 0x80 up looks up zero.
__attribute__((target("avx2"))) inline __m256i OpensOldMailBlock32(__m256i here) {
  const __m256i wanted = _mm256_setr_epi8(-1, -1, 'b', -1, -1, -1, -1, -1, '(', -1, -1, -1, -1, -1, -1, -1,  //
                                          -1, -1, 'b', -1, -1, -1, -1, -1, '(', -1, -1, -1, -1, -1, -1, -1);
  return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(wanted, here), here);
}

// The line feeds that may take a mark: one followed by "b" or "(", or
// one two bytes after a dash. Anchored at the line feed, the two tests
// share its comparison. A NUL the scan finds from the least byte it saw
// instead (a NUL is rarer still, and a mail with one is looked at again).
// Reads one byte past the 32 and two before them.
__attribute__((target("avx2"))) inline __m256i LineFeedMarks32(const char* at, __m256i here) {
  const __m256i lineFeed = _mm256_cmpeq_epi8(here, _mm256_set1_epi8('\n'));
  const __m256i opening = OpensOldMailBlock32(OldScanLoad32(at + 1));
  const __m256i dash = _mm256_cmpeq_epi8(OldScanLoad32(at - 2), _mm256_set1_epi8('-'));
  return _mm256_and_si256(lineFeed, _mm256_or_si256(opening, dash));
}

__attribute__((target("avx2"))) uint64_t LineFeedMarks64(const char* at) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(LineFeedMarks32(at, OldScanLoad32(at)))) |
         static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(LineFeedMarks32(at + 32, OldScanLoad32(at + 32)))))
             << 32;
}

// Takes the marks at the line feeds of a 64-byte block: the line after
// one may open a block, and the line feed itself may close "--" CR LF.
void TakeLineFeedMarks(const char* bytes, size_t block, uint64_t found, OldMailTextMarks& marks) {
  for (; found != 0; found &= found - 1) {
    const size_t at = block + static_cast<size_t>(std::countr_zero(found));
    if (OpensOldMailBlock(bytes[at + 1])) marks.openings.push_back(static_cast<uint32_t>(at + 1));
    if (ClosesDashDash(bytes, at)) marks.lastDashDash = at;
  }
}

// The first 64-byte block from at that holds a candidate, else where the
// whole blocks end (each block reads one byte past it, which must lie
// before size); least takes the least byte of the blocks looked at. Apart
// from the marks taken, so that the loop calls nothing and keeps its
// constants in registers.
__attribute__((target("avx2"))) size_t NextMarkBlock32(const char* bytes, size_t at, size_t size, __m256i& least) {
  // Two blocks a turn: one test and one loop step for 128 bytes.
  for (; at + 128 < size; at += 128) {
    const __m256i a = OldScanLoad32(bytes + at);
    const __m256i b = OldScanLoad32(bytes + at + 32);
    const __m256i c = OldScanLoad32(bytes + at + 64);
    const __m256i d = OldScanLoad32(bytes + at + 96);
    least = _mm256_min_epu8(least, _mm256_min_epu8(_mm256_min_epu8(a, b), _mm256_min_epu8(c, d)));
    const __m256i first = _mm256_or_si256(LineFeedMarks32(bytes + at, a), LineFeedMarks32(bytes + at + 32, b));
    const __m256i second = _mm256_or_si256(LineFeedMarks32(bytes + at + 64, c), LineFeedMarks32(bytes + at + 96, d));
    const __m256i any = _mm256_or_si256(first, second);
    if (!_mm256_testz_si256(any, any)) return _mm256_testz_si256(first, first) ? at + 64 : at;
  }
  for (; at + 64 < size; at += 64) {
    const __m256i low = OldScanLoad32(bytes + at);
    const __m256i high = OldScanLoad32(bytes + at + 32);
    least = _mm256_min_epu8(least, _mm256_min_epu8(low, high));
    const __m256i any = _mm256_or_si256(LineFeedMarks32(bytes + at, low), LineFeedMarks32(bytes + at + 32, high));
    if (!_mm256_testz_si256(any, any)) return at;
  }
  return at;
}

// Line feeds from `from` (at least 3) to the last byte but one in blocks,
// the last 64 of them as a block that overlaps the one before, the last
// byte alone; size is at least from + 64.
__attribute__((target("avx2"))) void ScanMarks32(const char* bytes, size_t from, size_t size, OldMailTextMarks& marks) {
  __m256i least = _mm256_set1_epi8(-1);
  size_t at = from;
  for (at = NextMarkBlock32(bytes, at, size, least); at + 64 < size; at = NextMarkBlock32(bytes, at + 64, size, least)) {
    TakeLineFeedMarks(bytes, at, LineFeedMarks64(bytes + at), marks);
  }
  least = _mm256_min_epu8(least, _mm256_min_epu8(OldScanLoad32(bytes + size - 64), OldScanLoad32(bytes + size - 32)));
  if (at + 1 < size) {
    const size_t block = size - 65;
    TakeLineFeedMarks(bytes, block, LineFeedMarks64(bytes + block) & (~uint64_t{0} << (at - block)), marks);
  }
  if (ClosesDashDash(bytes, size - 1)) marks.lastDashDash = size - 1;
  if (_mm256_testz_si256(_mm256_cmpeq_epi8(least, _mm256_setzero_si256()), _mm256_set1_epi8(-1))) return;
  // A NUL: the text ends there, and the marks after it go.
  const size_t nul = static_cast<size_t>(static_cast<const char*>(std::memchr(bytes + from, '\0', size - from)) - bytes);
  marks.firstNul = nul;
  marks.openings.erase(std::lower_bound(marks.openings.begin(), marks.openings.end(), nul), marks.openings.end());
  if (marks.lastDashDash != std::string_view::npos && marks.lastDashDash >= nul) {
    marks.lastDashDash = FindLastDashDashLineEnd(std::string_view(bytes, size), nul);
  }
}

std::atomic<bool> g_avx2Allowed{true};

// AVX2 and BMI: every processor with the one has the other, but a virtual
// machine may offer them apart.
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
  return has && g_avx2Allowed.load(std::memory_order_relaxed);
}

// Line starts into an array made larger than they need. Mail lines are
// mostly 30 bytes long or more, so a 64-byte block rarely holds more than
// two line feeds: two offsets are written without a test (those past the
// block's line feeds are overwritten later), and only a block with more
// loops. A test per line would be mispredicted about once a line.
// The cursor is a value the scans pass on and get back, never a place in
// memory: a cursor behind a pointer would be stored and loaded again at
// every block, and its loop would wait on that.
struct OldLineStartSink {
  uint32_t* out;
  uint32_t* room;
};

OldLineStartSink StartSink(OldLineStarts& starts, size_t count) {
  return {starts.data() + count, starts.data() + starts.size()};
}

// Twice the room, for lines shorter than the array was made for.
__attribute__((noinline)) OldLineStartSink GrowStarts(OldLineStarts& starts, OldLineStartSink sink) {
  const auto count = static_cast<size_t>(sink.out - starts.data());
  starts.resize(starts.size() * 2);
  return StartSink(starts, count);
}

__attribute__((always_inline)) inline OldLineStartSink TakeLineStarts(OldLineStarts& starts, OldLineStartSink sink,
                                                                      size_t block, uint64_t feeds) {
  if (sink.room - sink.out < 65) sink = GrowStarts(starts, sink);
  const int found = std::popcount(feeds);
  const auto after = static_cast<uint32_t>(block + 1);
  for (int k = 0; k < 2; ++k) {
    sink.out[k] = after + static_cast<uint32_t>(std::countr_zero(feeds));
    feeds &= feeds - 1;
  }
  for (int k = 2; k < found; ++k) {
    sink.out[k] = after + static_cast<uint32_t>(std::countr_zero(feeds));
    feeds &= feeds - 1;
  }
  sink.out += found;
  return sink;
}

// [at, to) 64 bytes at a time (to at least 64); the last bytes as the end
// of a block that overlaps the one before.
OldLineStartSink LineStarts16(const char* bytes, size_t at, size_t to, OldLineStarts& starts, OldLineStartSink sink) {
  for (; at + 64 <= to; at += 64) sink = TakeLineStarts(starts, sink, at, LineFeeds64(bytes + at));
  if (at < to) {
    sink = TakeLineStarts(starts, sink, to - 64, LineFeeds64(bytes + to - 64) & (~uint64_t{0} << (at - (to - 64))));
  }
  return sink;
}

__attribute__((target("avx2"))) inline uint64_t LineFeeds64Avx2(const char* at) {
  const __m256i lineFeed = _mm256_set1_epi8('\n');
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(OldScanLoad32(at), lineFeed))) |
         static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(OldScanLoad32(at + 32), lineFeed))))
             << 32;
}

// With BMI as well (HasAvx2 asks for both): a trailing-zero count that
// needs no test for zero.
__attribute__((target("avx2,bmi"))) OldLineStartSink LineStarts32(const char* bytes, size_t at, size_t to,
                                                                   OldLineStarts& starts, OldLineStartSink sink) {
  for (; at + 64 <= to; at += 64) sink = TakeLineStarts(starts, sink, at, LineFeeds64Avx2(bytes + at));
  if (at < to) {
    sink = TakeLineStarts(starts, sink, to - 64, LineFeeds64Avx2(bytes + to - 64) & (~uint64_t{0} << (at - (to - 64))));
  }
  return sink;
}

// Line starts from at (at least 1, a position after a line start) whose
// first byte is a head line's, 32 at a time; the last bytes one by one.
__attribute__((target("avx2"))) size_t NextHeadLine32(const char* bytes, size_t at, size_t size) {
  const __m256i low = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kHeadNibbles.low)));
  const __m256i high = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kHeadNibbles.high)));
  const __m256i nibble = _mm256_set1_epi8(15);
  const __m256i lineFeed = _mm256_set1_epi8('\n');
  for (; at + 32 <= size; at += 32) {
    const __m256i here = OldScanLoad32(bytes + at);
    const __m256i kind = _mm256_and_si256(_mm256_shuffle_epi8(low, _mm256_and_si256(here, nibble)),
                                          _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(here, 4), nibble)));
    const __m256i other = _mm256_cmpeq_epi8(kind, _mm256_setzero_si256());
    const __m256i found = _mm256_andnot_si256(other, _mm256_cmpeq_epi8(OldScanLoad32(bytes + at - 1), lineFeed));
    const auto mask = static_cast<uint32_t>(_mm256_movemask_epi8(found));
    if (mask != 0) return at + static_cast<size_t>(std::countr_zero(mask));
  }
  for (; at < size; ++at) {
    if (bytes[at - 1] == '\n' && kHeadFirst.matters[static_cast<unsigned char>(bytes[at])]) return at;
  }
  return size;
}
#endif

}  // namespace

size_t NextOldMailHeadLine(std::string_view text, size_t at) {
  const char* const bytes = text.data();
  const size_t size = text.size();
  if (at >= size) return size;
  if (kHeadFirst.matters[static_cast<unsigned char>(bytes[at])]) return at;
#if defined(TARUVO_OLDSCAN_X86)
  if (HasAvx2()) return NextHeadLine32(bytes, at + 1, size);
#endif
  // Line by line: the line feeds found a vector at a time where there are
  // vectors, the first byte after each looked up.
  for (at = OldMailLineEnd(bytes, at, size); at < size; at = OldMailLineEnd(bytes, at, size)) {
    if (kHeadFirst.matters[static_cast<unsigned char>(bytes[at])]) return at;
  }
  return size;
}

void FindOldMailLineStarts(std::string_view text, size_t from, size_t to, OldLineStarts& starts) {
  const char* const bytes = text.data();
  assert(to <= text.size() && text.size() < UINT32_MAX);
  size_t at = from;
#if defined(TARUVO_OLDSCAN_X86)
  if (to >= 64) {
    const size_t count = starts.size();
    // Room for one line in 32 bytes, grown when lines are shorter.
    starts.resize(count + (to - from) / 32 + 80);
    const OldLineStartSink sink = StartSink(starts, count);
    const OldLineStartSink done =
        HasAvx2() ? LineStarts32(bytes, at, to, starts, sink) : LineStarts16(bytes, at, to, starts, sink);
    starts.resize(static_cast<size_t>(done.out - starts.data()));
    return;
  }
#endif
  for (; at < to; ++at) {
    if (bytes[at] == '\n') starts.push_back(static_cast<uint32_t>(at + 1));
  }
}

void ScanOldMailText(std::string_view text, OldMailTextMarks& marks) {
  marks.openings.clear();
  marks.lastDashDash = std::string_view::npos;
  marks.firstNul = std::string_view::npos;
  const char* const bytes = text.data();
  const size_t size = text.size();
  for (size_t at = 0; at < std::min<size_t>(size, 3); ++at) {
    if (bytes[at] == '\0') {
      marks.firstNul = at;
      return;
    }
    if (OpensOldMailBlock(bytes[at]) && (at == 0 || bytes[at - 1] == '\n')) marks.openings.push_back(static_cast<uint32_t>(at));
  }
  size_t at = 3;
#if defined(TARUVO_OLDSCAN_X86)
  // Vectors from the fourth byte on (a mark looks back three bytes).
  if (size >= 64 + 3) {
    if (HasAvx2()) {
      // The AVX2 scan takes an opening after its line feed: the one after
      // a line feed in the first three bytes is taken here.
      if (OpensOldMailBlock(bytes[3]) && bytes[2] == '\n') marks.openings.push_back(3);
      ScanMarks32(bytes, at, size, marks);
    } else {
      ScanMarks16(bytes, at, size, marks);
    }
    return;
  }
#endif
  while (at < size && !TakeOldMailMark(bytes, at, marks)) ++at;
}

void AllowOldMailScanAvx2(bool allowed) {
#if defined(TARUVO_OLDSCAN_X86)
  g_avx2Allowed.store(allowed, std::memory_order_relaxed);
#else
  (void)allowed;
#endif
}

size_t FindLastDashDashLineEnd(std::string_view text, size_t end) {
  end = std::min(end, text.size());
  for (size_t at = end; at > 3;) {
    --at;
    if (ClosesDashDash(text.data(), at)) return at;
  }
  return std::string_view::npos;
}

}  // namespace taruvo
