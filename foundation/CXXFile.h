// The program's block-buffered file: one buffered block, its own logical
// position and length, line reading without the C runtime, and an optional
// scrambled mode (every stored byte passes ByteScramble.h's transform).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CByteString.h"
#include "foundation/CFileMode.h"
#include "platform/FileHandle.h"

namespace taruvo {

class CXXFile {
 public:
  // Longest piece a line read returns; longer lines come in pieces.
  static constexpr size_t kMaxLine = 0x20000;
  static constexpr uint64_t kNoBlock = ~uint64_t{0};

  // blockSize is in bytes (the program uses 65,536) and must be positive.
  explicit CXXFile(int32_t blockSize);
  // Writes back a dirty block and closes; a failure is logged to standard
  // error, never thrown. Call Close or Flush first to learn of failures.
  virtual ~CXXFile();
  CXXFile(const CXXFile&) = delete;
  CXXFile& operator=(const CXXFile&) = delete;

  // Opens with CFileMode bits. False when the file cannot be opened, after
  // the sharing-violation prompt (retry as often as the user asks) and one
  // retry after PrepareWritePath. Never throws. An open object is closed first.
  virtual bool Open(const std::filesystem::path& path, uint32_t mode, bool scramble = false);
  // Writes back the buffered block and closes. The object is closed even
  // when the write-back fails; the failure is then raised (CFileException).
  virtual void Close();
  bool IsOpen() const { return m_open; }

  // The reads and writes raise CFileException when the file fails them.
  // Reads of more than twice the block size go straight to the file and are
  // not clipped at the logical length.
  virtual uint32_t Read(void* buffer, uint32_t count);
  // False at or past the logical length.
  virtual bool ReadByte(uint8_t& byte);
  virtual void Write(const void* buffer, uint32_t count);
  virtual void WriteByte(uint8_t byte);

  // One line per call, at most kMaxLine bytes; false at the end (the output is
  // then untouched). Without "WithEnd" a final LF or CR LF is removed; the
  // string forms turn NUL bytes into spaces.
  virtual bool ReadLine(std::string& line);
  virtual bool ReadLineBytes(CByteString& line);
  virtual bool ReadLineWithEnd(std::string& line);
  virtual bool ReadLineBytesWithEnd(CByteString& line);
  // The bytes up to the first NUL; no line end is added.
  virtual void WriteString(const char* text);
  virtual void WriteBytes(const CByteString& bytes);

  virtual uint64_t GetPosition();
  // origin 0 from the start, 1 from the position, 2 from the logical end;
  // another origin leaves the position. Moves the position only: no range
  // check, no I/O. A write past the end fills the gap with zero bytes.
  virtual uint64_t Seek(int64_t offset, uint32_t origin);
  virtual void SeekToBegin();
  virtual uint64_t SeekToEnd();
  virtual uint64_t GetLength();
  // The stored file becomes exactly length bytes long; so does the logical
  // length, and the position moves there.
  virtual void SetLength(uint64_t length);
  // Writes back the buffered block (raising on failure) and syncs the file;
  // false when the sync failed.
  [[nodiscard]] virtual bool Flush();

  const std::filesystem::path& GetFilePath() const { return m_fileName; }
  int32_t GetBlockSize() const { return m_blockSize; }

 protected:
  // Makes the block that holds the position current, reading it from the
  // file when load is set and it starts below the logical length.
  virtual void LoadBlock(bool load);
  // Writes the current block back when dirty. The block stays dirty when the
  // write fails, so a later Flush or Close reports the failure again.
  virtual void FlushBlock();

  // The raw operations on the file, each raising CFileException on failure.
  virtual uint32_t RawRead(void* buffer, uint32_t count);
  virtual void RawWrite(const void* buffer, uint32_t count);
  virtual uint64_t RawGetSize();
  virtual void RawSetEnd(uint64_t length);
  virtual void RawSeek(uint64_t offset, uint32_t origin);
  virtual uint64_t RawTell();
  virtual bool RawSync();

  [[noreturn]] void ThrowFileError() const;
  // Resets position, length and buffer after an Open succeeded.
  void StartOpen(const std::filesystem::path& path, bool writable, uint64_t length);
  // Closes quietly (write-back failures logged): for the destructors and
  // for Open on an object that is still open.
  void CloseQuietly();
  // Releases whatever the raw operations work on.
  virtual void CloseRaw();

  bool m_open = false;

 private:
  enum class LineEnd { Strip, Keep };
  enum class Nul { ToSpace, Keep };
  // Collects one line into m_line; false at the end.
  bool CollectLine(LineEnd end, Nul nul);
  // Makes the bytes between the logical end and a write past it zero.
  void FillGapTo(uint64_t position);
  void DropBlock();
  uint64_t BlockStart() const { return m_currentBlock * static_cast<uint64_t>(m_blockSize); }

  FileHandle m_handle;
  std::unique_ptr<uint8_t[]> m_scrambleBuffer;
  bool m_scramble = false;
  std::filesystem::path m_fileName;
  const int32_t m_blockSize;
  std::unique_ptr<uint8_t[]> m_block;
  uint64_t m_position = 0;
  uint64_t m_currentBlock = kNoBlock;
  uint64_t m_length = 0;
  int32_t m_valid = 0;
  bool m_dirty = false;
  bool m_write = false;
  std::string m_line;
};

}  // namespace taruvo
