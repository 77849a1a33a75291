// Character flags, classes, break rules and widths of a CUniStr.
#include "codec/linebreak/CUniStr.h"

#include <algorithm>
#include <bit>
#include <cassert>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "codec/linebreak/CJIS90Map.h"
#include "codec/linebreak/CUnicodeMap.h"
#include "codec/linebreak/CharTypes.h"
#include "platform/services/TextMeasurer.h"
#include "platform/text/Utf16Units.h"

namespace taruvo {

namespace {

// Longest piece handed to a measurer at once.
constexpr size_t kMeasurePiece = 65000;

constexpr uint32_t kBothKana = kTypeKatakana | kTypeHiragana;

// The types of every unit; both units of a surrogate pair get the pair's.
std::vector<uint32_t> TypesOfUnits(std::u16string_view text) {
  const uint16_t* const bmp = BmpCharTypes();
  std::vector<uint32_t> types(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      types[i] = types[i + 1] = CharTypesOf(CombineSurrogates(u, text[i + 1]));
      ++i;
    } else {
      types[i] = bmp[u];
    }
  }
  return types;
}

// The units the layout counts as letters whatever their types say (the
// prolonged sound marks and the half-width voicing marks).
bool IsLetterForLayout(char16_t u) { return u == 0x30FC || u == 0xFF70 || u == 0xFF9E || u == 0xFF9F; }

bool IsCombiningType(uint32_t t) {
  if ((t & kTypeVowelMark) != 0) return true;
  return (t & (kTypeNonSpacing | kTypeDiacritic)) != 0 && (t & (kTypeAlpha | kTypeSymbol)) == 0;
}

CharClass ClassOfTypes(char16_t u, uint32_t t, bool afterHiragana) {
  const bool full = (t & kTypeFullWidth) != 0;
  if ((t & kTypeWhiteSpace) != 0) return kClassWhiteSpace;
  if ((t & kTypeEuropeanNumber) != 0) return full ? kClassFullAlnum : kClassHalfAlnum;
  if ((t & kBothKana) == kBothKana) {
    if ((t & kTypeHalfWidth) != 0) return kClassHalfKatakana;
    return afterHiragana ? kClassHiragana : kClassKatakana;
  }
  if ((t & kTypeHiragana) != 0) return kClassHiragana;
  if ((t & kTypeKatakana) != 0) return u >= 0xFF61 ? kClassHalfKatakana : kClassKatakana;
  if ((t & kTypeIdeograph) != 0) return kClassIdeograph;
  if ((t & kTypeAlpha) != 0) return full ? kClassFullAlnum : kClassHalfAlnum;
  return full ? kClassFullOther : kClassHalfOther;
}


// The class of every unit of the Basic Multilingual Plane with the types
// BuildCharFlags gives it, after a hiragana and not: a display text of
// millions of units takes each class from here instead of through the
// tests of ClassOfTypes. A unit whose types differ from the basis (one of a
// surrogate pair) goes through ClassOfTypes.
struct BmpClassTable {
  std::vector<uint32_t> basis;   // the types each unit's classes are for
  std::vector<uint8_t> classes;  // [2 * unit + afterHiragana]
};

const BmpClassTable& BmpClasses() {
  static const BmpClassTable table = [] {
    BmpClassTable built;
    built.basis.resize(0x10000);
    built.classes.resize(0x20000);
    const uint16_t* const bmp = BmpCharTypes();
    for (uint32_t u = 0; u < 0x10000; ++u) {
      const auto unit = static_cast<char16_t>(u);
      const uint32_t t = bmp[u] | (IsLetterForLayout(unit) ? kTypeAlpha : 0);
      built.basis[u] = t;
      built.classes[2 * u] = static_cast<uint8_t>(ClassOfTypes(unit, t, false));
      built.classes[2 * u + 1] = static_cast<uint8_t>(ClassOfTypes(unit, t, true));
    }
    return built;
  }();
  return table;
}

// What BuildCharFlags makes of one unit of the Basic Multilingual Plane
// that is no surrogate, once for each state before it (after a hiragana or
// not, the low and the high half): the flag entry it gets, the state after
// it, whether it combines with a visible unit before it, and whether it
// is right-to-left.
struct BmpLayout {
  static constexpr uint32_t kFlags = 0xFFFFF;  // class and kCharWord, as the entry takes them
  static constexpr uint32_t kAfterHiragana = 1U << 20;  // the state after the unit
  static constexpr uint32_t kCombining = 1U << 21;
  static constexpr uint32_t kNotPlain = 1U << 22;  // right-to-left, or a surrogate
  static_assert((kCharClassMask | kCharWord) <= kFlags);
};

const std::vector<uint64_t>& BmpLayouts() {
  static const std::vector<uint64_t> table = [] {
    const BmpClassTable& classes = BmpClasses();
    std::vector<uint64_t> built(0x10000);
    for (uint32_t u = 0; u < 0x10000; ++u) {
      const uint32_t t = classes.basis[u];
      uint32_t common = 0;
      if (IsCombiningType(t)) common |= BmpLayout::kCombining;
      if ((t & kTypeRightToLeft) != 0 || (u >= 0xD800 && u <= 0xDFFF)) common |= BmpLayout::kNotPlain;
      // A kana of both scripts keeps the state; any other unit sets it.
      const bool keepsState = (t & kBothKana) == kBothKana;
      const bool hiragana = (t & kBothKana) == kTypeHiragana;
      for (uint32_t afterHiragana = 0; afterHiragana < 2; ++afterHiragana) {
        const uint32_t cls = classes.classes[2 * u + afterHiragana];
        uint32_t half = common | cls << kCharClassShift;
        if (u < 0x380 && cls == kClassHalfAlnum) half |= kCharWord;
        if (keepsState ? afterHiragana != 0 : hiragana) half |= BmpLayout::kAfterHiragana;
        built[u] |= uint64_t{half} << (32 * afterHiragana);
      }
    }
    return built;
  }();
  return table;
}

// The same entries in sixteen bits, for the rounds of sixteen units that
// gather them: a quarter of the memory, so that the table of a text of
// kanji stays in the processor's second-level cache. Each half (after no
// hiragana in bits 0-5, after one in bits 6-11) holds its class, kCharWord
// and the state after the unit; then kCombining and kNotPlain. One entry
// more at the end, since a gather reads four bytes.
struct PackedBmpLayout {
  static constexpr int kHalfBits = 6;
  static constexpr uint32_t kClass = 0xF;
  static constexpr uint32_t kWord = 0x10;
  static constexpr uint32_t kAfterHiragana = 0x20;
  static constexpr uint32_t kCombining = 1U << 12;
  static constexpr uint32_t kNotPlain = 1U << 13;
  static_assert(kCharWord == kWord);
};

const std::vector<uint16_t>& PackedBmpLayouts() {
  static const std::vector<uint16_t> table = [] {
    const uint64_t* const layouts = BmpLayouts().data();
    std::vector<uint16_t> built(0x10001);
    for (uint32_t u = 0; u < 0x10000; ++u) {
      uint32_t entry = 0;
      for (int afterHiragana = 0; afterHiragana < 2; ++afterHiragana) {
        const auto half = static_cast<uint32_t>(layouts[u] >> (32 * afterHiragana));
        uint32_t packed = (half & kCharClassMask) >> kCharClassShift | (half & kCharWord);
        if ((half & BmpLayout::kAfterHiragana) != 0) packed |= PackedBmpLayout::kAfterHiragana;
        entry |= packed << (PackedBmpLayout::kHalfBits * afterHiragana);
        if ((half & BmpLayout::kCombining) != 0) entry |= PackedBmpLayout::kCombining;
        if ((half & BmpLayout::kNotPlain) != 0) entry |= PackedBmpLayout::kNotPlain;
      }
      assert((static_cast<uint32_t>(layouts[u]) & BmpLayout::kFlags & ~(kCharClassMask | kCharWord)) == 0);
      built[u] = static_cast<uint16_t>(entry);
    }
    return built;
  }();
  return table;
}

}  // namespace

CUniStr::CUniStr(std::u16string_view text) : m_text(text) { Finalize(); }

std::u16string CUniStr::ShownText(std::u16string_view text) {
  std::u16string shown(text);
  std::replace(shown.begin(), shown.end(), u'\0', u' ');
  // No right-to-left character lies below the Hebrew block, so text made of
  // such units (nearly all mail) needs no type lookup at all.
  constexpr char16_t kFirstRightToLeftBlock = 0x0590;
  if (std::all_of(shown.begin(), shown.end(), [](char16_t u) { return u < kFirstRightToLeftBlock; })) return shown;
  const std::vector<uint32_t> types = TypesOfUnits(shown);
  for (size_t i = 0; i < shown.size(); ++i) {
    if ((types[i] & kTypeRightToLeft) != 0) shown[i] = u'?';
  }
  return shown;
}

void CUniStr::Append(std::u16string_view text) {
  if (!m_finalized) m_text.append(text);
}

void CUniStr::Finalize() {
  if (m_finalized) return;
  BuildCharFlags();
  m_finalized = true;
}

void CUniStr::Empty() {
  *this = CUniStr();
}

namespace {

// Where BuildBmpCharFlags stands between units: the half of the entry to
// take (0, or 32 after a hiragana), the class a combining unit continues,
// and the unit before.
struct BmpFlagsWalk {
  uint32_t state = 0;
  uint32_t baseClass = 0;
  char16_t before = 0;

  // Flags of the units [from, to) one by one; false at a unit that is not
  // plain (the general way then sets every flag again).
  bool Units(const uint64_t* layouts, char16_t* text, uint32_t* flags, size_t from, size_t to) {
    // Without branches on the kana state, which Japanese text turns at
    // nearly every character.
    for (size_t i = from; i < to; ++i) {
      char16_t u = text[i];
      if (u == u'\0') u = text[i] = u' ';  // every NUL shows as a space
      const auto half = static_cast<uint32_t>(layouts[u] >> state);
      if ((half & BmpLayout::kNotPlain) != 0) return false;
      const bool afterVisible = before > 0x20;
      before = u;
      if (afterVisible && (half & BmpLayout::kCombining) != 0) {
        flags[i] = kCharCombining | baseClass;
        continue;
      }
      flags[i] = half & BmpLayout::kFlags;
      baseClass = half & kCharClassMask;
      state = (half & BmpLayout::kAfterHiragana) != 0 ? 32 : 0;
    }
    return true;
  }

#if defined(__x86_64__)
  // The same sixteen units a round, their packed entries gathered at
  // once. The state before each unit is that after the nearest unit
  // before it that sets it (any unit but a kana of both scripts), found for
  // the whole round by one addition that carries a set state through the
  // units that keep it. A round with a combining unit after a visible one
  // goes unit by unit. Returns where it stopped: at the last full round, or
  // at a unit that is not plain (the caller's walk then finds it).
  __attribute__((target("avx512f,avx512bw,avx512vl"))) size_t Rounds(const uint16_t* packed, const uint64_t* layouts,
                                                                     char16_t* text, uint32_t* flags, size_t count) {
    const __m512i halfBits = _mm512_set1_epi32((1 << PackedBmpLayout::kHalfBits) - 1);
    const __m512i classBits = _mm512_set1_epi32(PackedBmpLayout::kClass);
    const __m512i wordBit = _mm512_set1_epi32(PackedBmpLayout::kWord);
    const __m512i notPlain = _mm512_set1_epi32(PackedBmpLayout::kNotPlain);
    const __m512i combines = _mm512_set1_epi32(PackedBmpLayout::kCombining);
    const __m512i afterHiragana = _mm512_set1_epi32(PackedBmpLayout::kAfterHiragana);
    size_t i = 0;
    for (; count - i >= 16; i += 16) {
      __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
      const __mmask16 nuls = _mm256_cmpeq_epi16_mask(units, _mm256_setzero_si256());
      if (nuls != 0) {
        units = _mm256_mask_mov_epi16(units, nuls, _mm256_set1_epi16(u' '));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(text + i), units);
      }
      // Four bytes from each unit's entry: its own two and the next one's.
      const __m512i entries = _mm512_i32gather_epi32(_mm512_cvtepu16_epi32(units), packed, 2);
      if (_mm512_test_epi32_mask(entries, notPlain) != 0) return i;
      const __mmask16 combining = _mm512_test_epi32_mask(entries, combines);
      if (combining != 0) {
        // Units after a visible one: the unit before each is the round
        // moved up by one, the last of the round before first.
        const __m256i unitsBefore = _mm256_alignr_epi8(units, _mm256_permute2x128_si256(units, units, 0x08), 14);
        __mmask16 afterVisible = _mm256_cmpgt_epu16_mask(unitsBefore, _mm256_set1_epi16(0x20));
        afterVisible = static_cast<__mmask16>((afterVisible & ~1U) | (before > 0x20 ? 1U : 0U));
        if ((combining & afterVisible) != 0) {
          if (!Units(layouts, text, flags, i, i + 16)) return i;
          continue;
        }
      }
      const __m512i low = _mm512_and_si512(entries, halfBits);
      const __m512i high = _mm512_and_si512(_mm512_srli_epi32(entries, PackedBmpLayout::kHalfBits), halfBits);
      const uint32_t afterLow = _mm512_test_epi32_mask(low, afterHiragana);
      const uint32_t afterHigh = _mm512_test_epi32_mask(high, afterHiragana);
      // A unit keeps the state when its halves differ (set after a
      // hiragana only); any other sets it to what both halves say.
      const uint32_t keeps = afterLow ^ afterHigh;
      const uint32_t sets = afterLow & ~keeps;
      const uint32_t entering = state != 0 ? 1 : 0;
      const uint32_t carried = (sets << 1 | entering) & keeps;
      const uint32_t after = sets | (((carried + keeps) ^ keeps) & keeps);  // the state after each unit
      const __m512i halves = _mm512_mask_mov_epi32(low, static_cast<__mmask16>(after << 1 | entering), high);
      const __m512i taken = _mm512_or_si512(_mm512_slli_epi32(_mm512_and_si512(halves, classBits), kCharClassShift),
                                            _mm512_and_si512(halves, wordBit));
      _mm512_storeu_si512(flags + i, taken);
      // The last unit's, taken from the registers: read back from memory
      // they would wait for the store.
      state = (after >> 15 & 1) != 0 ? 32 : 0;
      baseClass = static_cast<uint32_t>(_mm_extract_epi32(_mm512_extracti32x4_epi32(taken, 3), 3)) & kCharClassMask;
      before = static_cast<char16_t>(_mm256_extract_epi16(units, 15));
    }
    return i;
  }
#endif
};

}  // namespace

bool CUniStr::BuildBmpCharFlags() {
  const uint64_t* const layouts = BmpLayouts().data();
  m_flags.resize(m_text.size());
  BmpFlagsWalk walk;
  size_t done = 0;
#if defined(__x86_64__)
  static const bool vectors = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
  if (vectors) done = walk.Rounds(PackedBmpLayouts().data(), layouts, m_text.data(), m_flags.data(), m_text.size());
#endif
  return walk.Units(layouts, m_text.data(), m_flags.data(), done, m_text.size());
}

void CUniStr::BuildCharFlags() {
  if (BuildBmpCharFlags()) return;
  std::replace(m_text.begin(), m_text.end(), u'\0', u' ');
  std::vector<uint32_t> types = TypesOfUnits(m_text);
  if (std::any_of(types.begin(), types.end(), [](uint32_t t) { return (t & kTypeRightToLeft) != 0; })) {
    m_source = m_text;
    for (size_t i = 0; i < m_text.size(); ++i) {
      if ((types[i] & kTypeRightToLeft) != 0) m_text[i] = u'?';
    }
    types = TypesOfUnits(m_text);
  }
  // The surrogate structure is that of the characters as given, so that a
  // replaced supplementary character still moves and wraps as one. One pass
  // gives each unit its flags and its class: a continuation (the low half of
  // a pair, a combining mark after a visible character) takes the class of
  // the character it continues.
  const std::u16string_view source = SourceText();
  const BmpClassTable& classes = BmpClasses();
  m_flags.assign(m_text.size(), 0);
  bool afterHiragana = false;
  uint32_t baseClass = 0;
  for (size_t i = 0; i < m_text.size(); ++i) {
    const char16_t u = m_text[i];
    const char16_t s = source[i];
    uint32_t t = types[i];
    if (IsLetterForLayout(u)) t |= kTypeAlpha;
    const bool afterVisible = i > 0 && source[i - 1] > 0x20;
    uint32_t flags = 0;
    if (IsHighSurrogate(s)) flags |= kCharHighSurrogate;
    if (IsLowSurrogate(s) && afterVisible) flags |= kCharLowSurrogate;
    if (afterVisible && IsCombiningType(t)) flags |= kCharCombining;
    if ((flags & kCharContinuation) != 0) {
      m_flags[i] = flags | baseClass;
      continue;
    }
    const CharClass cls = t == classes.basis[u] ? static_cast<CharClass>(classes.classes[2 * u + (afterHiragana ? 1 : 0)])
                                                : ClassOfTypes(u, t, afterHiragana);
    if ((t & kBothKana) != kBothKana) afterHiragana = (t & kBothKana) == kTypeHiragana;
    baseClass = static_cast<uint32_t>(cls) << kCharClassShift;
    flags |= baseClass;
    if (u < 0x380 && cls == kClassHalfAlnum) flags |= kCharWord;
    m_flags[i] = flags;
  }
}

void CUniStr::AssignRange(const CUniStr& other, ptrdiff_t first, ptrdiff_t count) {
  assert(other.m_finalized);
  const auto length = static_cast<ptrdiff_t>(other.m_text.size());
  first = std::clamp<ptrdiff_t>(first, 0, length);
  if (count < 0 || count > length - first) count = length - first;
  const auto b = static_cast<size_t>(first);
  const auto n = static_cast<size_t>(count);
  CUniStr copy;
  copy.m_text = other.m_text.substr(b, n);
  if (!other.m_source.empty()) copy.m_source = other.m_source.substr(b, n);
  copy.m_flags.assign(other.m_flags.begin() + first, other.m_flags.begin() + first + count);
  if (!other.m_extents.empty()) {
    copy.m_extents.assign(other.m_extents.begin() + first, other.m_extents.begin() + first + count);
  }
  copy.m_avgWidth = other.m_avgWidth;
  copy.m_rulesApplied = other.m_rulesApplied;
  copy.m_finalized = true;
  *this = std::move(copy);
}

size_t CUniStr::CharEnd(size_t i) const {
  size_t j = i + 1;
  while (j < m_text.size() && IsContinuation(j)) ++j;
  return j;
}

void CUniStr::MarkCharsetFlags() {
  assert(m_finalized);
  const CJIS90Map& jis = CJIS90Map::Instance();
  size_t base = 0;
  for (size_t i = 0; i < m_text.size(); ++i) {
    const char16_t u = m_text[i];
    uint32_t marks = 0;
    if (u < 0x80) marks |= kCharAscii;
    if (jis.Holds(u)) marks |= kCharJis;
    m_flags[i] = (m_flags[i] & ~(kCharAscii | kCharJis)) | marks;
    if (!IsContinuation(i)) {
      base = i;
    } else {
      m_flags[base] &= ~((kCharAscii | kCharJis) & ~marks);
    }
  }
}

void CUniStr::ApplyBreakRules(const CUnicodeMap* noBegin, const CUnicodeMap* noEnd) {
  assert(m_finalized);
  constexpr uint32_t kWordLike = kCharWord | kCharGlue;
  uint32_t prev = 0;
  for (size_t i = 0; i < m_text.size(); ++i) {
    if (IsContinuation(i)) continue;
    uint32_t f = m_flags[i] & ~(kCharNoBegin | kCharNoEnd | kCharBreakBefore);
    if (noBegin != nullptr && noBegin->Contains(m_text, i)) f |= kCharNoBegin;
    if (noEnd != nullptr && noEnd->Contains(m_text, i)) f |= kCharNoEnd;
    const bool insideWord = (prev & kWordLike) != 0 && (f & kWordLike) != 0;
    if (!insideWord && (prev & kCharNoEnd) == 0 && (f & kCharNoBegin) == 0) f |= kCharBreakBefore;
    m_flags[i] = f;
    prev = f;
  }
  m_rulesApplied = true;
}

void CUniStr::MeasureExtents(int32_t* avgWidth, const TextMeasurer* measurer) {
  assert(m_finalized);
  const TextMeasurer& m = measurer != nullptr ? *measurer : ReferenceTextMeasurer();
  m_avgWidth = m.ZeroWidth();
  if (avgWidth != nullptr) *avgWidth = m_avgWidth;
  const size_t n = m_text.size();
  m_extents.assign(n, 0);
  std::vector<int32_t> ends;
  for (size_t pos = 0; pos < n;) {
    size_t len = n - pos;
    if (len >= kMeasurePiece) len = MeasurePieceLength(pos);
    const std::u16string_view piece = std::u16string_view(m_text).substr(pos, len);
    if (m.MeasurePrefixes(piece, ends) && ends.size() == len) {
      int32_t before = 0;
      for (size_t k = 0; k < len; ++k) {
        m_extents[pos + k] = ends[k] - before;
        before = ends[k];
      }
    } else {
      std::fill_n(m_extents.begin() + static_cast<ptrdiff_t>(pos), len, m_avgWidth);
    }
    pos += len;
  }
  size_t base = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!IsContinuation(i)) {
      base = i;
    } else {
      m_extents[base] += m_extents[i];
      m_extents[i] = 0;
    }
  }
}

size_t CUniStr::MeasurePieceLength(size_t pos) const {
  for (size_t k = kMeasurePiece; k > 0; --k) {
    const char16_t u = m_text[pos + k - 1];
    if (u == u'\r' || u == u'\n') return k;
  }
  for (size_t k = kMeasurePiece - 1; k > 0; --k) {
    if (!IsContinuation(pos + k)) return k;
  }
  return kMeasurePiece;
}

}  // namespace taruvo
