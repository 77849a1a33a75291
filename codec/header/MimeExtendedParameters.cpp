// Joining RFC 2231 continuations and undoing their percent encoding.
#include "codec/header/MimeExtendedParameters.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <optional>
#include <string_view>

#include "codec/encoding/QuotedPrintable.h"
#include "platform/text/AsciiCase.h"

namespace taruvo {

namespace {

// More sections than this are not a file name but an attack on memory.
constexpr unsigned kMaxSection = 1000;

struct Piece {
  size_t index;        // in the parameter list
  unsigned section;    // 0 for the single form "name*"
  bool encoded;        // percent-encoded (a trailing star)
};

struct ExtendedName {
  std::string_view base;
  Piece piece;
};

// Splits "name*", "name*3" or "name*3*"; empty for any other name.
std::optional<ExtendedName> ReadExtendedName(std::string_view name, size_t index) {
  const size_t star = name.find('*');
  if (star == 0 || star == std::string_view::npos) return std::nullopt;
  ExtendedName result{name.substr(0, star), Piece{index, 0, true}};
  std::string_view rest = name.substr(star + 1);
  if (rest.empty()) return result;
  result.piece.encoded = rest.back() == '*';
  if (result.piece.encoded) rest.remove_suffix(1);
  unsigned section = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), section);
  if (rest.empty() || error != std::errc() || end != rest.data() + rest.size() ||
      section > kMaxSection) {
    return std::nullopt;
  }
  result.piece.section = section;
  return result;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
        HexDigitValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Joins the pieces of one base name; false when section 0 is missing.
bool JoinPieces(const std::vector<MimeParameter>& params, std::vector<Piece> pieces,
                MimeParameter& joined) {
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const Piece& a, const Piece& b) { return a.section < b.section; });
  if (pieces.front().section != 0) return false;
  unsigned expected = 0;
  for (const Piece& piece : pieces) {
    if (piece.section != expected) break;  // a gap ends the value; repeats are ignored
    ++expected;
    std::string_view value = params[piece.index].value;
    if (piece.encoded && piece.section == 0) {
      const size_t quote1 = value.find('\'');
      const size_t quote2 =
          quote1 == std::string_view::npos ? quote1 : value.find('\'', quote1 + 1);
      if (quote2 != std::string_view::npos) {
        joined.charset = value.substr(0, quote1);
        value.remove_prefix(quote2 + 1);
      }
    }
    joined.value += piece.encoded ? PercentDecode(value) : std::string(value);
  }
  return true;
}

}  // namespace

void JoinExtendedParameters(std::vector<MimeParameter>& params, size_t first) {
  struct Set {
    std::string base;  // as first written
    std::vector<Piece> pieces;
  };
  // Keyed by the lowered base name; ordered maps keep the work n log n even
  // for a list made of thousands of pieces.
  std::map<std::string, Set> sets;
  for (size_t i = first; i < params.size(); ++i) {
    const std::optional<ExtendedName> name = ReadExtendedName(params[i].name, i);
    if (!name) continue;
    Set& set = sets[AsciiLowered(name->base)];
    if (set.pieces.empty()) set.base = name->base;
    set.pieces.push_back(name->piece);
  }
  if (sets.empty()) return;

  std::vector<bool> drop(params.size(), false);
  std::map<size_t, MimeParameter> joinedAt;
  std::set<std::string> joinedNames;
  for (auto& [lowered, set] : sets) {
    MimeParameter joined{set.base, {}, {}};
    if (!JoinPieces(params, set.pieces, joined)) continue;
    for (const Piece& piece : set.pieces) drop[piece.index] = true;
    joinedAt.emplace(set.pieces.front().index, std::move(joined));
    joinedNames.insert(lowered);
  }
  for (size_t i = first; i < params.size(); ++i) {
    if (joinedNames.count(AsciiLowered(params[i].name)) != 0) drop[i] = true;
  }
  std::vector<MimeParameter> result(params.begin(), params.begin() + static_cast<ptrdiff_t>(first));
  for (size_t i = first; i < params.size(); ++i) {
    if (const auto it = joinedAt.find(i); it != joinedAt.end()) {
      result.push_back(std::move(it->second));
    } else if (!drop[i]) {
      result.push_back(std::move(params[i]));
    }
  }
  params = std::move(result);
}

}  // namespace taruvo
