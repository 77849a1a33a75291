// Decodes one BinHex block (4.0, or the older hexadecimal and compressed line
// forms): checks every CRC and hands the data fork to a writer. One object
// per block; objects share nothing, so decodings may run on any threads.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "codec/encoding/BinHexSource.h"
#include "foundation/files/CXXFile.h"

namespace taruvo {

class CBinHexDecoder {
 public:
  // Receives the data fork in pieces; may be empty to only validate.
  using Writer = std::function<void(std::string_view)>;

  CBinHexDecoder(BinHexSource& source, Writer writer);

  // True when a block was found, its header and both forks were read and
  // every check matched. Bytes written before a failure stay written.
  [[nodiscard]] bool Decode();
  // The file name stored in the block ("/" made "_", at most 63 bytes);
  // empty for the older forms.
  const std::string& Name() const { return m_name; }

 private:
  static constexpr size_t kMaxName = 63;

  enum class Format { Hqx, OldHex, OldCompressed };

  bool FindStart();
  bool DecodeHqx();
  bool DecodeOld();
  bool DecodeOldLine(const std::string& line, bool toOutput);
  bool DecodeOldHexLine(const std::string& line, bool toOutput);
  bool DecodeOldCompressedLine(const std::string& line, bool toOutput);

  int NextSixBits();
  bool NextRawByte(uint8_t& b);
  bool NextByte(uint8_t& b);
  uint8_t ByteOr(uint8_t fallback);
  uint32_t BigEndian32();
  bool CheckCrc();
  void UpdateCrc(uint8_t b);
  void Put(uint8_t b);
  void FlushOutput();

  BinHexSource& m_source;
  Writer m_writer;
  std::string m_pending;  // output collected for the writer
  std::string m_name;
  Format m_format = Format::Hqx;
  uint16_t m_check = 0;
  // run-length state
  uint32_t m_repeat = 0;
  uint8_t m_last = 0;
  // 6-bit group state
  uint8_t m_group[3] = {};
  int m_groupPos = 0;
  int m_groupValid = 0;
  bool m_dataEnded = false;
};

// Decodes the block found from the input's position (up to endOffset) and
// writes its data fork to out.
bool BinHexDecoder(CXXFile& in, uint64_t endOffset, CXXFile& out);
// The same without output; on success name receives the stored file name.
bool BinHexGetName(CXXFile& in, uint64_t endOffset, std::string& name);
// As BinHexDecoder, reading lines from line on (CRs dropped); line is set to
// the line after the block.
bool BinHexExtract(std::span<const std::string_view> lines, size_t& line, CXXFile& out);
// Validates the block from line on; on success name receives the stored
// name as text (code page 932) and line the line after the block.
bool BinHexPeekName(std::span<const std::string_view> lines, size_t& line, std::u16string& name);

}  // namespace taruvo
