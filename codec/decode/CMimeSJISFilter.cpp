// MIME mail to Shift_JIS display lines.
#include "codec/decode/CMimeSJISFilter.h"

#include <algorithm>

#include "codec/filter/CCharSetStringToWideCharFilter.h"
#include "codec/charset/CharsetNames.h"
#include "codec/header/EncodedWord.h"
#include "codec/encoding/Base64.h"
#include "codec/header/HeaderFieldLines.h"
#include "codec/header/MimeFields.h"
#include "codec/encoding/QuotedPrintable.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/Cp932.h"

namespace taruvo {

namespace {

// The token characters: printable ASCII other than the blank and the
// tspecials, as a table: fields are taken apart a byte at a time.
struct MimeTokenChars {
  // Entries from 127 up stay false, so a Shift_JIS lead byte is never a token character.
  bool token[256] = {};
  constexpr MimeTokenChars() {
    for (int c = 33; c < 127; ++c) token[c] = !IsMimeTspecial(static_cast<char>(c));
  }
};
constexpr MimeTokenChars kMimeTokenChars;

bool IsTokenChar(unsigned char c) { return kMimeTokenChars.token[c]; }

// Header words decoded to Shift_JIS; the text around them stays as it is.
std::string DecodeWordsToShiftJis(std::string_view line) {
  std::string out;
  while (!line.empty()) {
    const size_t at = line.find("=?");
    if (at == std::string_view::npos) break;
    out.append(line.substr(0, at));
    line.remove_prefix(at);
    const std::optional<EncodedWordParts> word = ParseEncodedWord(line);
    if (!word) {
      // A "=?" that starts no encoded word is copied as it is; passing both characters keeps the
      // next search from finding the same place again.
      out.append(line.substr(0, 2));
      line.remove_prefix(2);
      continue;
    }
    out += Utf16ToCp932(ConvertToUnicode(word->bytes, CharsetNameToCodePage(word->charset), false, true));
    line.remove_prefix(word->length);
  }
  out.append(line);
  return out;
}

// What a part's header says, read by the shared MIME field parsers;
// encodingLines are the lines that name the transfer encoding.
CMailHeaderInfo ReadFields(const std::vector<std::string>& header, std::vector<size_t>& encodingLines) {
  CMailHeaderInfo fields;
  for (size_t i = 0; i < header.size(); ++i) {
    std::string_view value;
    if (ParseContentType(fields, header[i])) continue;
    if (ReadNamedFieldValue(header[i], "Content-Transfer-Encoding", value)) {
      // The index is kept for DecodeInPlace, which rewrites these lines once the body has been
      // decoded.
      encodingLines.push_back(i);
      (void)ParseContentTransferEncoding(fields, header[i]);
      continue;
    }
    (void)ParseContentDisposition(fields, header[i]);
  }
  return fields;
}

// Every condition must hold for a body to be rewritten: a utf-8 text/plain part in base64
// qualifies, but the same part with a file name, or sent as 8bit, is copied line by line by
// ParsePart.
bool IsDecodableText(const CMailHeaderInfo& fields) {
  const auto is = [](std::string_view value, std::string_view expected) { return EqualsNoCase(value, expected); };
  const std::string& encoding = fields.transferEncoding;
  const std::string& charset = fields.charset;
  return is(fields.contentType, "text") && is(fields.contentSubtype, "plain") &&
         (is(encoding, "base64") || is(encoding, "base-64") || is(encoding, "quoted-printable")) &&
         (is(charset, "iso-2022-jp") || is(charset, "euc-jp") || is(charset, "utf-7") || is(charset, "utf-8")) &&
         fields.rawFileName.empty() && !is(fields.disposition, "attachment");
}

// The line must be exactly two hyphens and the boundary: "b1" is matched by "--b1". An empty
// boundary matches nothing, which ParsePart uses for the outermost part and at the nesting limit.
bool IsDelimiter(const std::string& line, const std::string& boundary) {
  return !boundary.empty() && line.size() == boundary.size() + 2 && line.compare(0, 2, "--") == 0 &&
         line.compare(2, std::string::npos, boundary) == 0;
}

bool IsClosingDelimiter(const std::string& line, const std::string& boundary) {
  return !boundary.empty() && line.size() == boundary.size() + 4 && line.compare(0, 2, "--") == 0 &&
         line.compare(2, boundary.size(), boundary) == 0 && line.compare(line.size() - 2, 2, "--") == 0;
}

// One token for ReadMimeTokenView and ReadMimeTokenViews, inlined in the
// loop of the latter: a field is taken apart a token at a time.
__attribute__((always_inline)) inline bool NextMimeTokenView(std::string_view& text, std::string_view& token,
                                                            std::string& unescaped) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) ++at;
  text.remove_prefix(at);
  token = {};
  if (text.empty()) return false;
  const auto c = static_cast<unsigned char>(text[0]);
  if (c == '"') {
    const auto escapedQuote = [&text](size_t i) { return text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"'; };
    // Lead bytes are all above 0x80: most bytes of a quoted string are
    // passed without the table.
    const auto pair = [&text](size_t i) {
      // The second byte of a Shift_JIS character can be 0x5C, the backslash. In 0x95 0x5C followed
      // by the closing quote, stepping over the pair keeps that byte from being read as an escape
      // of the quote.
      const auto b = static_cast<unsigned char>(text[i]);
      return b > 0x80 && IsCp932LeadByte(b) && i + 1 < text.size();
    };
    size_t i = 1;
    bool escaped = false;
    for (; i < text.size() && text[i] != '"'; ++i) {
      if (escapedQuote(i)) {
        escaped = true;
        ++i;
      } else if (pair(i)) {
        ++i;
      }
    }
    if (!escaped) {
      // Most quoted strings are their bytes between the quotes.
      token = text.substr(1, i - 1);
    } else {
      // The buffer may already hold strings that earlier tokens view, so this one is added behind
      // them and its view starts at its own offset.
      const size_t from = unescaped.size();
      for (size_t k = 1; k < i; ++k) {
        if (escapedQuote(k)) {
          unescaped.push_back('"');
          ++k;
        } else if (pair(k)) {
          unescaped.append(text.substr(k, 2));
          ++k;
        } else {
          unescaped.push_back(text[k]);
        }
      }
      token = std::string_view(unescaped).substr(from);
    }
    // A string without a closing quote runs to the end of the text, where i equals the size and
    // there is no quote to step over.
    text.remove_prefix(std::min(text.size(), i + 1));
    return true;
  }
  // A tspecial, a control character or a byte above 0x7E becomes a token of its own, so each call
  // that returns true consumes at least one byte.
  if (!IsTokenChar(c)) {
    token = text.substr(0, 1);
    text.remove_prefix(1);
    return true;
  }
  size_t end = 0;
  while (end < text.size() && IsTokenChar(static_cast<unsigned char>(text[end]))) ++end;
  token = text.substr(0, end);
  text.remove_prefix(end);
  return true;
}

}  // namespace

bool ReadMimeToken(std::string_view& text, std::string& token) {
  std::string unescaped;
  std::string_view view;
  const bool found = ReadMimeTokenView(text, view, unescaped);
  // Copied, since the view may point into the local buffer, which ends with this call.
  token.assign(view);
  return found;
}

bool ReadMimeTokenView(std::string_view& text, std::string_view& token, std::string& unescaped) {
  return NextMimeTokenView(text, token, unescaped);
}

void ReadMimeTokenViews(std::string_view text, std::vector<std::string_view>& tokens, std::string& unescaped, size_t most) {
  tokens.clear();
  // The views must not move: room for all of an unescaped quoted string at
  // once (it is shorter than the text). Only a text with a backslash has a
  // quoted string that needs it.
  if (text.find('\\') != std::string_view::npos) unescaped.reserve(unescaped.size() + text.size());
  std::string_view token;
  while (tokens.size() < most && NextMimeTokenView(text, token, unescaped)) tokens.push_back(token);
}

bool DecodeBase64Lines(const std::vector<std::string>& lines, std::vector<std::string>& out) {
  // The lines are joined before decoding because a group of four characters may run across a line
  // end.
  std::string text;
  for (const std::string& line : lines) text += line;
  std::string bytes;
  if (!Base64DecodeStrict(text, bytes)) return false;
  out.clear();
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    out.push_back(bytes.substr(start, i - start));
    // CR LF counts as one line end, while a lone CR or LF also ends a line: "a\r\n\r\nb" gives
    // "a", an empty line and "b".
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text after the last line end is a line too; bytes that end with a line end add no empty one.
  if (start < bytes.size()) out.push_back(bytes.substr(start));
  return true;
}

bool DecodeQuotedPrintableLines(const std::vector<std::string>& lines, std::vector<std::string>& out) {
  out.clear();
  std::string current;
  bool joined = false;
  for (std::string line : lines) {
    // Trailing blanks are dropped before the line is read, so that "abc= " still ends in a soft
    // line break.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r' || line.back() == '\n')) {
      line.pop_back();
    }
    joined = false;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '=') {
        current.push_back(line[i]);
      } else if (i + 1 == line.size()) {
        // An equals sign at the very end joins the next line to this one: "ab=" and "cd" come out
        // as the single line "abcd".
        joined = true;
      } else if (i + 2 < line.size() && HexDigitValue(line[i + 1]) >= 0 && HexDigitValue(line[i + 2]) >= 0) {
        // For "=E3" the digits 14 and 3 give 14 << 4 | 3, which is 0xE3.
        current.push_back(static_cast<char>(HexDigitValue(line[i + 1]) << 4 | HexDigitValue(line[i + 2])));
        i += 2;
      } else {
        // One malformed escape rejects the whole body; DecodeInPlace then writes the lines as they
        // were stored, so the partial output is not used.
        return false;
      }
    }
    if (!joined) {
      out.push_back(current);
      current.clear();
    }
  }
  // A body whose last line ends in a soft break still has text waiting here.
  if (joined) out.push_back(current);
  return true;
}

bool CMimeSJISFilter::Filter(CXXFile& file, uint64_t start, uint64_t length, std::string& output) {
  m_lines = std::make_unique<FileRegionLines>(file, start, start + length);
  m_output = &output;
  // With no enclosing boundary no delimiter can end the outermost part, so it runs to the end of
  // the region.
  ParsePart({}, 0);
  m_lines.reset();
  m_output = nullptr;
  return true;
}

bool CMimeSJISFilter::NextLine(std::string& line) { return m_lines->Next(line); }

void CMimeSJISFilter::ReadHeader(std::vector<std::string>& lines) {
  std::string line;
  while (NextLine(line) && !line.empty()) {
    // A folded line is joined to the one before without its leading blanks: "text/plain;" and "
    // charset=utf-8" become "text/plain;charset=utf-8". A line of blanks alone adds nothing, and
    // the very first line is kept as it is, having none to join.
    if ((line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
      lines.back().append(line.substr(line.find_first_not_of(" \t") == std::string::npos
                                          ? line.size()
                                          : line.find_first_not_of(" \t")));
    } else {
      lines.push_back(line);
    }
  }
}

// Reads one part, from its header through the delimiter that ends it, and writes it out. True
// means that an ordinary delimiter ended it and a sibling follows; false means the closing
// delimiter or the end of the region.
bool CMimeSJISFilter::ParsePart(const std::string& enclosing, int depth) {
  std::vector<std::string> header;
  ReadHeader(header);
  // The words are decoded before the fields are read, so ReadFields sees the decoded text, and
  // both branches below write it.
  for (std::string& line : header) line = DecodeWordsToShiftJis(line);
  std::vector<size_t> encodingLines;
  const CMailHeaderInfo fields = ReadFields(header, encodingLines);
  const bool decodable = m_decodeMailText && IsDecodableText(fields);
  if (decodable) return DecodeInPlace(header, encodingLines, fields, enclosing);

  for (const std::string& line : header) WriteLine(line);
  // ReadHeader took the blank line that ends the header without storing it, so it is written again
  // here.
  WriteLine({});
  // At the nesting limit the part's own boundary is left empty: its inner parts are then copied as
  // plain lines, and the recursion stays bounded whatever the mail holds.
  const std::string own = depth + 1 < kMaxNesting ? fields.boundary : std::string();
  std::string line;
  while (NextLine(line)) {
    if (IsDelimiter(line, enclosing)) {
      WriteLine(line);
      return true;
    }
    if (IsClosingDelimiter(line, enclosing)) {
      WriteLine(line);
      return false;
    }
    WriteLine(line);
    if (IsDelimiter(line, own)) {
      // Each call takes one inner part together with the delimiter after it. When the last one
      // returns false, the outer loop goes on with the lines behind the closing delimiter.
      while (ParsePart(own, depth + 1)) {
      }
    }
  }
  return false;
}

bool CMimeSJISFilter::DecodeInPlace(const std::vector<std::string>& header, const std::vector<size_t>& encodingLines,
                                    const CMailHeaderInfo& fields, const std::string& enclosing) {
  // The whole body is held back because the header goes out first, and its encoding line depends
  // on whether the body can be decoded.
  std::vector<std::string> body;
  std::string delimiter;
  bool ordinary = false;
  std::string line;
  while (NextLine(line)) {
    if (IsDelimiter(line, enclosing) || IsClosingDelimiter(line, enclosing)) {
      ordinary = IsDelimiter(line, enclosing);
      delimiter = line;
      break;
    }
    body.push_back(line);
  }
  std::vector<std::string> decoded;
  const bool ok = EqualsNoCase(fields.transferEncoding, "quoted-printable") ? DecodeQuotedPrintableLines(body, decoded)
                                                        : DecodeBase64Lines(body, decoded);
  for (size_t i = 0; i < header.size(); ++i) {
    const bool isEncoding = std::find(encodingLines.begin(), encodingLines.end(), i) != encodingLines.end();
    // The encoding line changes only when decoding succeeded; after a failure the stored body
    // follows, and the line must still describe it.
    WriteLine(ok && isEncoding ? std::string("Content-Transfer-Encoding: 7bit") : header[i]);
  }
  WriteLine({});
  const int codePage = CharsetNameToCodePage(fields.charset);
  for (const std::string& text : ok ? decoded : body) {
    WriteLine(ok ? Utf16ToCp932(ConvertToUnicode(text, codePage, false, true)) : text);
  }
  // Empty when the region ended before any delimiter; then there is none to write and no sibling
  // to report.
  if (!delimiter.empty()) WriteLine(delimiter);
  return ordinary;
}

void CMimeSJISFilter::WriteLine(std::string_view line) {
  std::string bytes;
  bytes.reserve(line.size() + 2);
  // The shift state is a member and so carries over from one line to the next. Between the shifts
  // 0x31 becomes 0xB1, and the shift bytes themselves are not written.
  for (char c : line) {
    if (c == 0x0E) {
      m_shiftOut = true;
    } else if (c == 0x0F) {
      m_shiftOut = false;
    } else {
      // Katakana sent in 7 bits between shift-out and shift-in is half-width katakana.
      bytes.push_back(m_shiftOut ? static_cast<char>(c | 0x80) : c);
    }
  }
  // Added after the loop, so that an open shift-out cannot set the high bit of the line end.
  bytes += "\r\n";
  m_output->append(m_jis.Convert(bytes));
}

}  // namespace taruvo
