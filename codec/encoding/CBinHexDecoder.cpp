// BinHex 4.0 in three layers (6-bit characters, run-length expansion,
// CRC-16/XMODEM) and the two older line forms that precede it.
#include "codec/encoding/CBinHexDecoder.h"

#include <array>
#include <charconv>

#include "platform/text/Cp932.h"

namespace taruvo {
namespace {

// Decode finds the start of a block, picks the form from its first character and runs DecodeHqx or
// DecodeOld. In the 4.0 form bytes rise through NextSixBits, NextRawByte and NextByte, which
// expands runs and feeds the CRC; the older forms work line by line. All of them share m_check as
// the running check and send data fork bytes through Put to the writer. The free functions at the
// end choose a source and writer and run one decoder each.
constexpr std::string_view kBinHexAlphabet =
    "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
constexpr uint8_t kRunMarker = 0x90;
constexpr size_t kOutputChunk = 65536;

constexpr std::array<int8_t, 256> MakeBinHexValues() {
  std::array<int8_t, 256> values{};
  for (auto& v : values) v = -1;
  for (size_t i = 0; i < kBinHexAlphabet.size(); ++i) {
    values[static_cast<uint8_t>(kBinHexAlphabet[i])] = static_cast<int8_t>(i);
  }
  return values;
}
constexpr std::array<int8_t, 256> kBinHexValues = MakeBinHexValues();


// The hexadecimal number after the colon of a "***CRC:" or "***CHECKSUM:" line.
uint32_t HexNumberAfterColon(std::string_view line) {
  // Without a colon, npos + 1 wraps to 0 and the search begins at the start of the line. If no
  // digits follow, value stays 0.
  size_t at = line.find(':') + 1;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  uint32_t value = 0;
  std::from_chars(line.data() + at, line.data() + line.size(), value, 16);
  return value;
}

// Lower case is not accepted, so a line containing it fails to decode.
int UpperHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

CBinHexDecoder::CBinHexDecoder(BinHexSource& source, Writer writer)
    : m_source(source), m_writer(std::move(writer)) {}

bool CBinHexDecoder::Decode() {
  if (!FindStart()) return false;
  const bool ok = m_format == Format::Hqx ? DecodeHqx() : DecodeOld();
  // Runs after a failure too, so bytes decoded before the error still reach the writer.
  FlushOutput();
  for (char& c : m_name) {
    if (c == '/') c = '_';
  }
  return ok;
}

// Skips prose up to the banner line, then finds a line that starts with ":"
// (4.0) or "#" (older forms). Without a banner the search runs from the start,
// so that a bare block (a MIME part without the banner) still decodes.
bool CBinHexDecoder::FindStart() {
  std::string line;
  bool banner = false;
  while (m_source.GetLine(line)) {
    if (line.starts_with("(This file")) {
      banner = true;
      break;
    }
  }
  // The search for the banner has used up the whole source by now.
  if (!banner) m_source.Rewind();
  bool lineStart = true;
  for (int c = m_source.GetChar(); c >= 0; c = m_source.GetChar()) {
    if (c == '\n') {
      lineStart = true;
      continue;
    }
    // The marker is consumed here, so the next read starts just after it. A ":" or "#" further
    // along a line does not count.
    if (lineStart && c == ':') {
      m_format = Format::Hqx;
      return true;
    }
    if (lineStart && c == '#') {
      m_format = Format::OldHex;
      return true;
    }
    lineStart = false;
  }
  return false;
}

int CBinHexDecoder::NextSixBits() {
  for (;;) {
    const int c = m_source.GetChar();
    if (c == '\n') continue;
    if (c < 0) return -1;
    return kBinHexValues[static_cast<uint8_t>(c)];  // ":" and strangers end the data
  }
}

// Hands out bytes from the current group of three and decodes four more characters when it is used
// up. Once the data has ended, every later call fails as well.
bool CBinHexDecoder::NextRawByte(uint8_t& b) {
  if (m_groupPos < m_groupValid) {
    b = m_group[m_groupPos++];
    return true;
  }
  if (m_dataEnded) return false;
  int values[4] = {0, 0, 0, 0};
  int count = 0;
  for (; count < 4; ++count) {
    values[count] = NextSixBits();
    if (values[count] < 0) break;
  }
  if (count < 4) {
    m_dataEnded = true;
    // The slot holds -1 from the failed read and would spoil the bits of the last valid byte.
    values[count] = 0;
  }
  m_group[0] = static_cast<uint8_t>(values[0] << 2 | values[1] >> 4);
  m_group[1] = static_cast<uint8_t>(values[1] << 4 | values[2] >> 2);
  m_group[2] = static_cast<uint8_t>(values[2] << 6 | values[3]);
  // Two characters complete one byte and three complete two; a single one completes none.
  m_groupValid = count == 4 ? 3 : (count >= 2 ? count - 1 : 0);
  m_groupPos = 0;
  if (m_groupPos >= m_groupValid) return false;
  b = m_group[m_groupPos++];
  return true;
}

// Expands runs: 41 90 05 gives 0x41 five times, once as itself and four times through m_repeat. A
// count of 0 stands for a literal 0x90, and a count of 1 adds nothing. Every byte returned enters
// the CRC, repeated ones included.
bool CBinHexDecoder::NextByte(uint8_t& b) {
  for (;;) {
    if (m_repeat > 0) {
      --m_repeat;
      b = m_last;
      break;
    }
    uint8_t raw = 0;
    if (!NextRawByte(raw)) return false;
    if (raw != kRunMarker) {
      b = m_last = raw;
      break;
    }
    uint8_t count = 0;
    if (!NextRawByte(count)) return false;
    if (count == 0) {
      // The literal also becomes the byte to repeat, so 90 00 90 03 gives three bytes of 0x90.
      b = m_last = kRunMarker;
      break;
    }
    // A count of c means the byte before the marker occurs c times in all.
    if (count >= 2) m_repeat = count - 1u;
  }
  UpdateCrc(b);
  return true;
}

// The register takes the data bits in at the bottom, so the stored CRC (the
// plain CRC-16/XMODEM of the bytes) comes out after two more zero bytes.
void CBinHexDecoder::UpdateCrc(uint8_t b) {
  uint32_t crc = m_check;
  for (int bit = 7; bit >= 0; --bit) {
    crc = crc << 1 | ((b >> bit) & 1u);
    // Bit 16 is the one shifted out; the XOR clears it and applies 0x1021 to the rest. A register
    // of 0x8000 taking in a 0 bit becomes 0x1021.
    if (crc & 0x10000) crc ^= 0x11021;
  }
  m_check = static_cast<uint16_t>(crc);
}

bool CBinHexDecoder::CheckCrc() {
  UpdateCrc(0);
  UpdateCrc(0);
  // Has to be saved before the stored CRC is read, because NextByte changes m_check. That is why
  // callers set m_check to 0 before the next section.
  const uint16_t expected = m_check;
  uint8_t high = 0;
  uint8_t low = 0;
  if (!NextByte(high) || !NextByte(low)) return false;
  return expected == ((high << 8) | low);
}

uint8_t CBinHexDecoder::ByteOr(uint8_t fallback) {
  uint8_t b = 0;
  return NextByte(b) ? b : fallback;
}

uint32_t CBinHexDecoder::BigEndian32() {
  uint32_t value = 0;
  // Data that ends early fills the number with 0xFF bytes; the CRC check that follows then fails
  // for lack of input.
  for (int i = 0; i < 4; ++i) value = value << 8 | ByteOr(0xFF);
  return value;
}

void CBinHexDecoder::Put(uint8_t b) {
  // Without a writer nothing is collected, yet the caller has still read and checked the byte.
  if (!m_writer) return;
  m_pending.push_back(static_cast<char>(b));
  if (m_pending.size() >= kOutputChunk) FlushOutput();
}

void CBinHexDecoder::FlushOutput() {
  if (m_writer && !m_pending.empty()) m_writer(m_pending);
  m_pending.clear();
}

bool CBinHexDecoder::DecodeHqx() {
  m_check = 0;
  const uint8_t nameLength = ByteOr(0);
  bool nameEnded = false;
  for (int i = 0; i <= nameLength; ++i) {  // the name, then the version byte
    const uint8_t b = ByteOr(0);
    if (i == nameLength) break;
    if (b == 0) nameEnded = true;
    // The name stops at the first zero byte or at kMaxName, but all nameLength bytes are read, to
    // keep the following fields in place and the CRC complete.
    if (!nameEnded && m_name.size() < kMaxName) m_name.push_back(static_cast<char>(b));
  }
  for (int i = 0; i < 10; ++i) ByteOr(0);  // type, creator, Finder flags
  const uint32_t dataLength = BigEndian32();
  const uint32_t resourceLength = BigEndian32();
  // The two lengths steer the loops below only after the header's CRC has matched.
  if (!CheckCrc()) return false;

  m_check = 0;
  for (uint32_t i = 0; i < dataLength; ++i) {
    uint8_t b = 0;
    if (!NextByte(b)) return false;
    Put(b);
  }
  if (!CheckCrc()) return false;

  m_check = 0;
  for (uint32_t i = 0; i < resourceLength; ++i) {
    // The resource fork is read for its CRC alone and never reaches the writer.
    uint8_t b = 0;
    if (!NextByte(b)) return false;
  }
  return CheckCrc();
}

bool CBinHexDecoder::DecodeOld() {
  std::string line;
  if (!m_source.GetLine(line)) return false;  // the "#" line: type and creator, unused
  enum class Section { None, Data, Resource };
  Section section = Section::None;
  bool sectionSeen = false;
  // Set once for the whole block: the older forms keep one check across both forks, compared at
  // the closing line.
  m_check = 0;
  while (m_source.GetLine(line)) {
    if (section != Section::None) {
      if (line.starts_with("***END")) {
        // The check line is looked for only outside a section, so each fork must be closed by its
        // "***END" first.
        section = Section::None;
      } else if (!DecodeOldLine(line, section == Section::Data)) {
        return false;
      }
      continue;
    }
    if (!sectionSeen && line.starts_with("***COMPRESSED")) {
      m_format = Format::OldCompressed;
    } else if (line.starts_with("***DATA")) {
      section = Section::Data;
      sectionSeen = true;
    } else if (line.starts_with("***RESOURCE")) {
      section = Section::Resource;
      sectionSeen = true;
    } else if (m_format == Format::OldCompressed && line.starts_with("***CRC:")) {
      return HexNumberAfterColon(line) == m_check;
    } else if (m_format == Format::OldHex && line.starts_with("***CHECKSUM:")) {
      return (HexNumberAfterColon(line) & 0xFF) == (m_check & 0xFF);
    }
  }
  // A block that runs out before its check line counts as failed, even if every line decoded.
  return false;
}

bool CBinHexDecoder::DecodeOldLine(const std::string& line, bool toOutput) {
  return m_format == Format::OldCompressed ? DecodeOldCompressedLine(line, toOutput)
                                           : DecodeOldHexLine(line, toOutput);
}

bool CBinHexDecoder::DecodeOldHexLine(const std::string& line, bool toOutput) {
  // An odd last character is ignored: "4A6" plus LF has size 4 and gives (4 - 1) / 2 = 1 pair.
  const size_t pairs = (line.size() - 1) / 2;  // the line ends in LF
  for (size_t i = 0; i < pairs; ++i) {
    const int high = UpperHexValue(line[2 * i]);
    const int low = UpperHexValue(line[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    const uint8_t b = static_cast<uint8_t>(high << 4 | low);
    m_check = static_cast<uint16_t>(m_check + b);
    if (toOutput) Put(b);
  }
  return true;
}

bool CBinHexDecoder::DecodeOldCompressedLine(const std::string& line, bool toOutput) {
  std::string text = line;
  // A blank decodes to 0, so the LF and any missing characters at the end of a short line read as
  // zero bits.
  text.back() = ' ';
  if (text.size() < 4) text.resize(4, ' ');
  const auto sixbits = [&](size_t i) { return static_cast<uint8_t>((text[i] - 0x20) & 0x3F); };
  const auto byteAt = [&](size_t k) {  // k-th decoded byte of the line
    const size_t g = k / 3 * 4;
    switch (k % 3) {
      case 0: return static_cast<uint8_t>(sixbits(g) << 2 | sixbits(g + 1) >> 4);
      case 1: return static_cast<uint8_t>(sixbits(g + 1) << 4 | sixbits(g + 2) >> 2);
      default: return static_cast<uint8_t>(sixbits(g + 2) << 6 | sixbits(g + 3));
    }
  };
  const uint8_t count = byteAt(0);
  // The line's first byte says how many data bytes follow. A count of 5 makes 6 bytes with itself,
  // so 5 / 3 * 4 + 4 = 8 characters, and the padding keeps byteAt inside the text.
  const size_t width = count / 3 * 4 + 4;
  if (text.size() < width) text.resize(width, ' ');
  for (size_t k = 1; k <= count; ++k) {
    const uint8_t b = byteAt(k);
    const uint16_t sum = static_cast<uint16_t>(m_check + b);
    // Rotates the 16 bit sum left by three: 0x2001 becomes 0x0009. Unlike a plain sum, the result
    // depends on the order of the bytes.
    m_check = static_cast<uint16_t>(sum << 3 | sum >> 13);
    if (toOutput) Put(b);
  }
  return true;
}

namespace {

CBinHexDecoder::Writer WriterTo(CXXFile& out) {
  // Holds out by reference, so the file must outlive the decoder that uses this writer.
  return [&out](std::string_view piece) { out.Write(piece.data(), static_cast<uint32_t>(piece.size())); };
}

}  // namespace

bool BinHexDecoder(CXXFile& in, uint64_t endOffset, CXXFile& out) {
  BinHexFileSource source(in, endOffset);
  CBinHexDecoder decoder(source, WriterTo(out));
  return decoder.Decode();
}

bool BinHexGetName(CXXFile& in, uint64_t endOffset, std::string& name) {
  BinHexFileSource source(in, endOffset);
  CBinHexDecoder decoder(source, nullptr);
  // Even for the name alone the whole block is decoded and checked; on failure name keeps its old
  // value.
  if (!decoder.Decode()) return false;
  name = decoder.Name();
  return true;
}

bool BinHexExtract(std::span<const std::string_view> lines, size_t& line, CXXFile& out) {
  BinHexLineSource source(lines, line);
  CBinHexDecoder decoder(source, WriterTo(out));
  const bool ok = decoder.Decode();
  // Moves on after a failure too, whereas BinHexPeekName leaves line as it was unless the block is
  // valid.
  line = source.LineAfterStop();
  return ok;
}

bool BinHexPeekName(std::span<const std::string_view> lines, size_t& line, std::u16string& name) {
  BinHexLineSource source(lines, line);
  CBinHexDecoder decoder(source, nullptr);
  if (!decoder.Decode()) return false;
  name = Cp932ToUtf16(decoder.Name());
  line = source.LineAfterStop();
  return true;
}

}  // namespace taruvo
