// A small scanner: schemes by name, then the characters a URL may hold; an
// at sign with address characters on both sides and a dot in the domain.
#include "editor/LinkRuns.h"

#include <array>

namespace taruvo {

namespace {

constexpr std::array<std::u16string_view, 10> kLinkSchemes = {u"ftp", u"gopher", u"http", u"https", u"mailto",
                                                              u"news", u"nntp", u"prospero", u"telnet", u"wais"};

bool IsAsciiAlnumLink(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool IsUrlUnit(char16_t c) {
  if (IsAsciiAlnumLink(c)) return true;
  return c < 0x80 && std::u16string_view(u"-._~:/?#[]@!$&'()*+,;=%").find(c) != std::u16string_view::npos;
}

bool IsLocalPartUnit(char16_t c) {
  return IsAsciiAlnumLink(c) || std::u16string_view(u"._%+-!#$&'*/=?^`{|}~").find(c) != std::u16string_view::npos;
}

bool IsDomainUnit(char16_t c) { return IsAsciiAlnumLink(c) || c == u'.' || c == u'-'; }

char16_t LowerAsciiLink(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// The length of the scheme and colon starting at pos, or 0.
size_t SchemeAt(std::u16string_view text, size_t pos) {
  if (pos > 0 && IsAsciiAlnumLink(text[pos - 1])) return 0;
  for (std::u16string_view scheme : kLinkSchemes) {
    if (pos + scheme.size() >= text.size()) continue;
    bool same = true;
    for (size_t i = 0; i < scheme.size() && same; ++i) same = LowerAsciiLink(text[pos + i]) == scheme[i];
    if (same && text[pos + scheme.size()] == u':') return scheme.size() + 1;
  }
  return 0;
}

// The end of a URL whose scheme starts at pos; trailing punctuation that
// usually closes a sentence is not part of it.
size_t UrlEnd(std::u16string_view text, size_t pos, size_t schemeLength) {
  size_t end = pos + schemeLength;
  while (end < text.size() && IsUrlUnit(text[end])) ++end;
  while (end > pos + schemeLength && std::u16string_view(u".,;:!?)'").find(text[end - 1]) != std::u16string_view::npos) {
    --end;
  }
  return end;
}

// A mail address around the at sign at pos: its run, or an empty run.
TextRun AddressAround(std::u16string_view text, size_t at, size_t floor) {
  size_t start = at;
  while (start > floor && IsLocalPartUnit(text[start - 1])) --start;
  size_t end = at + 1;
  while (end < text.size() && IsDomainUnit(text[end])) ++end;
  while (end > at + 1 && (text[end - 1] == u'.' || text[end - 1] == u'-')) --end;
  const std::u16string_view domain = text.substr(at + 1, end - at - 1);
  if (start == at || domain.empty() || domain.find(u'.') == std::u16string_view::npos || domain.front() == u'.') {
    return {};
  }
  return {start, end - start};
}

}  // namespace

std::vector<TextRun> FindLinkRunsInText(std::u16string_view text) {
  std::vector<TextRun> runs;
  size_t floor = 0;  // nothing before this may join a new run
  for (size_t pos = 0; pos < text.size();) {
    if (const size_t scheme = SchemeAt(text, pos); scheme != 0) {
      const size_t end = UrlEnd(text, pos, scheme);
      if (end > pos + scheme) {
        runs.push_back({pos, end - pos});
        floor = pos = end;
        continue;
      }
    }
    if (text[pos] == u'@') {
      const TextRun run = AddressAround(text, pos, floor);
      if (run.length != 0) {
        runs.push_back(run);
        floor = pos = run.start + run.length;
        continue;
      }
    }
    ++pos;
  }
  return runs;
}

EditorLinkKind ClassifyEditorLink(std::u16string_view text) {
  const std::vector<TextRun> runs = FindLinkRunsInText(text);
  if (runs.size() != 1 || runs[0].start != 0 || runs[0].length != text.size()) return EditorLinkKind::None;
  return SchemeAt(text, 0) != 0 ? EditorLinkKind::Url : EditorLinkKind::MailAddress;
}

}  // namespace taruvo
