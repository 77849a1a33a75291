// Ordinal and case-folded comparisons; every compare ends in a plain -1/0/1
// so that callers may use the results for sorting and bisection.
#include "foundation/text/TextCompare.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <utility>

#include "foundation/text/NumberText.h"
#include "platform/text/Cp932.h"

namespace taruvo {
namespace {

// Compares and searches text by folding one unit at a time: the byte and wide entry points differ
// mainly in the fold they hand to CompareFolded or FindFolded, and the three-way results come out
// of Sign. CompareNoCaseAnsi folds whole copies first instead, because whether a cp932 byte may be
// folded depends on the byte before it, which a fold of single units can't see. No state is kept
// between calls.
template <class T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

unsigned char UpperAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Caps both lengths at n before the walk, so texts that agree in their first n units are equal
// whatever follows: with n = 2, "abc" and "abd" give 0. When one capped text is a prefix of the
// other, the lengths decide.
template <class Unit, class Fold>
int CompareFolded(std::basic_string_view<Unit> a, std::basic_string_view<Unit> b,
                  std::size_t n, Fold fold) {
  const std::size_t la = std::min(a.size(), n);
  const std::size_t lb = std::min(b.size(), n);
  for (std::size_t i = 0; i < la && i < lb; ++i) {
    const auto x = fold(a[i]);
    const auto y = fold(b[i]);
    if (x != y) return Sign(x, y);
  }
  return Sign(la, lb);
}

// The ASCII-folded form of a cp932 string; second bytes of double-byte
// characters are kept as they are.
std::string FoldAnsi(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (IsCp932LeadByte(c)) {
      // A second byte can have the value of an ASCII letter, so it is stepped over; folding it
      // would turn the character into another one.
      ++i;
    } else {
      out[i] = static_cast<char>(UpperAscii(c));
    }
  }
  return out;
}

template <class Unit, class Fold>
std::ptrdiff_t FindFolded(std::basic_string_view<Unit> text, std::basic_string_view<Unit> part,
                          Fold fold) {
  if (part.empty()) return 0;
  const auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                              [&](Unit x, Unit y) { return fold(x) == fold(y); });
  return it == text.end() ? -1 : it - text.begin();
}

// The dot-separated numbers of a version text, one at a time.
}  // namespace

char16_t ToUpperUnit(char16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
  const UChar32 upper = u_toupper(unit);
  // An upper-case form that doesn't fit one unit leaves the unit unchanged, so folding never
  // alters the length and found indexes stay valid for the unfolded text.
  return upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
}

int CompareBytes(std::string_view a, std::string_view b, std::size_t n) {
  // Without the cast, bytes from 0x80 up would sort before ASCII wherever char is signed.
  return CompareFolded(a, b, n, [](char c) { return static_cast<unsigned char>(c); });
}

int CompareBytesNoCase(std::string_view a, std::string_view b, std::size_t n) {
  return CompareFolded(a, b, n, [](char c) { return UpperAscii(static_cast<unsigned char>(c)); });
}

int CompareWideN(std::u16string_view a, std::u16string_view b, std::size_t n) {
  return CompareFolded(a, b, n, [](char16_t c) { return c; });
}

int CompareWideNNoCase(std::u16string_view a, std::u16string_view b, std::size_t n) {
  return CompareFolded(a, b, n, ToUpperUnit);
}

int CompareNoCaseAnsi(std::string_view a, std::string_view b) {
  const std::string fa = FoldAnsi(a);
  const std::string fb = FoldAnsi(b);
  const int folded = CompareBytes(fa, fb, std::max(fa.size(), fb.size()));
  // Breaks the tie between texts that differ only in case: "a" against "A" folds to equal, then
  // 0x61 against 0x41 gives 1.
  return folded != 0 ? folded : CompareBytes(a, b, std::max(a.size(), b.size()));
}

int CompareVersionText(std::u16string_view a, std::u16string_view b) {
  const auto split = [](std::u16string_view text) {
    const std::size_t dot = text.find(u'.');
    if (dot == std::u16string_view::npos) return std::pair<int, std::u16string_view>{0, {}};
    return std::pair<int, std::u16string_view>{WideToIntLenient(text.substr(0, dot)), text.substr(dot + 1)};
  };
  const auto [majorA, minorA] = split(a);
  const auto [majorB, minorB] = split(b);
  if (majorA != majorB) return Sign(majorA, majorB);
  // Text order matches number order only while the minor parts are equally long: 2.09 comes before
  // 2.10, but 2.9 would come after it.
  return Sign(minorA.compare(minorB), 0);
}

int CompareU16(uint16_t a, uint16_t b) { return Sign(a, b); }

std::ptrdiff_t FindNoCase(std::u16string_view text, std::u16string_view part) {
  return FindFolded(text, part, ToUpperUnit);
}

std::ptrdiff_t FindNoCaseAnsi(std::string_view text, std::string_view part) {
  return FindFolded(text, part, [](char c) { return UpperAscii(static_cast<unsigned char>(c)); });
}

}  // namespace taruvo
