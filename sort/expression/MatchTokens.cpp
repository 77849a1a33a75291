/*
 * Splits a match expression into words, sorts them into operators and strings, and converts
 * strings between their quoted and literal forms. Tokens keep their quotation marks until
 * UnquoteMatchToken, because the marks are what makes "and" in quotes a string and not an
 * operator. Both kinds of quotation mark count as equal throughout, so one kind may close what the
 * other opened.
 */
#include "sort/expression/MatchTokens.h"

#include "foundation/text/MailText.h"

namespace taruvo {

namespace {

bool IsMatchBlank(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == u'\u3000'; }
bool IsMatchQuote(char16_t c) { return c == u'"' || c == u'\u201D'; }
bool IsMatchParen(char16_t c) { return c == u'(' || c == u')' || c == u'\uFF08' || c == u'\uFF09'; }

// Folds only a to z, so upper must be given in capitals.
bool IsMatchKeyword(std::u16string_view text, std::u16string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (c != upper[i]) return false;
  }
  return true;
}

}  // namespace

// Blanks, parentheses and quotation marks all end an unquoted word: ab"c d"(e gives ab, "c d", (
// and e. A quotation that is never closed runs to the end of the text.
std::vector<std::u16string> TokenizeMatchExpression(std::u16string_view text) {
  std::vector<std::u16string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (IsMatchBlank(c)) {
      ++i;
      continue;
    }
    const size_t start = i;
    if (IsMatchQuote(c)) {
      for (++i; i < text.size();) {
        if (!IsMatchQuote(text[i])) {
          ++i;
        } else if (i + 1 < text.size() && IsMatchQuote(text[i + 1])) {
          // A doubled mark is stepped over as a pair, so its second mark can't be taken for the
          // closing one.
          i += 2;
        } else {
          ++i;
          break;
        }
      }
    } else if (IsMatchParen(c)) {
      ++i;
    } else {
      while (i < text.size() && !IsMatchBlank(text[i]) && !IsMatchParen(text[i]) && !IsMatchQuote(text[i])) ++i;
    }
    tokens.emplace_back(text.substr(start, i - start));
  }
  return tokens;
}

MatchToken ClassifyMatchToken(std::u16string_view token) {
  if (token == u"(" || token == u"\uFF08") return MatchToken::Open;
  if (token == u")" || token == u"\uFF09") return MatchToken::Close;
  // Only AND, OR and NOT are operators: a longer token is a string.
  if (token.size() > 3 || (!token.empty() && IsMatchQuote(token[0]))) return MatchToken::String;
  // Full-width letters are folded for the comparison only; the token itself is unchanged.
  const std::u16string folded = FullWidthToHalfWidth(token);
  if (IsMatchKeyword(folded, u"AND")) return MatchToken::And;
  if (IsMatchKeyword(folded, u"OR")) return MatchToken::Or;
  if (IsMatchKeyword(folded, u"NOT")) return MatchToken::Not;
  return MatchToken::String;
}

std::u16string UnquoteMatchToken(std::u16string_view token) {
  if (token.empty() || !IsMatchQuote(token[0])) return std::u16string(token);
  std::u16string text;
  for (size_t i = 1; i < token.size(); ++i) {
    if (IsMatchQuote(token[i])) {
      if (i + 1 >= token.size() || !IsMatchQuote(token[i + 1])) break;
      // Skips the first mark of a pair, so the second is the one appended: "a""b" gives a"b.
      ++i;
    }
    text += token[i];
  }
  return text;
}

std::u16string QuoteMatchPattern(std::u16string_view text) {
  std::u16string quoted(1, u'"');
  for (const char16_t c : text) {
    quoted += c;
    // Either kind would close the token when read back, so both are doubled. UnquoteMatchToken
    // then restores the text exactly.
    if (IsMatchQuote(c)) quoted += c;
  }
  quoted += u'"';
  return quoted;
}

}  // namespace taruvo
