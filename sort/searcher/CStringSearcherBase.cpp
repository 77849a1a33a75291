// The matcher is the plain forward scan that restarts one cell later after a
// mismatch; what makes it fast is the prefilter, which jumps over every unit
// that cannot begin an occurrence, eight units at a time where the first
// cell has few forms (a kanji, a kana, a letter in its cases and widths).
#include "sort/searcher/CStringSearcherBase.h"

#include <bit>
#include <vector>

#include "sort/searcher/CSSMap.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace taruvo {

// Finds the next position worth trying as the start of an occurrence. It holds either a short list
// of units or a bitmap; since 0 is always a candidate, a valueCount of 0 can only mean the bitmap.
struct SearchPrefilter {
  static constexpr size_t kMaxValues = 8;
  // The raw units that may begin an occurrence, 0 (the end) among them, when
  // they are few; else the bitmap of them.
  std::array<char16_t, kMaxValues> values{};
  size_t valueCount = 0;
  std::vector<uint64_t> bits;

  // The upper ten bits choose the word and the lower six the bit: 0x3042 is bit 2 of word 0xC1.
  bool Has(char16_t unit) const { return (bits[unit >> 6] >> (unit & 63) & 1) != 0; }

  // The first position at or after i whose unit is a candidate (or a NUL),
  // or n.
  size_t Next(const char16_t* text, size_t i, size_t n) const {
    if (valueCount == 0) {
      while (i < n && !Has(text[i])) ++i;
      return i;
    }
#if defined(__SSE2__)
    __m128i wanted[kMaxValues];
    for (size_t v = 0; v < valueCount; ++v) wanted[v] = _mm_set1_epi16(static_cast<short>(values[v]));
    // Runs only while eight whole units remain, so the load never reads past n.
    for (; i + 8 <= n; i += 8) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
      __m128i hits = _mm_cmpeq_epi16(block, wanted[0]);
      for (size_t v = 1; v < valueCount; ++v) hits = _mm_or_si128(hits, _mm_cmpeq_epi16(block, wanted[v]));
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      // The mask has two bits per unit, hence the halving: a first hit in unit 3 sets bits 6 and
      // 7, and 6 / 2 = 3.
      if (mask != 0) return i + static_cast<size_t>(std::countr_zero(mask)) / 2;
    }
#endif
    // Takes the up to seven units left over, or the whole text where SSE2 is not available.
    for (; i < n; ++i) {
      for (size_t v = 0; v < valueCount; ++v) {
        if (text[i] == values[v]) return i;
      }
    }
    return n;
  }
};

// The text as the matcher reads it: Raw gives the UTF-16 unit at a position
// (0 at the end or at a NUL) and the position after it.
struct Utf16SearchText {
  const char16_t* text;
  size_t size;
  char16_t Raw(size_t i, size_t& next) const {
    if (i >= size) {
      next = i;
      return 0;
    }
    next = i + 1;
    return text[i];
  }
};

// Runs the compiled cells of a searcher over one text. It holds references to both, so neither may
// go away or change during a search.
template <class Text>
struct SearchMatcher {
  const CStringSearcherBase& searcher;
  const Text& text;

  // Steps over blanks when they are ignored. A NUL or the end stops it too, so the caller's next
  // read reports the end.
  size_t Skip(size_t i) const {
    if (!searcher.m_ignoreBlanks) return i;
    for (;;) {
      size_t next;
      const char16_t raw = text.Raw(i, next);
      if (raw == 0 || !IsSearchWhiteSpace(raw)) return i;
      i = next;
    }
  }

  // 1 matched (end set behind it), 0 no match, -1 the text ended.
  int MatchCell(const SearchCell& cell, size_t i, size_t& end) const {
    const SearchMap& map = searcher.m_map->map;
    size_t next;
    const char16_t raw = text.Raw(i, next);
    if (raw == 0) return -1;
    const char16_t c = map[raw];
    // The raw unit was folded through the same map as the pattern, so both sides are compared in
    // folded form.
    if (c == cell.base) {
      end = next;
      return 1;
    }
    // The kana may also be written as plain kana and sound mark: a cell for ガ accepts カ followed
    // by its mark, and end then lies behind the mark. Ignored blanks may stand between the two.
    if (cell.alternative != 0 && c == cell.alternative) {
      const size_t at = Skip(next);
      size_t afterMark;
      const char16_t mark = text.Raw(at, afterMark);
      if (mark != 0 && map[mark] == cell.mark) {
        end = afterMark;
        return 1;
      }
    }
    return 0;
  }

  template <class NextCandidate>
  bool Find(NextCandidate nextCandidate, size_t& position, size_t& length) const {
    if (searcher.m_count == 0 || !searcher.m_map) return false;
    size_t from = 0;
    for (;;) {
      // Blanks are skipped before the candidate jump, so a match never starts on an ignored one.
      const size_t start = nextCandidate(Skip(from));
      size_t end = start;
      const int first = MatchCell(searcher.m_cells[0], start, end);
      if (first < 0) return false;
      if (first == 0) {
        // Called just to move from behind the unit that failed.
        text.Raw(start, from);
        continue;
      }
      size_t restart = end;
      bool matched = true;
      for (int k = 1; k < searcher.m_count; ++k) {
        const size_t at = Skip(end);
        // A failed attempt resumes at the second cell's position, not where it broke off. For
        // "aab" in "aaab" the attempt at 0 fails at 2; going back to 1 finds the match, while
        // going on from 2 would miss it.
        if (k == 1) restart = at;
        const int result = MatchCell(searcher.m_cells[static_cast<size_t>(k)], at, end);
        if (result < 0) return false;
        if (result == 0) {
          matched = false;
          break;
        }
      }
      if (matched) {
        position = start;
        // Counted in raw units, so skipped blanks and separate marks inside are included: "ab"
        // found in "a b" has length 3.
        length = end - start;
        return true;
      }
      from = restart;
    }
  }
};

CStringSearcherBase::CStringSearcherBase() = default;
CStringSearcherBase::~CStringSearcherBase() = default;
// Copies share the map and the prefilter. That holds because Compile puts new ones in place
// instead of changing those in use.
CStringSearcherBase::CStringSearcherBase(const CStringSearcherBase& other) = default;
CStringSearcherBase& CStringSearcherBase::operator=(const CStringSearcherBase& other) = default;

// Turns the pattern into cells and then builds the prefilter from the first one. On failure the
// count is 0, so searches find nothing, yet the pattern and switches keep the new values.
bool CStringSearcherBase::Compile(std::u16string_view pattern, bool caseSensitive, bool widthSensitive,
                                  bool ignoreBlanks, bool kanaSensitive) {
  m_map = CSSMap::Instance().GetMap(caseSensitive, widthSensitive, kanaSensitive);
  // The matcher takes a NUL as the end of the text, so a cell for one could never match.
  if (const size_t nul = pattern.find(u'\0'); nul != std::u16string_view::npos) pattern = pattern.substr(0, nul);
  m_pattern.assign(pattern);
  m_caseSensitive = caseSensitive;
  m_widthSensitive = widthSensitive;
  m_ignoreBlanks = ignoreBlanks;
  m_kanaSensitive = kanaSensitive;
  m_count = 0;
  // Belongs to the old cells; left in place it could jump over starts of the new pattern.
  m_prefilter.reset();
  for (const char16_t unit : pattern) {
    if (ignoreBlanks && IsSearchWhiteSpace(unit)) continue;
    if (!AddCell(m_map->map[unit])) {
      // The cells so far are given up, because a shortened pattern would match texts the whole one
      // does not.
      m_count = 0;
      return false;
    }
  }
  // Reached by an empty pattern, or one made only of ignored blanks.
  if (m_count == 0) return false;
  BuildPrefilter();
  return true;
}

// Adds one folded unit as a cell, or joins a sound mark to the cell before it. カ and then the
// voiced mark become the single cell {ガ, カ, mark}, the same one that ガ alone gives, so either
// spelling of the pattern finds both spellings in the text.
bool CStringSearcherBase::AddCell(char16_t mapped) {
  if (m_count > 0) {
    SearchCell& last = m_cells[static_cast<size_t>(m_count - 1)];
    // A cell with an alternative already carries its mark; a further one becomes a cell of its
    // own.
    if (last.alternative == 0) {
      if (mapped == kVoicedSoundMark) {
        if (const char16_t voiced = VoicedKanaOf(last.base); voiced != 0) {
          last = {voiced, last.base, mapped};
          return true;
        }
      } else if (mapped == kSemiVoicedSoundMark) {
        if (const char16_t semi = SemiVoicedKanaOf(last.base); semi != 0) {
          last = {semi, last.base, mapped};
          return true;
        }
      }
    }
  }
  // Tested after the joining, so a mark can still complete the last cell of a full pattern.
  if (m_count >= kMaxCells) return false;
  SearchCell cell{mapped, 0, 0};
  if (const char16_t plain = UnvoicedKanaOf(mapped); plain != 0) {
    cell = {mapped, plain, kVoicedSoundMark};
  } else if (const char16_t semiPlain = UnSemiVoicedKanaOf(mapped); semiPlain != 0) {
    cell = {mapped, semiPlain, kSemiVoicedSoundMark};
  }
  m_cells[static_cast<size_t>(m_count++)] = cell;
  return true;
}

// Collects every raw unit that folds to the first cell's base or alternative, using the map's
// inverse. It needs m_cells[0] and the switches set, so Compile calls it last.
void CStringSearcherBase::BuildPrefilter() {
  auto prefilter = std::make_shared<SearchPrefilter>();
  const SearchCell& first = m_cells[0];
  // 0 is included so that the jump halts at a NUL and the matcher can end the search there.
  std::vector<char16_t> candidates{0};
  const auto take = [&](char16_t unit) {
    // 0 is in the list already, and ignored blanks are skipped before a cell is compared, so they
    // cannot begin an occurrence.
    if (unit == 0 || (m_ignoreBlanks && IsSearchWhiteSpace(unit))) return;
    candidates.push_back(unit);
  };
  m_map->ForEachSource(first.base, take);
  if (first.alternative != 0) m_map->ForEachSource(first.alternative, take);
  // The limit includes the 0, so at most seven real units fit the short list.
  if (candidates.size() <= SearchPrefilter::kMaxValues) {
    prefilter->valueCount = candidates.size();
    std::copy(candidates.begin(), candidates.end(), prefilter->values.begin());
  } else {
    // 1,024 words of 64 bits give one bit to each of the 65,536 units.
    prefilter->bits.assign(0x10000 / 64, 0);
    for (const char16_t unit : candidates) prefilter->bits[unit >> 6] |= uint64_t{1} << (unit & 63);
  }
  m_prefilter = std::move(prefilter);
}

bool CStringSearcherBase::Search(std::u16string_view text) const {
  int position = 0, length = 0;
  return Find(text, position, length);
}

bool CStringSearcherBase::Find(std::u16string_view text, int& position, int& length) const {
  const Utf16SearchText source{text.data(), text.size()};
  const SearchMatcher<Utf16SearchText> matcher{*this, source};
  const SearchPrefilter* prefilter = m_prefilter.get();
  size_t at = 0, size = 0;
  const bool found = matcher.Find(
      [&](size_t i) { return prefilter != nullptr ? prefilter->Next(text.data(), i, text.size()) : i; }, at, size);
  // position and length are written only for a match; otherwise the caller's values stay.
  if (found) {
    position = static_cast<int>(at);
    length = static_cast<int>(size);
  }
  return found;
}

}  // namespace taruvo
