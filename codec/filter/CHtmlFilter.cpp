// HTML to plain text for the display and search text of mail.
#include "codec/filter/CHtmlFilter.h"

#include <algorithm>
#include <iterator>

#include "platform/text/AsciiCase.h"

namespace taruvo {

namespace {

// Each character passes through Take, which sorts it into comment, tag or text; PlainRun and
// WriteRun shortcut stretches that need no decision. A finished tag acts only through its name, as
// a line break or as a switch for hidden text. Text goes through the reference recogniser and then
// PutChar, which collapses white space. Those rules look back at the last units written, kept in
// m_ring because m_output is cleared on every call. Flush belongs after the last chunk, to settle
// a reference still open.
constexpr size_t kMaxTagName = 9;

bool IsNameChar(char16_t c) {
  return c == u'/' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Only name is lowered, so expected must be given in lower case.
bool NameIs(std::u16string_view name, std::u16string_view expected) {
  if (name.size() != expected.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (AsciiLower(name[i]) != expected[i]) return false;
  }
  return true;
}

// h1 to h6, with or without the slash, followed by anything.
bool IsHeadingName(std::u16string_view name) {
  if (!name.empty() && name[0] == u'/') name.remove_prefix(1);
  return name.size() >= 2 && AsciiLower(name[0]) == u'h' && name[1] >= u'1' && name[1] <= u'6';
}

bool IsWhite(char32_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' '; }

}  // namespace

void CHtmlFilter::Reset() {
  m_head = m_comment = m_tag = m_script = m_style = false;
  m_dashes = 0;
  m_tagLength = 0;
  m_cer.Reset();
  // Zeros in the ring read as the start of the text, where blanks and line breaks are dropped.
  std::fill(std::begin(m_ring), std::end(m_ring), u'\0');
  m_ringPos = 0;
}

std::u16string_view CHtmlFilter::Convert(std::u16string_view input) {
  m_output.clear();
  // Only a first guess, as the string can still grow: a "<p>" of three units may write four.
  m_output.reserve(input.size() * 5 / 4 + 100);
  for (size_t i = 0; i < input.size();) {
    const size_t run = PlainRun(input.substr(i));
    if (run != 0) {
      WriteRun(input.substr(i, run));
      i += run;
    } else {
      Take(input[i++]);
    }
  }
  return m_output;
}

std::u16string_view CHtmlFilter::Flush() {
  m_output.clear();
  if (m_cer.InReference()) {
    char32_t finished = 0;
    std::u16string_view givenBack;
    // The NUL only ends the reference; it is not written itself.
    const CCER::Result result = m_cer.Feed(u'\0', finished, givenBack);
    TakeRecogniserResult(result, finished, givenBack);
  }
  return m_output;
}

void CHtmlFilter::Take(char16_t c) {
  // The order matters: inside a comment "<" means nothing, and inside a tag it must reach TagChar,
  // which closes the old tag first.
  if (m_comment) {
    TakeComment(c);
    return;
  }
  if (m_tag && TagChar(c)) return;
  if (c == u'<') {
    // A reference in progress ends where the tag begins.
    if (m_cer.InReference()) {
      char32_t finished = 0;
      std::u16string_view givenBack;
      const CCER::Result result = m_cer.Feed(u'\0', finished, givenBack);
    TakeRecogniserResult(result, finished, givenBack);
    }
    StartTag();
    return;
  }
  // Head text stops here, but its tags were handled above, so "</head>" can still end it. Script
  // and style text goes on and is dropped when written.
  if (!m_head) TakeText(c);
}

void CHtmlFilter::TakeText(char16_t c) {
  if (m_cer.InReference() || c == u'&') {
    char32_t finished = 0;
    std::u16string_view givenBack;
    const CCER::Result result = m_cer.Feed(c, finished, givenBack);
    TakeRecogniserResult(result, finished, givenBack);
    // With the other results c has not been used up. It is then ordinary text, or an "&" that
    // ended one reference and must be fed again to open the next.
    if (result == CCER::kTaken || result == CCER::kFinishedTaken) return;
    if (c == u'&') {
      m_cer.Feed(c, finished, givenBack);  // starts the next reference
      return;
    }
  }
  PutChar(c);
}

void CHtmlFilter::TakeRecogniserResult(CCER::Result result, char32_t finished,
                                       std::u16string_view givenBack) {
  if (result == CCER::kGiveBack) {
    // Given-back text is written as it stood, while a resolved character goes through PutChar, so
    // a blank written as a reference collapses like a typed one.
    if (!Hidden()) WriteText(givenBack);
  } else if (result == CCER::kFinishedTaken || result == CCER::kFinishedNotTaken) {
    if (finished != 0) PutChar(finished);
  }
}

void CHtmlFilter::TakeComment(char16_t c) {
  if (c == u'-') {
    ++m_dashes;
  } else if (c == u'>' && m_dashes >= 2) {
    m_comment = false;
    m_dashes = 0;
  } else {
    m_dashes = 0;
  }
}

void CHtmlFilter::StartTag() {
  m_tag = true;
  m_tagText[0] = u'<';
  m_tagLength = 1;
}

bool CHtmlFilter::TagChar(char16_t c) {
  if (c == u'<') {
    EndTag();
    StartTag();
    return true;
  }
  // Characters past kMaxTag are dropped, but the tag still runs to its ">". The name stands at the
  // front, so it survives.
  if (m_tagLength < kMaxTag) m_tagText[m_tagLength++] = c;
  // Tested only when the fourth character arrives. The opening is discarded without EndTag, as it
  // has no name to apply.
  if (m_tagLength == 4 && std::u16string_view(m_tagText, 4) == u"<!--") {
    m_tag = false;
    m_tagLength = 0;
    m_comment = true;
    m_dashes = 0;
    return true;
  }
  if (c != u'>') return true;
  EndTag();
  return true;
}

void CHtmlFilter::EndTag() {
  // Index 0 holds "<", so the name starts at 1 and has end - 1 characters, at most kMaxTagName.
  // "<td width=5>" stops at the blank with end 3 and gives "td". An empty name matches nothing.
  size_t end = 1;
  while (end < m_tagLength && end - 1 < kMaxTagName && IsNameChar(m_tagText[end])) ++end;
  ApplyTagName(std::u16string_view(m_tagText + 1, end - 1));
  m_tag = false;
  m_tagLength = 0;
}

void CHtmlFilter::ApplyTagName(std::u16string_view name) {
  if (NameIs(name, u"p") || NameIs(name, u"/p") || NameIs(name, u"hr") || IsHeadingName(name)) {
    ParagraphBreak();
  } else if (NameIs(name, u"br")) {
    if (!Hidden()) WriteText(u"\r\n");
  } else if (NameIs(name, u"tr") || NameIs(name, u"/table") || NameIs(name, u"li") || NameIs(name, u"/ul") ||
             NameIs(name, u"/ol") || NameIs(name, u"dt") || NameIs(name, u"dd") || NameIs(name, u"/dl") ||
             NameIs(name, u"div") || NameIs(name, u"/div")) {
    LineBreakUnlessAtLineStart();
  } else if (NameIs(name, u"td")) {
    const char16_t last = Written(1);
    // Keeps neighbouring cells apart, unless a blank or a line start already does.
    if (!Hidden() && last != 0 && last != u'\t' && last != u'\n' && last != u' ') Write(u' ');
  } else if (NameIs(name, u"head")) {
    m_head = true;
  } else if (NameIs(name, u"/head")) {
    // Clears script and style too, so one left open in the head does not hide the body.
    m_head = m_script = m_style = false;
  } else if (NameIs(name, u"script")) {
    m_script = true;
  } else if (NameIs(name, u"/script")) {
    m_script = false;
  } else if (NameIs(name, u"style")) {
    m_style = true;
  } else if (NameIs(name, u"/style")) {
    m_style = false;
  } else if (NameIs(name, u"/")) {
    m_script = m_style = false;
  }
}

void CHtmlFilter::ParagraphBreak() {
  if (Hidden()) return;
  const char16_t last = Written(1);
  if (last == u'\n' || last == 0) {
    // After "a\r\n" the third last unit is "a", so one more line break makes the blank line. After
    // "a\r\n\r\n" it is "\n" and nothing is added.
    const char16_t thirdLast = Written(3);
    // A blank line (or nothing at all) already stands before the text.
    if (thirdLast == u'\n' || thirdLast == 0) return;
    WriteText(u"\r\n");
  } else {
    WriteText(u"\r\n\r\n");
  }
}

void CHtmlFilter::LineBreakUnlessAtLineStart() {
  if (Hidden()) return;
  const char16_t last = Written(1);
  if (last != u'\n' && last != 0) WriteText(u"\r\n");
}

// m_ringPos is the next slot to write. Adding 4 keeps the index from going negative for n up to 4:
// with m_ringPos 1, n 3 reads slot 2.
char16_t CHtmlFilter::Written(int n) const { return m_ring[(m_ringPos + 4 - n) & 3]; }

void CHtmlFilter::PutChar(char32_t c) {
  if (Hidden()) return;
  const char16_t last = Written(1);
  if (IsWhite(c)) {
    // A CR LF after "a" thus gives one space: the CR writes it and the LF finds it there.
    if (last == u'\n' || last == 0 || last == u' ' || last == u'\t') return;
    // Source line breaks inside Japanese text are no word gaps.
    if ((c == u'\r' || c == u'\n') && last > 0x036F) return;
    Write(u' ');
    return;
  }
  if (c > 0xFFFF) {
    // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
    Write(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    Write(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    return;
  }
  Write(static_cast<char16_t>(c));
}

// In shown text outside any tag, comment or reference, a character other
// than a blank, "<" or "&" goes out as it is (what Take would do with it).
size_t CHtmlFilter::PlainRun(std::u16string_view input) const {
  // Zero makes Convert hand a single unit to Take, the only way the state tested here changes
  // within a call.
  if (m_comment || m_tag || Hidden() || m_cer.InReference()) return 0;
  size_t n = 0;
  while (n < input.size() && input[n] != u'<' && input[n] != u'&' && !IsWhite(input[n])) ++n;
  return n;
}

void CHtmlFilter::WriteRun(std::u16string_view run) {
  m_output.append(run);
  // Only the last four units stay in the ring, each where Write would put it.
  const size_t kept = std::min<size_t>(run.size(), std::size(m_ring));
  // Skips the slots of the units not stored. From position 1, a run of 6 keeps 4 and starts at 3;
  // four steps later it is at 3 again, just where six single writes would end.
  m_ringPos = static_cast<int>((static_cast<size_t>(m_ringPos) + run.size() - kept) & 3);
  for (const char16_t c : run.substr(run.size() - kept)) {
    m_ring[m_ringPos] = c;
    m_ringPos = (m_ringPos + 1) & 3;
  }
}

void CHtmlFilter::Write(char16_t c) {
  // Output and ring must advance together, or Written would answer for text that was not the last.
  m_output.push_back(c);
  m_ring[m_ringPos] = c;
  m_ringPos = (m_ringPos + 1) & 3;
}

void CHtmlFilter::WriteText(std::u16string_view text) {
  for (char16_t c : text) Write(c);
}

}  // namespace taruvo
