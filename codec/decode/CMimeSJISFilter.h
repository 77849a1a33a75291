// Turns the stored text of one mail into Shift_JIS display lines for the
// decoder of the predecessor's format: header words decoded, Base64 and
// quoted-printable Japanese or Unicode text parts decoded in place (when the
// setting allows), everything else line by line as stored, and all of it
// through the ISO-2022-JP to Shift_JIS filter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codec/filter/CJIStoShiftJIS.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/region/FileRegion.h"
#include "foundation/files/CXXFile.h"

namespace taruvo {

class CMimeSJISFilter {
 public:
  // Multipart bodies are followed this deep; deeper delimiters are text.
  static constexpr int kMaxNesting = 64;

  // decodeMailText: the setting DecodeMailText (Base64 and quoted-printable
  // text parts decoded in place).
  explicit CMimeSJISFilter(bool decodeMailText = true) : m_decodeMailText(decodeMailText) {}

  // Appends the converted lines of file[start, start + length), each ending
  // with CR LF, to output. Always true.
  bool Filter(CXXFile& file, uint64_t start, uint64_t length, std::string& output);

 private:
  bool ParsePart(const std::string& enclosing, int depth);
  bool DecodeInPlace(const std::vector<std::string>& header, const std::vector<size_t>& encodingLines,
                     const CMailHeaderInfo& fields, const std::string& enclosing);
  void ReadHeader(std::vector<std::string>& lines);
  bool NextLine(std::string& line);
  void WriteLine(std::string_view line);

  bool m_decodeMailText;
  std::unique_ptr<FileRegionLines> m_lines;
  std::string* m_output = nullptr;
  CJIStoShiftJIS m_jis;
  bool m_shiftOut = false;
};

// The next MIME token of text (blanks, tabs, CR and LF skipped): a quoted
// string (quotes removed, a backslash before a quote taking the quote, the
// byte after a cp932 lead byte taken as it is), a run of token characters,
// or one other character. False when only white space remains.
bool ReadMimeToken(std::string_view& text, std::string& token);
// The same token as a view: into text, or, for a quoted string with an
// escaped quote, into unescaped, to which its bytes are appended (room
// reserved in unescaped beforehand keeps the views taken before valid).
bool ReadMimeTokenView(std::string_view& text, std::string_view& token, std::string& unescaped);
// The tokens of text as views (at most the first most of them), into
// tokens (emptied first); the quoted strings that need unescaping are
// appended to unescaped, which is given room for them first.
void ReadMimeTokenViews(std::string_view text, std::vector<std::string_view>& tokens, std::string& unescaped,
                        size_t most = SIZE_MAX);

// Base64 of a list of lines (blanks and line ends skipped; strict about
// padding and foreign characters) split into lines at CR, LF or CR LF.
bool DecodeBase64Lines(const std::vector<std::string>& lines, std::vector<std::string>& out);
// Quoted-printable of a list of lines (trailing blanks removed; "=" at the
// end joins the next line); false on "=" without two hexadecimal digits.
bool DecodeQuotedPrintableLines(const std::vector<std::string>& lines, std::vector<std::string>& out);

}  // namespace taruvo
