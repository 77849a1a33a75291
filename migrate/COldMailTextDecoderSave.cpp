// Saving one attachment of a predecessor mail, decoded by its encoding,
// into a new file that takes the target's name once it is whole.
#include <algorithm>

#include "codec/encoding/CBinHexDecoder.h"
#include "codec/textfile/SiblingFileWrite.h"
#include "migrate/COldMailTextDecoder.h"
#include "platform/text/Cp932.h"
#include "platform/files/FileErrors.h"

namespace taruvo {

namespace {

// Turns one entry of m_parts into the bytes of a file. SavePart finds the part, asks the user
// first when its encoding is not one handled here, and gives WriteSavedFile a callback that runs
// WritePart on the new file. WritePart chooses a branch through SaveMethodOf and reads the mail's
// lines from part.first to part.end. Two results travel back separately: the return value says
// whether the part could be saved at all, and warn marks damage that still leaves a usable result.
constexpr size_t kUuLineWindow = 79;
constexpr std::u16string_view kUnsupportedEncoding = u" - 対応していないエンコード方法です。";
constexpr std::u16string_view kSkipDecodingQuestion = u"\r\nデコードをスキップして処理を進めますか？";
constexpr std::u16string_view kDamagedEncoding =
    u"エンコードされた文字に異常があります。文字化け等でファイルの内容に異常を生じている危険があります。";

// Unknown stays apart from Copy, though WritePart writes both alike, because SavePart puts a
// question to the user for Unknown alone.
enum class SaveMethod { Copy, QuotedPrintable, Base64, Uudecode, BinHex, Unknown };

// Names are compared byte for byte, so part.encoding has to arrive in lower case to be recognised.
SaveMethod SaveMethodOf(std::string_view encoding) {
  for (const std::string_view copy : {"7bit", "7-bit", "8bit", "8-bit", "binary", ""}) {
    if (encoding == copy) return SaveMethod::Copy;
  }
  if (encoding == "quoted-printable") return SaveMethod::QuotedPrintable;
  if (encoding == "base64" || encoding == "base-64") return SaveMethod::Base64;
  if (encoding == "uuencode") return SaveMethod::Uudecode;
  if (encoding == "mac-binhex40") return SaveMethod::BinHex;
  return SaveMethod::Unknown;
}

// The decoder's own Base64 table: values 0-63, and what the other bytes are.
constexpr int8_t kB64Invalid = -1;
// Line breaks, tabs and spaces: passed over without a warning, leaving a half-filled group as it
// is.
constexpr int8_t kB64Skip = -2;
constexpr int8_t kB64Pad = -3;
// Has an entry for all 256 byte values, so it must be indexed through unsigned char: a signed char
// from 0x80 up would be a negative index.
struct OldBase64Table {
  int8_t value[256] = {};
};
// Built once, by the compiler: no run of the program can see it unbuilt.
constexpr OldBase64Table InitOldMailBase64Table() {
  OldBase64Table table;
  // The fill has to come first: an entry left at 0 would decode as 'A'.
  for (int8_t& v : table.value) v = kB64Invalid;
  for (const char c : {'\r', '\n', '\t', ' '}) table.value[static_cast<unsigned char>(c)] = kB64Skip;
  table.value[static_cast<unsigned char>('=')] = kB64Pad;
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // The position in the alphabet is the value: 'A' gives 0, 'a' 26, '0' 52 and '/' 63. None is
  // negative, so none can be mistaken for a mark.
  for (size_t i = 0; i < alphabet.size(); ++i) table.value[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr OldBase64Table kOldBase64 = InitOldMailBase64Table();

// The -1 lets the caller test both digits before it combines them.
int OldHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void WriteBytes(CXXFile& out, std::string_view bytes) {
  if (!bytes.empty()) out.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

}  // namespace

bool COldMailTextDecoder::WritePart(const Part& part, CXXFile& out, bool& warn) {
  const SaveMethod method = SaveMethodOf(part.encoding);
  const size_t first = part.first;
  // An end beyond the text is cut back; a part that then has no lines writes nothing.
  const size_t end = std::min<size_t>(part.end, m_textSize);
  std::string bytes;
  switch (method) {
    case SaveMethod::Unknown:  // asked about before: saved as it stands
    case SaveMethod::Copy:
      for (size_t at = first; at < end;) {
        std::string_view line = LineAt(at);
        at += line.size();
        // A joined last line gives up its CRLF: "abc\r\n" at the end of the part is written as
        // "abc".
        if (at >= end && part.lastLineJoined && line.ends_with("\r\n")) line.remove_suffix(2);
        WriteBytes(out, line);
      }
      return true;
    case SaveMethod::QuotedPrintable:
      for (size_t at = first; at < end;) {
        std::string_view line = LineAt(at);
        at += line.size();
        const bool last = at >= end;
        // Trailing blanks go together with the line break, so that a '=' before them becomes the
        // last character: "abc= \r\n" shrinks to "abc=" and is seen as a soft break.
        while (!line.empty() && (line.back() == '\t' || line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) {
          line.remove_suffix(1);
        }
        bytes.clear();
        bool soft = false;
        for (size_t k = 0; k < line.size(); ++k) {
          if (line[k] != '=') {
            bytes.push_back(line[k]);
          } else if (k + 1 == line.size()) {
            soft = true;
          } else if (k + 2 < line.size() && OldHexValue(line[k + 1]) >= 0 && OldHexValue(line[k + 2]) >= 0) {
            // Both digits are known to lie inside the line here. "=E3" gives 14 * 16 + 3 = 227.
            bytes.push_back(static_cast<char>(OldHexValue(line[k + 1]) * 16 + OldHexValue(line[k + 2])));
            k += 2;
          } else {
            // A '=' without two hex digits is kept and what follows is read as plain text, so "=4"
            // at the end of a line comes out unchanged, with warn set.
            bytes.push_back('=');
            warn = true;
          }
        }
        // The break stripped above is put back as CRLF, except after a soft break or a joined last
        // line.
        if (!soft && !(last && part.lastLineJoined)) bytes += "\r\n";
        WriteBytes(out, bytes);
      }
      return true;
    case SaveMethod::Base64: {
      // These live outside the line loop because a group of four values may begin on one line and
      // end on the next.
      int group[4] = {};
      int have = 0;
      bool padded = false;
      for (size_t at = first; at < end;) {
        const std::string_view line = LineAt(at);
        at += line.size();
        bytes.clear();
        for (const char c : line) {
          const int8_t v = kOldBase64.value[static_cast<unsigned char>(c)];
          if (v == kB64Skip) continue;
          if (v == kB64Invalid) {
            warn = true;
          } else if (v == kB64Pad) {
            if (padded) continue;  // later pads write nothing
            padded = true;
            // Two values carry one whole byte: "QQ==" holds 16 and 16, and 16 << 2 | 16 >> 4 is
            // 65, 'A'. Three values carry two bytes.
            if (have == 2) bytes.push_back(static_cast<char>(group[0] << 2 | group[1] >> 4));
            if (have == 3) {
              bytes.push_back(static_cast<char>(group[0] << 2 | group[1] >> 4));
              bytes.push_back(static_cast<char>((group[1] << 4 | group[2] >> 2) & 0xFF));
            }
            if (have < 2) warn = true;
            // Emptied so that the values just written are not taken for an unfinished group at the
            // end.
            have = 0;
          } else {
            if (padded) warn = true;  // values after the end are still decoded
            group[have++] = v;
            if (have == 4) {
              // Four values of 6 bits make three bytes: "TWFu" is 19, 22, 5, 46 and gives 77, 97,
              // 110, "Man". The masks below cut off bits that already went into the byte before.
              bytes.push_back(static_cast<char>(group[0] << 2 | group[1] >> 4));
              bytes.push_back(static_cast<char>((group[1] << 4 | group[2] >> 2) & 0xFF));
              bytes.push_back(static_cast<char>((group[2] << 6 | group[3]) & 0xFF));
              have = 0;
            }
          }
        }
        WriteBytes(out, bytes);
      }
      if (have != 0) warn = true;  // an unfinished group
      return true;
    }
    case SaveMethod::Uudecode: {
      // The block's lines were hidden by the search; here they are read in
      // full, from the line after "begin".
      if (first >= end) return false;
      size_t at = LineEnd(first);
      for (; at < end; at = LineEnd(at)) {
        const std::string_view line = LineAt(at).substr(0, kUuLineWindow);
        // The first character tells how many bytes the line holds: 'M' is 77 - 32 = 45. A space
        // and a backquote both give 0, which ends the data.
        int count = (static_cast<unsigned char>(line[0]) - 32) & 63;
        if (count == 0) break;
        bytes.clear();
        // A position past the line reads as 0, so a line shorter than its count still yields that
        // many bytes without reading outside it.
        const auto dec = [&line](size_t k) { return k < line.size() ? (static_cast<unsigned char>(line[k]) - 32) & 63 : 0; };
        // The count trims the last group: with 4, the first round writes three bytes, the second
        // one, and count ends at -2.
        for (size_t k = 1; count > 0; k += 4, count -= 3) {
          const int c1 = dec(k), c2 = dec(k + 1), c3 = dec(k + 2), c4 = dec(k + 3);
          bytes.push_back(static_cast<char>((c1 << 2 | c2 >> 4) & 0xFF));
          if (count > 1) bytes.push_back(static_cast<char>((c2 << 4 | c3 >> 2) & 0xFF));
          if (count > 2) bytes.push_back(static_cast<char>((c3 << 6 | c4) & 0xFF));
        }
        WriteBytes(out, bytes);
      }
      // The lines ran out before one with a zero count, so the block is not whole.
      if (at >= end) return false;
      for (at = LineEnd(at); at < end && LineAt(at) == "`\r\n"; at = LineEnd(at)) {
      }
      return at < end && LineAt(at) == "end\r\n";
    }
    case SaveMethod::BinHex: {
      // The BinHex reader takes lines: those of the block only, so that
      // saving every block of an article stays one pass over it.
      const std::vector<std::string_view> views = LineViews(true, LineIndexAt(first), LineIndexAt(end));
      // Counts within views, not within the mail, hence the start at 0.
      size_t line = 0;
      return BinHexExtract(views, line, out);
    }
  }
  return false;
}

// True only when the target was replaced. A bad index or a refused question gives false without an
// entry in m_failures; a failed write adds one.
bool COldMailTextDecoder::SavePart(CXXFile&, uint64_t, uint32_t index, const std::filesystem::path& target) {
  if (index >= m_parts.size()) return false;
  const Part& part = m_parts[index];
  UserPrompt& prompt = m_prompt != nullptr ? *m_prompt : CurrentPrompt();
  // Asked before WriteSavedFile is called, so a No writes nothing. After a Yes the lines are saved
  // undecoded.
  if (SaveMethodOf(part.encoding) == SaveMethod::Unknown &&
      !prompt.YesNo(Cp932ToUtf16(part.encoding) + std::u16string(kUnsupportedEncoding) +
                        std::u16string(kSkipDecodingQuestion),
                    false)) {
    return false;
  }
  bool warn = false;
  Failure failure;
  const SiblingWriteResult written =
      WriteSavedFile(target, [&](CXXFile& file) { return WritePart(part, file, warn); }, failure);
  if (written == SiblingWriteResult::Failed) m_failures.push_back(std::move(failure));
  if (written != SiblingWriteResult::Replaced) return false;
  // Held back until the replace has succeeded, so the warning is about a file the user really has.
  if (warn) prompt.Message(kDamagedEncoding, UserPrompt::Kind::Warning);
  return true;
}

}  // namespace taruvo
