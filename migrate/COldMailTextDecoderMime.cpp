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

std::string_view COldMailTextDecoder::ReadField(size_t i) const {
  // Most fields are one line, read where they stand.
  if (!HasLine(i + 1) || !IsOldMimeBlank(LineText(i + 1)[0])) return LineText(i);
  std::string& field = m_field;
  field.assign(LineText(i));
  for (size_t j = i + 1; HasLine(j) && IsOldMimeBlank(LineText(j)[0]); ++j) {
    if (field.ends_with("\r\n")) field.resize(field.size() - 2);
    const std::string_view next = LineText(j);
    const size_t from = std::min(next.find_first_not_of(" \t"), next.size());
    field.append(next.substr(from));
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

bool COldMailTextDecoder::StartsPartField(size_t i) const {
  const std::string_view line = LineText(i);
  if (IsOldMimeBlank(line[0]) || !OldHeadFieldCandidate(line)) return false;
  PartHeader header;
  const std::string_view field = ReadField(i);
  return (ParseContentType(field, header) && !header.type.empty() && !header.subtype.empty()) ||
         (ParseTransferEncoding(field, header) && !header.encoding.empty());
}

bool COldMailTextDecoder::ReadPartHeader(size_t a, size_t b, PartHeader& header, size_t& bodyStart) const {
  for (size_t i = a; i <= b && HasLine(i); ++i) {
    if (IsBlank(i)) {
      bodyStart = i + 1;
      return true;
    }
    const std::string_view line = LineText(i);
    if (IsOldMimeBlank(line[0]) || !OldHeadFieldCandidate(line)) continue;
    const std::string_view field = ReadField(i);
    if (ParseContentType(field, header) || ParseTransferEncoding(field, header)) continue;
    if (header.name.empty()) (void)ParseDisposition(field, header.name);
  }
  return false;
}

void COldMailTextDecoder::ProcessPart(size_t a, size_t b, int depth) {
  PartHeader h;
  size_t body = 0;
  if (!ReadPartHeader(a, b, h, body)) return;
  const size_t blank = body - 1;
  const bool plainEncoding = OneOf(h.encoding, {"7bit", "7-bit", "8bit", "8-bit", ""});
  const bool textLike =
      h.type.empty() || (SameBytes(h.type, "text") && OneOf(h.subtype, {"plain", "enriched"}) && h.name.empty());
  const bool shownInPlace = OneOf(h.encoding, {"x-uuencode", "x-uue"}) ||
                            (SameBytes(h.type, "application") && OneOf(h.subtype, {"mac-binhex40", "x-uuencode", "x-uue"})) ||
                            (SameBytes(h.type, "message") && SameBytes(h.subtype, "partial")) || (textLike && plainEncoding);
  if (shownInPlace) {
    // Its uuencode and BinHex blocks are found by the search that follows.
    if (blank > a) HideRange(a, blank - 1);
    if (IsBlank(b)) Hide(b);
    return;
  }
  if (SameBytes(h.type, "multipart")) {
    HideRange(a, blank);
    if (depth < kMaxNesting && body <= b) SplitMultipart(body, b, h.boundary, depth + 1);
    return;
  }
  Part part;
  part.first = static_cast<uint32_t>(body);
  part.lastLineJoined = !IsBlank(b);
  part.end = static_cast<uint32_t>(part.lastLineJoined ? b + 1 : b);
  part.nameBytes = h.name;
  part.extension = DefaultExtensionForType(h.type, h.subtype);
  part.encoding = h.encoding;
  part.type = h.type;
  part.subtype = h.subtype;
  if (SameBytes(h.type, "text") && SameBytes(h.subtype, "plain")) part.charset = h.charset;
  part.nested = SameBytes(h.type, "message") && SameBytes(h.subtype, "rfc822");
  HideRange(a, b);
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

std::string_view COldMailTextDecoder::DelimiterFromText(size_t a) {
  if (!m_delimiterKnown) FindTextDelimiter();
  return a <= m_lastDelimiterLine ? m_textDelimiter : std::string_view();
}

// The delimiter of a multipart body without a boundary is the last line
// that ends in "--" CR LF, without those four bytes; it counts from the
// lines before the last delimiter line whose following lines read as a
// part header with a media type. One pass from the end finds that line.
void COldMailTextDecoder::FindTextDelimiter() {
  m_delimiterKnown = true;
  m_textDelimiter = {};
  m_lastDelimiterLine = 0;
  // The last line longer than 4 bytes that ends in "--" CR LF.
  (void)LineCount();
  size_t closing = 0;
  for (size_t lineFeed = Marks().lastDashDash;;) {
    if (lineFeed == std::string_view::npos) return;
    const auto line = static_cast<size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), lineFeed) - m_starts.begin() - 1);
    if (lineFeed + 1 - m_starts[line] > 4) {
      closing = line + 1;
      break;
    }
    lineFeed = FindLastDashDashLineEnd(Text(), lineFeed);
  }
  const std::string_view closingLine = LineText(closing - 1);
  m_textDelimiter = closingLine.substr(0, closingLine.size() - 4);
  bool blankAfter = false;
  bool typeBeforeBlank = false;
  for (size_t i = LineCount(); i-- > 0;) {
    if (blankAfter && typeBeforeBlank && IsDelimiterLine(LineText(i), m_textDelimiter)) {
      m_lastDelimiterLine = i;
      return;
    }
    if (IsBlank(i)) {
      blankAfter = true;
      typeBeforeBlank = false;
    } else if (!IsOldMimeBlank(LineText(i)[0]) && OldHeadFieldCandidate(LineText(i)) &&
               IsContentTypeField(ReadField(i))) {
      typeBeforeBlank = true;
    }
  }
  m_textDelimiter = {};
}

size_t COldMailTextDecoder::NextLineStartingWith(size_t from, size_t to, std::string_view prefix) const {
  // The lines are all found by now: only their first bytes are looked at,
  // fewer than the text holds, and only a line that begins with the
  // prefix's first byte is compared.
  const char first = prefix[0];
  const uint32_t* const starts = m_starts.data();
  for (size_t i = from; i <= to; ++i) {
    if (m_textData[starts[i]] == first && LineText(i).starts_with(prefix)) return i;
  }
  return to + 1;
}

void COldMailTextDecoder::SplitMultipart(size_t a, size_t b, std::string_view boundary, int depth) {
  if (a > b || b >= LineCount()) return;
  std::string fromBoundary;
  if (!boundary.empty()) fromBoundary = "--" + std::string(boundary);
  const std::string_view delimiter = boundary.empty() ? DelimiterFromText(a) : std::string_view(fromBoundary);
  if (delimiter.empty()) return;
  size_t d = NextLineStartingWith(a, b, delimiter);
  while (d <= b && !IsDelimiterLine(LineText(d), delimiter)) d = NextLineStartingWith(d + 1, b, delimiter);
  if (d > b) return;
  HideRange(a, d);
  for (size_t e = NextLineStartingWith(d + 1, b, delimiter); e <= b; e = NextLineStartingWith(e + 1, b, delimiter)) {
    const std::string_view line = LineText(e);
    if (IsDelimiterLine(line, delimiter)) {
      ProcessPart(d, e - 1, depth);
      Hide(e);
      d = e;
    } else if (IsClosingLine(line, delimiter)) {
      ProcessPart(d, e - 1, depth);
      HideRange(e, b);
      return;
    }
  }
  // Without a closing line the last part stays as it is.
}

}  // namespace taruvo
