// Where the BinHex decoder reads its characters: a byte text or an array of
// text lines. Carriage returns are never seen by the decoder.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "foundation/files/CXXFile.h"

namespace taruvo {

class BinHexSource {
 public:
  static constexpr size_t kMaxLine = 511;

  virtual ~BinHexSource() = default;
  // The next character (CR skipped), or -1 at the end.
  virtual int GetChar() = 0;
  // The rest of the current line, cut to kMaxLine characters, CR dropped and
  // ending in LF; false at the end.
  virtual bool GetLine(std::string& line) = 0;
  // Back to where reading began.
  virtual void Rewind() = 0;
};

// Bytes held in memory (a mail part, a test fixture).
class BinHexTextSource : public BinHexSource {
 public:
  explicit BinHexTextSource(std::string_view text) : m_text(text) {}
  int GetChar() override;
  bool GetLine(std::string& line) override;
  void Rewind() override { m_pos = 0; }
  // Offset of the next unread byte.
  size_t Position() const { return m_pos; }

 private:
  std::string_view m_text;
  size_t m_pos = 0;
};

// Lines of a text held elsewhere, each with or without its line end.
class BinHexLineSource : public BinHexSource {
 public:
  BinHexLineSource(std::span<const std::string_view> lines, size_t startLine)
      : m_lines(lines), m_start(startLine), m_line(startLine) {}
  int GetChar() override;
  bool GetLine(std::string& line) override;
  void Rewind() override;
  // The first line not yet read to its end.
  size_t LineAfterStop() const { return m_pos > 0 ? m_line + 1 : m_line; }

 private:
  bool AtEnd() const { return m_line >= m_lines.size(); }
  void NextLine();

  std::span<const std::string_view> m_lines;
  size_t m_start;
  size_t m_line;
  size_t m_pos = 0;  // characters of the current line already read
};

// A stream from its position up to an end offset.
class BinHexFileSource : public BinHexSource {
 public:
  BinHexFileSource(CXXFile& file, uint64_t endOffset)
      : m_file(file), m_start(file.GetPosition()), m_end(endOffset) {}
  int GetChar() override;
  bool GetLine(std::string& line) override;
  void Rewind() override { m_file.Seek(static_cast<int64_t>(m_start), SeekOrigin::Begin); }

 private:
  int NextByte();

  CXXFile& m_file;
  uint64_t m_start;
  uint64_t m_end;
};

}  // namespace taruvo
