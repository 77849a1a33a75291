// The MIME structure of a predecessor mail: header fields, part headers,
// parts shown in place or kept as attachments, and multipart bodies split
// at their delimiters.
#include <algorithm>

#include "codec/decode/CMimeSJISFilter.h"
#include "codec/header/AttachmentNames.h"
#include "codec/header/MimeFields.h"
#include "migrate/COldMailTextDecoder.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/Cp932.h"

namespace taruvo {

struct COldMailTextDecoder::PartHeader {
  std::string type;
  std::string subtype;
  std::string charset;
  std::string name;
  std::string boundary;
  std::string encoding;
};

namespace {

// text into out (whose room is reused) with its ASCII letters lowered; the
// second byte of a double-byte character stays.
void AssignOldMimeLowered(std::string& out, std::string_view text) {
  out.assign(text);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c < 0x80) {
      out[i] = AsciiLower(out[i]);
    } else if (IsCp932LeadByte(c) && i + 1 < out.size()) {
      ++i;
    }
  }
}

// The tokens of text as views into it (or into unescaped), so that a
// field is taken apart without a copy of each token.
void OldMimeTokens(std::string_view text, std::vector<std::string_view>& tokens, std::string& unescaped, size_t most) {
  unescaped.clear();
  // A field has a dozen tokens or so: room for them once.
  if (tokens.capacity() == 0) tokens.reserve(32);
  ReadMimeTokenViews(text, tokens, unescaped, most);
}

// Whether token is the one character c.
bool IsOldMimeChar(std::string_view token, char c) { return token.size() == 1 && token[0] == c; }

// The tokens of a field from its colon on (at most the first most of
// them) when the field is the one named; lowerName is in lower case.
bool OldFieldNamed(std::string_view field, std::string_view lowerName, std::vector<std::string_view>& tokens,
                   std::string& unescaped, size_t most = SIZE_MAX) {
  // Most lines are no field of these: looked at before they are taken apart.
  if (field.size() < lowerName.size()) return false;
  for (size_t i = 0; i < lowerName.size(); ++i) {
    if (AsciiLower(field[i]) != lowerName[i]) return false;
  }
  // The name is the field's first token when no token character follows
  // it; only what comes after it is taken apart.
  if (field.size() > lowerName.size()) {
    const char next = field[lowerName.size()];
    if (next > ' ' && next < 127 && !IsMimeTspecial(next)) return false;
  }
  OldMimeTokens(field.substr(lowerName.size()), tokens, unescaped, most);
  return !tokens.empty() && IsOldMimeChar(tokens[0], ':');
}

bool IsOldMimeBlank(char c) { return c == ' ' || c == '\t'; }

// Only the Content- fields matter to the structure.
bool OldHeadFieldCandidate(std::string_view line) {
  return line.size() >= 8 && EqualsAsciiNoCase(line.substr(0, 8), "content-");
}

// Compared here rather than through memcmp: the values are a few bytes
// long, and a part's type is looked at a dozen times.
bool SameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

bool OneOf(std::string_view value, std::initializer_list<std::string_view> choices) {
  for (const std::string_view choice : choices) {
    if (SameBytes(value, choice)) return true;
  }
  return false;
}

}  // namespace

std::string_view COldMailTextDecoder::ReadField(size_t at) const {
  // Most fields are one line, read where they stand.
  size_t next = LineEnd(at);
  if (next >= m_textSize || !IsOldMimeBlank(m_textData[next])) return {m_textData + at, next - at};
  std::string& field = m_field;
  field.assign(m_textData + at, next - at);
  while (next < m_textSize && IsOldMimeBlank(m_textData[next])) {
    if (field.ends_with("\r\n")) field.resize(field.size() - 2);
    const std::string_view line = LineAt(next);
    const size_t from = std::min(line.find_first_not_of(" \t"), line.size());
    field.append(line.substr(from));
    next += line.size();
  }
  return field;
}

bool COldMailTextDecoder::ParseContentType(std::string_view field, PartHeader& header) const {
  std::vector<std::string_view>& t = m_tokens;
  // t: ":", type, "/", subtype, then the parameters.
  if (!OldFieldNamed(field, "content-type", t, m_unescaped) || t.size() < 4 || !IsOldMimeChar(t[2], '/')) return false;
  AssignOldMimeLowered(header.type, t[1]);
  AssignOldMimeLowered(header.subtype, t[3]);
  header.charset.clear();
  header.name.clear();
  header.boundary.clear();
  for (size_t k = 4; k < t.size(); ++k) {
    if (k + 2 >= t.size() || !IsOldMimeChar(t[k + 1], '=')) continue;
    if (EqualsAsciiNoCase(t[k], "charset")) {
      AssignOldMimeLowered(header.charset, t[k + 2]);
    } else if (EqualsAsciiNoCase(t[k], "name")) {
      header.name = t[k + 2];
    } else if (EqualsAsciiNoCase(t[k], "boundary")) {
      header.boundary = t[k + 2];
    } else {
      continue;
    }
    k += 2;
  }
  return true;
}

bool COldMailTextDecoder::IsContentTypeField(std::string_view field) const {
  // What ParseContentType looks at before it reads the parameters.
  std::vector<std::string_view>& t = m_tokens;
  return OldFieldNamed(field, "content-type", t, m_unescaped, 4) && t.size() == 4 && IsOldMimeChar(t[2], '/');
}

bool COldMailTextDecoder::ParseTransferEncoding(std::string_view field, PartHeader& header) const {
  std::vector<std::string_view>& t = m_tokens;
  if (!OldFieldNamed(field, "content-transfer-encoding", t, m_unescaped) || t.size() < 2) return false;
  AssignOldMimeLowered(header.encoding, t[1]);
  return true;
}

bool COldMailTextDecoder::ParseDisposition(std::string_view field, std::string& name) const {
  std::vector<std::string_view>& t = m_tokens;
  if (!OldFieldNamed(field, "content-disposition", t, m_unescaped)) return false;
  bool found = false;
  for (size_t k = 1; k + 2 < t.size(); ++k) {
    if ((EqualsAsciiNoCase(t[k], "name") || EqualsAsciiNoCase(t[k], "filename")) && IsOldMimeChar(t[k + 1], '=')) {
      name = t[k + 2];
      found = true;
      k += 2;
    }
  }
  return found;
}

bool COldMailTextDecoder::StartsPartField(size_t at) const {
  const std::string_view line = LineAt(at);
  if (IsOldMimeBlank(line[0]) || !OldHeadFieldCandidate(line)) return false;
  PartHeader header;
  const std::string_view field = ReadField(at);
  return (ParseContentType(field, header) && !header.type.empty() && !header.subtype.empty()) ||
         (ParseTransferEncoding(field, header) && !header.encoding.empty());
}

bool COldMailTextDecoder::ReadPartHeader(size_t from, size_t to, PartHeader& header, size_t& bodyStart) const {
  for (size_t at = from; at < to;) {
    if (IsBlankAt(at)) {
      bodyStart = at + 2;
      return true;
    }
    const std::string_view line = LineAt(at);
    const size_t next = at + line.size();
    if (!IsOldMimeBlank(line[0]) && OldHeadFieldCandidate(line)) {
      const std::string_view field = ReadField(at);
      if (!ParseContentType(field, header) && !ParseTransferEncoding(field, header) && header.name.empty()) {
        (void)ParseDisposition(field, header.name);
      }
    }
    at = next;
  }
  return false;
}

void COldMailTextDecoder::ProcessPart(size_t from, size_t to, int depth) {
  PartHeader h;
  size_t body = 0;
  if (!ReadPartHeader(from, to, h, body)) return;
  // The blank line that ends the part's header.
  const size_t blank = body - 2;
  const bool plainEncoding = OneOf(h.encoding, {"7bit", "7-bit", "8bit", "8-bit", ""});
  const bool textLike =
      h.type.empty() || (SameBytes(h.type, "text") && OneOf(h.subtype, {"plain", "enriched"}) && h.name.empty());
  const bool shownInPlace = OneOf(h.encoding, {"x-uuencode", "x-uue"}) ||
                            (SameBytes(h.type, "application") && OneOf(h.subtype, {"mac-binhex40", "x-uuencode", "x-uue"})) ||
                            (SameBytes(h.type, "message") && SameBytes(h.subtype, "partial")) || (textLike && plainEncoding);
  if (shownInPlace) {
    // Its uuencode and BinHex blocks are found by the search that follows.
    HideBytes(from, blank);
    if (IsBlankLineBefore(to)) HideBytes(to - 2, to);
    return;
  }
  if (SameBytes(h.type, "multipart")) {
    HideBytes(from, body);
    if (depth < kMaxNesting && body < to) SplitMultipart(body, to, h.boundary, depth + 1);
    return;
  }
  Part part;
  part.first = static_cast<uint32_t>(body);
  part.lastLineJoined = !IsBlankLineBefore(to);
  // A part whose header's blank line is its last line is empty.
  part.end = static_cast<uint32_t>(std::max(body, part.lastLineJoined ? to : to - 2));
  part.nameBytes = h.name;
  part.extension = DefaultExtensionForType(h.type, h.subtype);
  part.encoding = h.encoding;
  part.type = h.type;
  part.subtype = h.subtype;
  if (SameBytes(h.type, "text") && SameBytes(h.subtype, "plain")) part.charset = h.charset;
  part.nested = SameBytes(h.type, "message") && SameBytes(h.subtype, "rfc822");
  HideBytes(from, to);
  m_parts.push_back(std::move(part));
}

namespace {

bool IsDelimiterLine(std::string_view line, std::string_view delimiter) {
  return line.size() >= delimiter.size() + 2 && line[0] == delimiter[0] && line.starts_with(delimiter) &&
         line.substr(delimiter.size(), 2) == "\r\n";
}

bool IsClosingLine(std::string_view line, std::string_view delimiter) {
  return line.size() >= delimiter.size() + 4 && line[0] == delimiter[0] && line.starts_with(delimiter) &&
         line.substr(delimiter.size(), 4) == "--\r\n";
}

}  // namespace

std::string_view COldMailTextDecoder::DelimiterFromText(size_t from) {
  if (!m_delimiterKnown) FindTextDelimiter();
  return from <= m_lastDelimiterAt ? m_textDelimiter : std::string_view();
}

// The delimiter of a multipart body without a boundary is the last line
// that ends in "--" CR LF, without those four bytes; it counts from the
// lines before the last delimiter line whose following lines read as a
// part header with a media type. One walk from the end finds that line.
void COldMailTextDecoder::FindTextDelimiter() {
  m_delimiterKnown = true;
  m_textDelimiter = {};
  m_lastDelimiterAt = 0;
  // The last line longer than 4 bytes that ends in "--" CR LF.
  size_t closing = 0;
  size_t closingEnd = 0;
  for (size_t lineFeed = Marks().lastDashDash;;) {
    if (lineFeed == std::string_view::npos) return;
    const size_t start = LineStartBefore(lineFeed + 1);
    if (lineFeed + 1 - start > 4) {
      closing = start;
      closingEnd = lineFeed + 1;
      break;
    }
    lineFeed = FindLastDashDashLineEnd(Text(), lineFeed);
  }
  m_textDelimiter = Text().substr(closing, closingEnd - closing - 4);
  bool blankAfter = false;
  bool typeBeforeBlank = false;
  for (size_t end = m_textSize; end > 0;) {
    const size_t at = LineStartBefore(end);
    const std::string_view line(m_textData + at, end - at);
    if (blankAfter && typeBeforeBlank && IsDelimiterLine(line, m_textDelimiter)) {
      m_lastDelimiterAt = at;
      return;
    }
    if (IsBlankAt(at)) {
      blankAfter = true;
      typeBeforeBlank = false;
    } else if (!IsOldMimeBlank(line[0]) && OldHeadFieldCandidate(line) && IsContentTypeField(ReadField(at))) {
      typeBeforeBlank = true;
    }
    end = at;
  }
  m_textDelimiter = {};
}

size_t COldMailTextDecoder::NextLineStartingWith(size_t from, size_t to, std::string_view prefix) const {
  // Found in the text rather than line by line: the few places the prefix
  // occurs are looked at, and only those at a line start count.
  const std::string_view text(m_textData, to);
  for (size_t at = from; at < to;) {
    const size_t found = text.find(prefix, at);
    if (found == std::string_view::npos) break;
    if (found == 0 || text[found - 1] == '\n') return found;
    at = found + 1;
  }
  return to;
}

void COldMailTextDecoder::SplitMultipart(size_t from, size_t to, std::string_view boundary, int depth) {
  if (from >= to) return;
  std::string fromBoundary;
  if (!boundary.empty()) fromBoundary = "--" + std::string(boundary);
  const std::string_view delimiter = boundary.empty() ? DelimiterFromText(from) : std::string_view(fromBoundary);
  if (delimiter.empty()) return;
  size_t d = NextLineStartingWith(from, to, delimiter);
  while (d < to && !IsDelimiterLine(LineAt(d), delimiter)) d = NextLineStartingWith(LineEnd(d), to, delimiter);
  if (d >= to) return;
  const size_t afterFirst = LineEnd(d);
  HideBytes(from, afterFirst);
  for (size_t e = NextLineStartingWith(afterFirst, to, delimiter); e < to; e = NextLineStartingWith(LineEnd(e), to, delimiter)) {
    const std::string_view line = LineAt(e);
    if (IsDelimiterLine(line, delimiter)) {
      ProcessPart(d, e, depth);
      HideBytes(e, e + line.size());
      d = e;
    } else if (IsClosingLine(line, delimiter)) {
      ProcessPart(d, e, depth);
      HideBytes(e, to);
      return;
    }
  }
  // Without a closing line the last part stays as it is.
}

}  // namespace taruvo
