// The one-pass link finder: at each position a scheme run or an address
// around an "@", else the next character.
#include "codec/linebreak/LinkRuns.h"

#include <algorithm>
#include <array>

#include "platform/text/AsciiCase.h"

namespace taruvo {

namespace {

struct LinkSchemeWord {
  std::u16string_view word;  // with its colon
};

constexpr std::array<LinkSchemeWord, 10> kLinkSchemeWords = {{
    {u"ftp:"}, {u"gopher:"}, {u"http:"}, {u"https:"}, {u"mailto:"},
    {u"news:"}, {u"nntp:"}, {u"prospero:"}, {u"telnet:"}, {u"wais:"},
}};

bool IsLinkControl(char16_t c) { return c < 0x20 || c == 0x7F; }

// Characters that end a scheme run (besides non-ASCII ones and controls).
bool EndsSchemeRun(char16_t c) {
  if (c > 127 || IsLinkControl(c)) return true;
  switch (c) {
    case u' ': case u'"': case u'\'': case u'(': case u')': case u'*':
    case u'<': case u'>': case u'[': case u']':
      return true;
    default:
      return false;
  }
}

// Characters that delimit the two parts of a mail address.
bool EndsAddressPart(char16_t c) {
  if (c > 127 || IsLinkControl(c)) return true;
  switch (c) {
    case u' ': case u'"': case u'\'': case u'(': case u')': case u'*': case u',':
    case u'/': case u':': case u';': case u'<': case u'>': case u'@': case u'[': case u']':
      return true;
    default:
      return false;
  }
}

// The length of the scheme word at text[pos], or 0. "https:" is tried
// after "http:" fails, as "nntp:" after "news:".
size_t LinkSchemeAt(std::u16string_view text, size_t pos) {
  const std::u16string_view rest = text.substr(pos);
  for (const LinkSchemeWord& s : kLinkSchemeWords) {
    if (StartsWithNoCase(rest, s.word)) return s.word.size();
  }
  return 0;
}

}  // namespace

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && EqualsAsciiNoCase(text.substr(0, prefix.size()), prefix);
}

void FindLinkRuns(std::u16string_view text, std::vector<CLSTIND>& runs, uint32_t clickable) {
  runs.clear();
  const size_t n = text.size();
  // Where the last run ended: an address never reaches back into it, so
  // runs never overlap ("a@b.c@d.e" is one address, not two that share).
  size_t floor = 0;
  for (size_t pos = 0; pos < n;) {
    if (const size_t scheme = LinkSchemeAt(text, pos); scheme != 0) {
      size_t end = pos;
      while (end < n && !EndsSchemeRun(text[end])) ++end;
      if (end > pos && (text[end - 1] == u'.' || text[end - 1] == u',')) --end;
      if (end - pos > scheme && (clickable & kClickableUrls) != 0) {
        runs.push_back({static_cast<uint32_t>(pos), static_cast<uint32_t>(end - pos)});
      }
      pos = floor = std::max(end, pos + 1);
      continue;
    }
    if (text[pos] == u'@') {
      size_t first = pos;
      while (first > floor && !EndsAddressPart(text[first - 1])) --first;
      size_t last = pos + 1;
      size_t dots = 0;
      while (last < n && !EndsAddressPart(text[last])) dots += text[last++] == u'.' ? 1 : 0;
      if (last > pos + 1 && text[last - 1] == u'.') --last, --dots;
      if (first == pos || last == pos + 1 || dots == 0) {
        ++pos;
        continue;
      }
      if ((clickable & kClickableAddresses) != 0) {
        runs.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(last - first)});
      }
      pos = floor = last;
      continue;
    }
    ++pos;
  }
  runs.shrink_to_fit();
}

std::vector<TextRun> FindLinkTextRuns(std::u16string_view text, uint32_t clickable) {
  std::vector<CLSTIND> found;
  FindLinkRuns(text, found, clickable);
  std::vector<TextRun> runs;
  runs.reserve(found.size());
  for (const CLSTIND& run : found) runs.push_back({run.start, run.length});
  return runs;
}

int ClassifyLink(std::u16string_view text, std::u16string* copy) {
  if (copy != nullptr) copy->assign(text);
  static constexpr std::u16string_view kDesktopSchemes[] = {
      u"file:", u"ftp:", u"gopher:", u"http:", u"https:", u"news:", u"nntp:", u"prospero:", u"telnet:", u"wais:"};
  for (std::u16string_view s : kDesktopSchemes) {
    if (StartsWithNoCase(text, s)) return kLinkForDesktop;
  }
  if (text.find(u'@') != std::u16string_view::npos || StartsWithNoCase(text, u"mailto:")) return kLinkMailAddress;
  return kLinkForDesktop;
}

std::u16string_view TrimLinkBlanks(std::u16string_view text) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace taruvo
