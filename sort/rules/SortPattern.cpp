/*
 * Cuts the text of a rule into tokens and rewrites addresses so that one pattern covers two
 * equivalent mail domains. NormalizeAddressPattern tokenizes the pattern, compares each token
 * without its quotes against both domains, and shortens a matching one to the part the domains
 * share. The domains come from the caller or from one process-wide setting, which is read and
 * replaced as a whole under a mutex. While no domains are set, normalizing gives the pattern back
 * unchanged.
 */
#include "sort/rules/SortPattern.h"

#include <algorithm>
#include <mutex>

#include "foundation/text/TextCompare.h"
#include "sort/expression/MatchTokens.h"

namespace taruvo {

namespace {

bool IsSortBlank(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == u'\u3000'; }
bool IsSortQuote(char16_t c) { return c == u'"' || c == u'\u201D'; }
bool IsSortParen(char16_t c) { return c == u'(' || c == u')' || c == u'\uFF08' || c == u'\uFF09'; }

// The end of the quoted token that starts at start.
size_t QuotedTokenEnd(std::u16string_view text, size_t start) {
  // Begins behind the opening mark, which would otherwise be taken for the closing one.
  size_t i = start + 1;
  while (i < text.size()) {
    if (IsSortQuote(text[i])) {
      // A doubled mark stands for a mark inside the string. For "a""b" followed by a blank and
      // started at 0, the pair at 2 and 3 is stepped over and the mark at 5 closes, which gives
      // the end 6.
      if (i + 1 < text.size() && IsSortQuote(text[i + 1])) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  // Without a closing mark the token runs to the end of the text.
  return text.size();
}

// Guards g_domains; the accessors pass whole values in and out, so no reference to it leaves the
// lock.
std::mutex g_domainsMutex;
EquivalentServiceDomains g_domains;

bool EndsWithNoCase(std::u16string_view text, std::u16string_view tail) {
  // An empty tail would otherwise match every text.
  return !tail.empty() && text.size() >= tail.size() &&
         CompareWideNNoCase(text.substr(text.size() - tail.size()), tail, tail.size()) == 0;
}

// Counts the leading units both domains share, without regard to case: "@aa.example" and
// "@ab.example" give 2, for "@a". Two empty domains give 0.
size_t StemLength(const EquivalentServiceDomains& domains) {
  size_t n = 0;
  const size_t most = std::min(domains.first.size(), domains.second.size());
  while (n < most && ToUpperUnit(domains.first[n]) == ToUpperUnit(domains.second[n])) ++n;
  return n;
}

}  // namespace

void TokenizeSortPattern(std::u16string_view text, std::vector<std::u16string>& tokens) {
  size_t i = 0;
  while (i < text.size()) {
    // Every token takes at least one unit, so the loop always advances; a parenthesis keeps just
    // this one.
    size_t end = i + 1;
    if (IsSortBlank(text[i])) {
      while (end < text.size() && IsSortBlank(text[end])) ++end;
    } else if (IsSortQuote(text[i])) {
      end = QuotedTokenEnd(text, i);
    } else if (!IsSortParen(text[i])) {
      while (end < text.size() && !IsSortBlank(text[end]) && !IsSortQuote(text[end]) && !IsSortParen(text[end])) {
        ++end;
      }
    }
    tokens.emplace_back(text.substr(i, end - i));
    i = end;
  }
}

EquivalentServiceDomains ParseEquivalentServiceDomains(std::u16string_view text) {
  std::vector<std::u16string> words;
  size_t i = 0;
  while (i < text.size()) {
    const auto separator = [](char16_t c) { return c == u' ' || c == u'\t' || c == u',' || c == u'\u3000'; };
    while (i < text.size() && separator(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !separator(text[i])) ++i;
    // Separators at the end of the text leave an empty word here, which must not count as a third
    // domain.
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  // Each domain is more than its at sign, and the two differ.
  if (words.size() != 2 || words[0] == words[1]) return {};
  for (const std::u16string& word : words) {
    if (word.size() < 2 || word[0] != u'@') return {};
  }
  // Domains of one service share more than the at sign; others would cut
  // every address back to its local part.
  EquivalentServiceDomains domains{words[0], words[1]};
  if (StemLength(domains) < 2) return {};
  return domains;
}

EquivalentServiceDomains CurrentEquivalentServiceDomains() {
  std::lock_guard lock(g_domainsMutex);
  return g_domains;
}

void SetEquivalentServiceDomains(EquivalentServiceDomains domains) {
  std::lock_guard lock(g_domainsMutex);
  g_domains = std::move(domains);
}

std::u16string NormalizeAddressPattern(std::u16string_view pattern, const EquivalentServiceDomains& domains) {
  std::vector<std::u16string> tokens;
  TokenizeSortPattern(pattern, tokens);
  const size_t stem = StemLength(domains);
  std::u16string out;
  for (const std::u16string& token : tokens) {
    // Quotes are taken off for the comparison, since a closing mark would hide the domain at the
    // end.
    const std::u16string text = UnquoteMatchToken(token);
    std::u16string cut = text;
    bool changed = false;
    // The stem must stay: a domain no longer than it gives nothing to cut.
    for (const std::u16string* domain : {&domains.first, &domains.second}) {
      if (domain->size() > stem && EndsWithNoCase(text, *domain)) {
        cut = text.substr(0, text.size() - (domain->size() - stem));
        changed = true;
        break;
      }
    }
    // An uncut token goes back with its own quotes, and blanks are tokens too, so the spacing and
    // structure of the pattern survive.
    out += changed ? QuoteMatchPattern(cut) : token;
  }
  return out;
}

std::u16string NormalizeAddressPattern(std::u16string_view pattern) {
  return NormalizeAddressPattern(pattern, CurrentEquivalentServiceDomains());
}

}  // namespace taruvo
