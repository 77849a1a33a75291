// Built from ICU's character data at first use rather than typed in: the
// case table alone has close to a thousand entries.
#include "sort/searcher/SearchFoldTables.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <utility>

namespace taruvo {

namespace {

// (unvoiced, voiced)
constexpr std::pair<char16_t, char16_t> kDakutenPairs[] = {
    {u'か', u'が'}, {u'き', u'ぎ'}, {u'く', u'ぐ'}, {u'け', u'げ'}, {u'こ', u'ご'}, {u'さ', u'ざ'},
    {u'し', u'じ'}, {u'す', u'ず'}, {u'せ', u'ぜ'}, {u'そ', u'ぞ'}, {u'た', u'だ'}, {u'ち', u'ぢ'},
    {u'つ', u'づ'}, {u'て', u'で'}, {u'と', u'ど'}, {u'は', u'ば'}, {u'ひ', u'び'}, {u'ふ', u'ぶ'},
    {u'へ', u'べ'}, {u'ほ', u'ぼ'}, {u'う', u'ゔ'}, {u'ゝ', u'ゞ'}, {u'カ', u'ガ'}, {u'キ', u'ギ'},
    {u'ク', u'グ'}, {u'ケ', u'ゲ'}, {u'コ', u'ゴ'}, {u'サ', u'ザ'}, {u'シ', u'ジ'}, {u'ス', u'ズ'},
    {u'セ', u'ゼ'}, {u'ソ', u'ゾ'}, {u'タ', u'ダ'}, {u'チ', u'ヂ'}, {u'ツ', u'ヅ'}, {u'テ', u'デ'},
    {u'ト', u'ド'}, {u'ハ', u'バ'}, {u'ヒ', u'ビ'}, {u'フ', u'ブ'}, {u'ヘ', u'ベ'}, {u'ホ', u'ボ'},
    {u'ウ', u'ヴ'}, {u'ワ', u'ヷ'}, {u'ヰ', u'ヸ'}, {u'ヱ', u'ヹ'}, {u'ヲ', u'ヺ'}, {u'ヽ', u'ヾ'},
};

// Pairs of unvoiced and semi-voiced kana. The same ten bases also stand in kDakutenPairs, so は
// leads to ば there and to ぱ here, which is why the two marks need separate tables.
constexpr std::pair<char16_t, char16_t> kHandakutenPairs[] = {
    {u'は', u'ぱ'}, {u'ひ', u'ぴ'}, {u'ふ', u'ぷ'}, {u'へ', u'ぺ'}, {u'ほ', u'ぽ'},
    {u'ハ', u'パ'}, {u'ヒ', u'ピ'}, {u'フ', u'プ'}, {u'ヘ', u'ペ'}, {u'ホ', u'ポ'},
};

// Scans for the unvoiced member; N is deduced from the array, so one template serves both tables.
// The 0 returned for no match cannot be mistaken for a kana, as no pair holds U+0000.
template <size_t N>
char16_t KanaPairSecond(const std::pair<char16_t, char16_t> (&pairs)[N], char16_t first) {
  for (const auto& pair : pairs) {
    if (pair.first == first) return pair.second;
  }
  return 0;
}

// The reverse scan: が gives か, while か itself gives 0 because it stands only as a first member.
template <size_t N>
char16_t KanaPairFirst(const std::pair<char16_t, char16_t> (&pairs)[N], char16_t second) {
  for (const auto& pair : pairs) {
    if (pair.second == second) return pair.first;
  }
  return 0;
}

struct SearchWhiteSpaceBits {
  std::array<uint64_t, 0x10000 / 64> bits{};
  SearchWhiteSpaceBits() {
    constexpr char16_t kSingles[] = {0x20, 0x85, 0xA0, 0x1680, 0x180E, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (char16_t u = 0x09; u <= 0x0D; ++u) Set(u);
    for (char16_t u = 0x2000; u <= 0x200A; ++u) Set(u);
    for (char16_t u : kSingles) Set(u);
  }
  // The upper ten bits choose the word and the lower six the bit: U+0085 sets bit 5 of word 2. The
  // one must be 64 bits wide, since the shift can reach 63.
  void Set(char16_t u) { bits[u >> 6] |= uint64_t{1} << (u & 63); }
};

const SearchWhiteSpaceBits& SearchWhiteSpace() {
  static const SearchWhiteSpaceBits table;
  return table;
}

// The full-width form of a half-width katakana or punctuation unit, as its
// compatibility decomposition gives it.
char16_t FullWidthKanaOf(char16_t halfWidth) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  if (U_FAILURE(status)) return halfWidth;
  icu::UnicodeString decomposed;
  // An entry holds a single unit, so a missing or longer decomposition leaves the input as it is;
  // U+FF76 becomes U+30AB.
  if (!nfkd->getDecomposition(halfWidth, decomposed) || decomposed.length() != 1) return halfWidth;
  return decomposed.charAt(0);
}

SearchMap BuildWidthFold() {
  SearchMap map{};
  // The counter is wider than char16_t, which would wrap before reaching 65,536 and never end the
  // loop.
  for (uint32_t u = 0; u < map.size(); ++u) map[u] = static_cast<char16_t>(u);
  for (char16_t u = 0xFF01; u <= 0xFF5E; ++u) {
    // These four keep themselves; the quotation mark, apostrophe, backslash and backquote are
    // reached from U+201D, U+2019, U+FFE5 and U+2018 below.
    if (u == 0xFF02 || u == 0xFF07 || u == 0xFF3C || u == 0xFF40) continue;
    map[u] = static_cast<char16_t>(u - 0xFF01 + 0x21);
  }
  map[0x3000] = u' ';
  map[0x2018] = u'`';
  map[0x2019] = u'\'';
  map[0x201D] = u'"';
  map[0xFFE5] = u'\\';
  for (char16_t u = 0xFF61; u <= 0xFF9D; ++u) map[u] = FullWidthKanaOf(u);
  // Set by hand because decomposition would give the combining marks U+3099 and U+309A, not the
  // spacing marks that the searcher's cells hold.
  map[0xFF9E] = kVoicedSoundMark;
  map[0xFF9F] = kSemiVoicedSoundMark;
  return map;
}

SearchMap BuildCaseFold() {
  SearchMap map{};
  for (uint32_t u = 0; u < map.size(); ++u) {
    map[u] = static_cast<char16_t>(u);
    // A surrogate is only half a character, so it maps to itself, and letters outside the BMP are
    // not folded here.
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    const UChar32 lower = u_tolower(static_cast<UChar32>(u));
    if (lower >= 0 && lower <= 0xFFFF) map[u] = static_cast<char16_t>(lower);
  }
  return map;
}

}  // namespace

bool IsSearchWhiteSpace(char16_t unit) {
  return (SearchWhiteSpace().bits[unit >> 6] >> (unit & 63) & 1) != 0;
}

const SearchMap& WidthFoldTable() {
  static const SearchMap table = BuildWidthFold();
  return table;
}

const SearchMap& CaseFoldTable() {
  static const SearchMap table = BuildCaseFold();
  return table;
}

char16_t VoicedKanaOf(char16_t plain) { return KanaPairSecond(kDakutenPairs, plain); }
char16_t UnvoicedKanaOf(char16_t voiced) { return KanaPairFirst(kDakutenPairs, voiced); }
char16_t SemiVoicedKanaOf(char16_t plain) { return KanaPairSecond(kHandakutenPairs, plain); }
char16_t UnSemiVoicedKanaOf(char16_t semiVoiced) { return KanaPairFirst(kHandakutenPairs, semiVoiced); }

}  // namespace taruvo
