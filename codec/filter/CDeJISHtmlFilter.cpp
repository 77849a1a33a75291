// The charset rewrite of HTML files converted to Shift_JIS for a browser.
#include "codec/filter/CDeJISHtmlFilter.h"

#include <cstring>

#include "foundation/text/TextCompare.h"

namespace taruvo {

namespace {

// Passes bytes straight through except for tags, which are gathered from "<" to ">" in m_tagBytes,
// so that a tag cut by a chunk boundary is still examined whole. FlushTag then gives the tag to
// the rewrite and writes it out. The state lasts from call to call, and comments bypass the tag
// buffer, so a meta tag inside one keeps its charset.
constexpr std::string_view kShiftJisName = "shift_jis";

// The tag with its first ISO-2022-JP replaced, when it is a content-type meta tag.
void RewriteMetaCharset(std::string& tag) {
  if (tag.size() < 5 || FindNoCaseAnsi(std::string_view(tag).substr(0, 5), "<meta") != 0) return;
  const std::string_view rest = std::string_view(tag).substr(1);
  // The four words may stand in any order and any letter case; one missing leaves the tag as it
  // was.
  for (std::string_view word : {"http-equiv", "content-type", "text/html", "charset"}) {
    if (FindNoCaseAnsi(rest, word) < 0) return;
  }
  const std::ptrdiff_t at = FindNoCaseAnsi(tag, "ISO-2022-JP");
  if (at < 0) return;
  // 11 is the length of "ISO-2022-JP". The new name has 9 bytes, so a tag can only shrink, which
  // the size bound in Convert relies on.
  tag.replace(static_cast<size_t>(at), 11, kShiftJisName);
}

}  // namespace

void CDeJISHtmlFilter::Reset() {
  m_comment = false;
  m_dashes = 0;
  m_tag = false;
  m_tagBytes.clear();
}

std::string_view CDeJISHtmlFilter::Convert(std::string_view input) {
  // Output is at most the input plus the tag bytes held from earlier calls. The sum is rounded up
  // to 4,096: 3,000 bytes with no held tag give 4,096.
  const size_t bound = (input.size() + 1024 + m_tagBytes.size() + 4095) / 4096 * 4096;
  char* const start = Reserve(bound);
  char* out = start;
  if (input.empty()) {
    out = FlushTag(out);
    m_tag = false;
    return std::string_view(start, static_cast<size_t>(out - start));
  }
  for (char b : input) {
    if (m_comment) {
      *out++ = b;
      if (b == '-') {
        ++m_dashes;
      } else if (b == '>' && m_dashes >= 2) {
        // Needs two or more dashes directly before ">": "--->" ends the comment, "-- >" does not,
        // because the space resets the count.
        m_comment = false;
        m_dashes = 0;
      } else {
        m_dashes = 0;
      }
    } else if (m_tag) {
      out = AddTagByte(b, out);
    } else if (b == '<') {
      m_tag = true;
      m_tagBytes.assign(1, b);
    } else {
      *out++ = b;
    }
  }
  return std::string_view(start, static_cast<size_t>(out - start));
}

char* CDeJISHtmlFilter::AddTagByte(char b, char* out) {
  if (b == '<') {
    // A "<" inside a tag sends out what was collected and starts a new tag, so m_tag stays set.
    out = FlushTag(out);
    m_tagBytes.assign(1, b);
    return out;
  }
  m_tagBytes.push_back(b);
  if (m_tagBytes == "<!--") {
    out = FlushTag(out);
    m_tag = false;
    m_comment = true;
    m_dashes = 0;
    return out;
  }
  if (b == '>') {
    out = FlushTag(out);
    m_tag = false;
  }
  return out;
}

char* CDeJISHtmlFilter::FlushTag(char* out) {
  RewriteMetaCharset(m_tagBytes);
  std::memcpy(out, m_tagBytes.data(), m_tagBytes.size());
  out += m_tagBytes.size();
  m_tagBytes.clear();
  return out;
}

}  // namespace taruvo
