// MIME mail to Shift_JIS display lines.
#include "codec/CMimeSJISFilter.h"

#include <algorithm>
#include <array>

#include "codec/CCharSetStringToWideCharFilter.h"
#include "codec/CharsetNames.h"
#include "codec/EncodedWord.h"
#include "codec/HeaderFieldLines.h"
#include "codec/QuotedPrintable.h"
#include "platform/AsciiCase.h"
#include "platform/Cp932.h"

namespace taruvo {

namespace {

// Rewrites a MIME mail as Shift_JIS lines and keeps its delimiter lines. Filter sets up the line
// reader and the output, and ParsePart walks the parts recursively: it unfolds a header, decodes
// the encoded words in it, then copies the body or leaves a plain text part to DecodeInPlace.
// Output goes through WriteLine, which feeds m_jis. The reader, the output and the shift state are
// shared by all levels, so parts are handled strictly in the order they are read.
constexpr uint8_t kInvalid = 253;
constexpr uint8_t kSkipped = 254;
constexpr uint8_t kPad = 255;

// The three markers lie above 63, the largest digit value, so a single lookup both classifies a
// character and gives its six bits.
constexpr std::array<uint8_t, 256> MakeBase64Table() {
  std::array<uint8_t, 256> table{};
  for (auto& value : table) value = kInvalid;
  for (char c : {'\t', '\n', '\r', ' '}) table[static_cast<uint8_t>(c)] = kSkipped;
  table['='] = kPad;
  for (int i = 0; i < 26; ++i) {
    table['A' + i] = static_cast<uint8_t>(i);
    table['a' + i] = static_cast<uint8_t>(26 + i);
  }
  for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<uint8_t>(52 + i);
  table['+'] = 62;
  table['/'] = 63;
  return table;
}
constexpr std::array<uint8_t, 256> kBase64 = MakeBase64Table();

constexpr std::string_view kTspecials = "()<>@,;:\\\"/[]?=";

// Blanks, control characters, bytes from 127 up and the tspecials end a token.
bool IsTokenChar(unsigned char c) { return c > 32 && c < 127 && kTspecials.find(static_cast<char>(c)) == std::string_view::npos; }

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
      // Not an encoded word after all. Only "=?" is copied, so a real word further along the line
      // is still found and the loop keeps moving.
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

// The field's name and colon as its first two tokens; the cursor after them.
bool FieldNamed(std::string_view& cursor, std::string_view name) {
  // The cursor moves even when the answer is false, which is why ReadFields sets it back to the
  // line before it tries another name.
  std::string token;
  if (!ReadMimeToken(cursor, token) || !EqualsNoCase(token, name)) return false;
  return ReadMimeToken(cursor, token) && token == ":";
}

// "; name = value" pairs; a pair without "=" and value is skipped.
template <typename Take>
void ReadParameters(std::string_view cursor, Take take) {
  std::string token;
  while (ReadMimeToken(cursor, token)) {
    if (token != ";") continue;
    std::string name;
    std::string equals;
    std::string value;
    // Reads ahead on a copy: when a ";" stands where the name should be, the cursor stays before
    // it and the loop takes it as the next separator.
    std::string_view probe = cursor;
    if (!ReadMimeToken(probe, name) || name == ";") continue;
    if (!ReadMimeToken(probe, equals) || equals != "=" || !ReadMimeToken(probe, value) || value == ";") {
      cursor = probe;
      continue;
    }
    cursor = probe;
    take(AsciiLowered(name), value);
  }
}

}  // namespace

// What a part's header says, as far as this filter looks.
struct CMimeSJISFilter::Fields {
  // ReadFields stores charset, encoding and disposition in lower case, and type and subtype too
  // once both are read, so ParsePart can compare with ==. The boundary keeps its case because
  // delimiter lines must match it exactly.
  std::string type, subtype, charset, boundary, encoding, disposition, fileName;
};

namespace {

// Reads Content-Type, Content-Transfer-Encoding or Content-Disposition from
// one unfolded header line; isEncodingLine tells which line names the encoding.
void ReadFields(std::string_view line, std::string& type, std::string& subtype, std::string& charset,
                std::string& boundary, std::string& encoding, std::string& disposition, std::string& fileName,
                bool& isEncodingLine) {
  isEncodingLine = false;
  std::string_view cursor = line;
  std::string token;
  if (FieldNamed(cursor, "Content-Type")) {
    std::string slash;
    if (ReadMimeToken(cursor, type) && ReadMimeToken(cursor, slash) && slash == "/" && ReadMimeToken(cursor, subtype)) {
      type = AsciiLowered(type);
      subtype = AsciiLowered(subtype);
    }
    ReadParameters(cursor, [&](const std::string& name, const std::string& value) {
      if (name == "charset") charset = AsciiLowered(value);
      if (name == "boundary") boundary = value;
      if (name == "name") fileName = value;
    });
    return;
  }
  cursor = line;
  if (FieldNamed(cursor, "Content-Transfer-Encoding")) {
    isEncodingLine = true;
    if (ReadMimeToken(cursor, token)) encoding = AsciiLowered(token);
    return;
  }
  cursor = line;
  if (FieldNamed(cursor, "Content-Disposition")) {
    if (ReadMimeToken(cursor, token)) disposition = AsciiLowered(token);
    ReadParameters(cursor, [&](const std::string& name, const std::string& value) {
      // Either parameter marks the part as a file, and ParsePart does not decode a part with a
      // file name.
      if (name == "filename" || name == "name") fileName = value;
    });
  }
}

// An empty boundary matches nothing; the outermost part and the nesting limit rely on that.
// Boundary "b1" matches the four-character line "--b1" and nothing longer.
bool IsDelimiter(const std::string& line, const std::string& boundary) {
  return !boundary.empty() && line.size() == boundary.size() + 2 && line.compare(0, 2, "--") == 0 &&
         line.compare(2, std::string::npos, boundary) == 0;
}

// For "b1" this is the six-character "--b1--". The lengths differ, so no line is both kinds of
// delimiter for one boundary.
bool IsClosingDelimiter(const std::string& line, const std::string& boundary) {
  return !boundary.empty() && line.size() == boundary.size() + 4 && line.compare(0, 2, "--") == 0 &&
         line.compare(2, boundary.size(), boundary) == 0 && line.compare(line.size() - 2, 2, "--") == 0;
}

}  // namespace

// Takes one token off the front of text: a quoted string without its quotes, a run of token
// characters, or one other character by itself. False means only blanks were left; a quoted empty
// string gives true with an empty token.
bool ReadMimeToken(std::string_view& text, std::string& token) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) ++at;
  text.remove_prefix(at);
  token.clear();
  if (text.empty()) return false;
  const auto c = static_cast<unsigned char>(text[0]);
  if (c == '"') {
    size_t i = 1;
    for (; i < text.size() && text[i] != '"'; ++i) {
      // Only an escaped quote loses its backslash; before other characters the backslash is kept,
      // as in a path.
      if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
        token.push_back('"');
        ++i;
      } else if (IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
        // Both bytes are taken together because the second may be 0x5C, as in 0x95 0x5C, and would
        // otherwise pass for a backslash that escapes the closing quote.
        token.append(text.substr(i, 2));
        ++i;
      } else {
        token.push_back(text[i]);
      }
    }
    // Without a closing quote i equals the size, and i + 1 would reach past the end.
    text.remove_prefix(std::min(text.size(), i + 1));
    return true;
  }
  if (!IsTokenChar(c)) {
    token.assign(1, static_cast<char>(c));
    text.remove_prefix(1);
    return true;
  }
  size_t end = 0;
  while (end < text.size() && IsTokenChar(static_cast<unsigned char>(text[end]))) ++end;
  token.assign(text.substr(0, end));
  text.remove_prefix(end);
  return true;
}

// Digits are collected across line ends, so a group of four may span two lines. The result is
// split into lines only after all input proved valid; on failure out is left as it was.
bool DecodeBase64Lines(const std::vector<std::string>& lines, std::vector<std::string>& out) {
  std::string bytes;
  uint32_t group = 0;
  int count = 0;
  bool padded = false;
  for (const std::string& line : lines) {
    for (char ch : line) {
      const uint8_t value = kBase64[static_cast<uint8_t>(ch)];
      if (value == kSkipped) continue;
      if (value == kInvalid) return false;
      if (value == kPad) {
        if (padded && count == 0) continue;  // the second "=" of a pair
        if (count < 2) return false;
        // Two digits hold 12 bits, of which the low 4 are filler; three hold 18, with 2 filler
        // bits. "TQ==" gives 19 << 6 | 16 = 1232, and 1232 >> 4 = 77, the letter M.
        bytes.push_back(static_cast<char>(count == 2 ? group >> 4 : group >> 10));
        if (count == 3) bytes.push_back(static_cast<char>(group >> 2));
        padded = true;
        count = 0;
        group = 0;
        continue;
      }
      if (padded) return false;  // data after the padding
      group = group << 6 | value;
      if (++count == 4) {
        bytes.push_back(static_cast<char>(group >> 16));
        bytes.push_back(static_cast<char>(group >> 8));
        bytes.push_back(static_cast<char>(group));
        count = 0;
        group = 0;
      }
    }
  }
  // Digits left over without padding make the input invalid.
  if (count != 0) return false;
  out.clear();
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // CR LF, a lone CR and a lone LF each end a line.
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    out.push_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text after the last line end is kept, but a final line end adds no empty line.
  if (start < bytes.size()) out.push_back(bytes.substr(start));
  return true;
}

bool DecodeQuotedPrintableLines(const std::vector<std::string>& lines, std::vector<std::string>& out) {
  out.clear();
  std::string current;
  bool joined = false;
  for (std::string line : lines) {
    // Blanks at the end of an encoded line are not part of the text. They must go before the scan,
    // or "= " would not be seen as a soft line break.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r' || line.back() == '\n')) {
      line.pop_back();
    }
    joined = false;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '=') {
        current.push_back(line[i]);
      } else if (i + 1 == line.size()) {
        // A final "=" joins this line to the next: current is kept instead of being put out.
        joined = true;
      } else if (i + 2 < line.size() && HexDigitValue(line[i + 1]) >= 0 && HexDigitValue(line[i + 2]) >= 0) {
        // "=E3" gives 0xE << 4 | 3 = 0xE3. A "=" without two hex digits after it, as in "=4" at
        // the end of a line, fails the whole body.
        current.push_back(static_cast<char>(HexDigitValue(line[i + 1]) << 4 | HexDigitValue(line[i + 2])));
        i += 2;
      } else {
        return false;
      }
    }
    if (!joined) {
      out.push_back(current);
      current.clear();
    }
  }
  // A soft break on the last line has no next line to join, so the collected text is put out here
  // instead of being lost.
  if (joined) out.push_back(current);
  return true;
}

// Appends to output. The reader and the output pointer are set only during this call, so the other
// methods that use them must run inside it. The outermost part has no enclosing boundary and
// therefore runs to the end of the range.
bool CMimeSJISFilter::Filter(CXXFile& file, uint64_t start, uint64_t length, std::string& output) {
  m_lines = std::make_unique<FileRegionLines>(file, start, start + length);
  m_output = &output;
  ParsePart({}, 0);
  m_lines.reset();
  m_output = nullptr;
  return true;
}

bool CMimeSJISFilter::NextLine(std::string& line) { return m_lines->Next(line); }

void CMimeSJISFilter::ReadHeader(std::vector<std::string>& lines) {
  std::string line;
  while (NextLine(line) && !line.empty()) {
    // A folded line is joined to the one before without its leading blanks. If it is all blanks,
    // the line size is used as the start, since substr with npos would throw.
    if ((line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
      lines.back().append(line.substr(line.find_first_not_of(" \t") == std::string::npos
                                          ? line.size()
                                          : line.find_first_not_of(" \t")));
    } else {
      lines.push_back(line);
    }
  }
}

// Handles one part, header first. True means an ordinary delimiter of the enclosing boundary ended
// it, so a sibling part follows; false means the closing delimiter or the end of the range was
// reached.
bool CMimeSJISFilter::ParsePart(const std::string& enclosing, int depth) {
  std::vector<std::string> header;
  ReadHeader(header);
  Fields fields;
  std::vector<size_t> encodingLines;
  for (size_t i = 0; i < header.size(); ++i) {
    // The decoded line replaces the original, so fields are read from the same text that is
    // written out.
    header[i] = DecodeWordsToShiftJis(header[i]);
    bool isEncoding = false;
    ReadFields(header[i], fields.type, fields.subtype, fields.charset, fields.boundary, fields.encoding,
               fields.disposition, fields.fileName, isEncoding);
    if (isEncoding) encodingLines.push_back(i);
  }
  const bool decodable = m_decodeMailText && fields.type == "text" && fields.subtype == "plain" &&
                         (fields.encoding == "base64" || fields.encoding == "base-64" ||
                          fields.encoding == "quoted-printable") &&
                         (fields.charset == "iso-2022-jp" || fields.charset == "euc-jp" || fields.charset == "utf-7" ||
                          fields.charset == "utf-8") &&
                         fields.fileName.empty() && fields.disposition != "attachment";
  if (decodable) return DecodeInPlace(header, encodingLines, fields, enclosing);

  for (const std::string& line : header) WriteLine(line);
  WriteLine({});
  // At the nesting limit the part's own boundary is dropped. Its inner delimiters are then copied
  // like other lines, which bounds the recursion.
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
      // Each call eats one inner part and its delimiter. After the closing one, the outer loop
      // copies what follows until the enclosing delimiter.
      while (ParsePart(own, depth + 1)) {
      }
    }
  }
  return false;
}

// Collects the body before writing anything, because the header to write depends on whether
// decoding succeeds. If it fails, header and body go out still encoded. The result has the same
// meaning as that of ParsePart.
bool CMimeSJISFilter::DecodeInPlace(const std::vector<std::string>& header, const std::vector<size_t>& encodingLines,
                                    const Fields& fields, const std::string& enclosing) {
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
  const bool ok = fields.encoding == "quoted-printable" ? DecodeQuotedPrintableLines(body, decoded)
                                                        : DecodeBase64Lines(body, decoded);
  for (size_t i = 0; i < header.size(); ++i) {
    const bool isEncoding = std::find(encodingLines.begin(), encodingLines.end(), i) != encodingLines.end();
    // The old encoding line would no longer describe the decoded body. Repeated encoding lines are
    // all replaced.
    WriteLine(ok && isEncoding ? std::string("Content-Transfer-Encoding: 7bit") : header[i]);
  }
  WriteLine({});
  const int codePage = CharsetNameToCodePage(fields.charset);
  for (const std::string& text : ok ? decoded : body) {
    WriteLine(ok ? Utf16ToCp932(ConvertToUnicode(text, codePage, false, true)) : text);
  }
  // A delimiter line holds at least "--", so empty means the range ended first.
  if (!delimiter.empty()) WriteLine(delimiter);
  return ordinary;
}

void CMimeSJISFilter::WriteLine(std::string_view line) {
  std::string bytes;
  bytes.reserve(line.size() + 2);
  for (char c : line) {
    // The shift bytes are dropped here, and the state lasts across lines until the opposite byte
    // comes.
    if (c == 0x0E) {
      m_shiftOut = true;
    } else if (c == 0x0F) {
      m_shiftOut = false;
    } else {
      // Katakana sent in 7 bits between shift-out and shift-in is half-width katakana.
      bytes.push_back(m_shiftOut ? static_cast<char>(c | 0x80) : c);
    }
  }
  // Added after the loop so that an open shift-out cannot set the high bit of CR and LF.
  bytes += "\r\n";
  m_output->append(m_jis.Convert(bytes));
}

}  // namespace taruvo
