// Byte-order-mark text files: detection, the line reader and the writer.
#include "foundation/files/BomText.h"

#include <string>

#include "foundation/text/TextConversion.h"
#include "platform/text/Cp932.h"

namespace taruvo {

namespace {

// Converts between files in four encodings and UTF-16 text in memory. BomTextReader detects the
// encoding when constructed, which leaves the file just behind its mark, and ReadLine then takes
// the byte path or the UTF-16 path. BomTextWriter converts each text whole and passes the bytes to
// WriteAll. Both work at the caller's file position, so the file must outlive them, and moving it
// between calls changes what is read or overwritten next.
constexpr char16_t kCtrlZ = 0x1A;

int CodePageOf(TextFileEncoding encoding) {
  return encoding == kTextUtf8 ? kCodePageUtf8 : kCodePage932;
}

// Writes bytes in pieces a CXXFile call can take.
void WriteAll(CXXFile& file, std::string_view bytes) {
  // 1 GiB fits the 32-bit count of Write; casting a larger size directly would lose its high bits.
  constexpr size_t kPiece = 0x40000000;
  while (!bytes.empty()) {
    const size_t n = bytes.size() < kPiece ? bytes.size() : kPiece;
    file.Write(bytes.data(), static_cast<uint32_t>(n));
    bytes.remove_prefix(n);
  }
}

}  // namespace

TextFileEncoding DetectTextEncoding(CXXFile& file) {
  file.SeekToBegin();
  unsigned char mark[3] = {};
  const uint32_t got = file.Read(mark, 3);
  // The two-byte marks first: FF FE is also how a UTF-32LE mark begins.
  if (got >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
    file.Seek(2, SeekOrigin::Begin);
    return kTextUtf16LE;
  }
  if (got >= 2 && mark[0] == 0xFE && mark[1] == 0xFF) {
    file.Seek(2, SeekOrigin::Begin);
    return kTextUtf16BE;
  }
  if (got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
    file.Seek(3, SeekOrigin::Begin);
    return kTextUtf8;
  }
  // Without a mark the bytes just read are text, so they must be read again. UTF-8 without a mark
  // therefore also counts as Shift_JIS.
  file.SeekToBegin();
  return kTextShiftJis;
}

// The length is taken once here; the Ctrl-Z checks compare against it even if the file grows
// later.
BomTextReader::BomTextReader(CXXFile& file)
    : m_file(file), m_encoding(DetectTextEncoding(file)), m_length(file.GetLength()) {}

bool BomTextReader::ReadLine(std::u16string& line) {
  if (m_encoding == kTextUtf16LE || m_encoding == kTextUtf16BE) return ReadUtf16Line(line);
  return ReadByteLine(line);
}

bool BomTextReader::ReadByteLine(std::u16string& line) {
  std::string bytes;
  if (!m_file.ReadLine(bytes)) return false;
  // Only a Ctrl-Z at the end of the file is a mark; elsewhere it stays in the text. A last line
  // holding nothing else counts as the end, not as an empty line.
  if (m_file.GetPosition() == m_length && !bytes.empty() && bytes.back() == '\x1A') {
    bytes.pop_back();
    if (bytes.empty()) return false;
  }
  MBToWCBuf(CodePageOf(m_encoding), bytes, line);
  return true;
}

uint32_t BomTextReader::ReadUnit(char16_t& unit) {
  unsigned char pair[2] = {};
  const uint32_t got = m_file.Read(pair, 2);
  if (got == 2) {
    // The bytes 30 42 give U+3042 in big-endian order and U+4230 in little-endian.
    unit = m_encoding == kTextUtf16BE ? static_cast<char16_t>(pair[0] << 8 | pair[1])
                                      : static_cast<char16_t>(pair[1] << 8 | pair[0]);
  }
  return got;
}

bool BomTextReader::ReadUtf16Line(std::u16string& line) {
  std::u16string units;
  bool readAny = false;
  char16_t unit = 0;
  for (;;) {
    // An odd last byte is no character and is ignored, as DecodeTextBuffer does.
    if (ReadUnit(unit) < 2) break;
    readAny = true;
    if (unit == u'\n') break;
    if (unit == u'\r') {
      char16_t next = 0;
      const uint32_t nextGot = ReadUnit(next);
      // Looking for the LF of a CR LF may read the start of the next line. It is given back by the
      // bytes actually read: two for a whole unit, one for an odd last byte.
      if (nextGot > 0 && !(nextGot == 2 && next == u'\n')) {
        m_file.Seek(-static_cast<int64_t>(nextGot), SeekOrigin::Current);
      }
      break;
    }
    units.push_back(unit == 0 ? u' ' : unit);
    // Bounds the memory a file without line ends can take; the next call continues from here.
    if (units.size() == kMaxUtf16Units) break;
  }
  // A Ctrl-Z that ends the file is an old end-of-file mark, as in the byte encodings.
  if (m_file.GetPosition() >= m_length && !units.empty() && units.back() == kCtrlZ) {
    units.pop_back();
    if (units.empty()) return false;
  }
  // Tells an empty line, whose line end was read, from the end of the file, where no unit was.
  if (!readAny) return false;
  line = std::move(units);
  return true;
}

BomTextWriter::BomTextWriter(CXXFile& file, TextFileEncoding encoding, bool writeMark)
    : m_file(file), m_encoding(encoding) {
  if (!writeMark) return;
  switch (encoding) {
    case kTextUtf8: WriteAll(m_file, "\xEF\xBB\xBF"); break;
    case kTextUtf16LE: WriteAll(m_file, "\xFF\xFE"); break;
    case kTextUtf16BE: WriteAll(m_file, "\xFE\xFF"); break;
    default: break;
  }
}

void BomTextWriter::Write(std::u16string_view text) {
  if (text.empty()) return;
  std::string bytes;
  if (m_encoding == kTextUtf16LE || m_encoding == kTextUtf16BE) {
    const bool big = m_encoding == kTextUtf16BE;
    bytes.reserve(text.size() * 2);
    // Units are written one by one, so a surrogate pair keeps its order and only the bytes within
    // each unit depend on the encoding.
    for (const char16_t unit : text) {
      const char high = static_cast<char>(unit >> 8);
      const char low = static_cast<char>(unit & 0xFF);
      bytes.push_back(big ? high : low);
      bytes.push_back(big ? low : high);
    }
  } else if (m_encoding == kTextUtf8) {
    bytes = ToUtf8(text);
  } else {
    bytes = Utf16ToCp932(text);
  }
  WriteAll(m_file, bytes);
}

void BomTextWriter::WriteString(const char16_t* text) {
  if (text != nullptr) Write(std::u16string_view(text));
}

}  // namespace taruvo
