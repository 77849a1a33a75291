// The program's block-buffered file: one buffered block, its own logical
// position and length, line reading without the C runtime, and an optional
// scrambled mode (every stored byte passes ByteScramble.h's transform).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/containers/CByteString.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/DiskFile.h"
#include "foundation/files/FileBlocks.h"
#include "foundation/files/RawFile.h"

namespace taruvo {

class CXXFile {
 public:
  // Longest piece a line read returns; longer lines come in pieces.
  static constexpr size_t kMaxLine = 0x20000;
  static constexpr uint64_t kNoBlock = ~uint64_t{0};

  // blockSize is in bytes (the program uses kFileBlockSize) and must be
  // positive. opener makes the storage Open works on: a file on disk unless
  // another is given (memory, a new attachment file, a test's failing disk).
  explicit CXXFile(int32_t blockSize, RawFileOpener opener = OpenDiskFile);
  // Writes back a dirty block and closes; a failure is logged to standard
  // error, never thrown. Call Close or Flush first to learn of failures.
  // Virtual because callers hold a memory or exclusive file through a
  // CXXFile pointer.
  virtual ~CXXFile();
  CXXFile(const CXXFile&) = delete;
  CXXFile& operator=(const CXXFile&) = delete;

  // Opens with CFileMode bits through the opener. False when the storage
  // cannot be opened (for a disk file: after the sharing-violation prompt and
  // one retry after PrepareWritePath). Never throws. An open object is closed
  // first. With scramble, every stored byte passes ByteScramble.h's transform.
  [[nodiscard]] bool Open(const std::filesystem::path& path, uint32_t mode, bool scramble = false);
  // Writes back the buffered block and closes. The object is closed even
  // when the write-back fails; the failure is then raised (CFileException).
  void Close();
  bool IsOpen() const { return m_raw != nullptr; }

  // The reads and writes raise CFileException when the file fails them.
  // Reads of more than twice the block size go straight to the file and are
  // not clipped at the logical length.
  uint32_t Read(void* buffer, uint32_t count);
  // The bytes Read would give for count, as a view into the buffered block
  // that keeps the block alive instead of a copy: for readers that hold a
  // short piece while the file reads on (the file then takes a new block).
  // nullopt, with nothing read, when the bytes are not all in one block:
  // read them with Read then.
  struct SharedBytes {
    std::shared_ptr<const uint8_t[]> owner;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
  };
  std::optional<SharedBytes> ReadShared(uint32_t count);
  // False at or past the logical length.
  bool ReadByte(uint8_t& byte);
  void Write(const void* buffer, uint32_t count);
  void WriteByte(uint8_t byte);

  // One line per call, at most kMaxLine bytes; false at the end (the output is
  // then untouched). Without "WithEnd" a final LF or CR LF is removed; the
  // string forms turn NUL bytes into spaces.
  bool ReadLine(std::string& line);
  bool ReadLineBytes(CByteString& line);
  bool ReadLineWithEnd(std::string& line);
  bool ReadLineBytesWithEnd(CByteString& line);
  // The bytes up to the first NUL; no line end is added.
  void WriteString(const char* text);
  void WriteBytes(const CByteString& bytes);

  uint64_t GetPosition() const { return m_position; }
  // Moves the position only: no range check, no I/O. A write past the end
  // fills the gap with zero bytes.
  uint64_t Seek(int64_t offset, SeekOrigin origin);
  void SeekToBegin() { m_position = 0; }
  uint64_t SeekToEnd() { return Seek(0, SeekOrigin::End); }
  uint64_t GetLength() const { return m_length; }
  // The stored file becomes exactly length bytes long; so does the logical
  // length, and the position moves there.
  void SetLength(uint64_t length);
  // Writes back the buffered block (raising on failure) and syncs the file;
  // false when the sync failed.
  [[nodiscard]] bool Flush();
  // Hands the written blocks to the disk without waiting for them.
  void StartWriteBack();
  // For a file written once from start to end: waits until the bytes from
  // `from` up to the block that holds `to` are on the disk and lets the
  // system's cache drop them, so that writing a large file takes no more
  // of the memory than a small one. The bytes stay as they were. Returns
  // where the bytes let go end: the `from` of the next call. Raises
  // CFileException when the disk failed a write of the file (which Flush
  // may then no longer report): the bytes from `from` on may be lost.
  uint64_t ForgetWritten(uint64_t from, uint64_t to);

  const std::filesystem::path& GetFilePath() const { return m_fileName; }
  int32_t GetBlockSize() const { return m_blockSize; }

 protected:
  // Writes the current block back when dirty. The block stays dirty when the
  // write fails, so a later Flush or Close reports the failure again.
  void FlushBlock();

 private:
  enum class LineEnd { Strip, Keep };
  enum class Nul { ToSpace, Keep };
  // Makes the block that holds the position current, reading it from the
  // file when load is set and it starts below the logical length.
  void LoadBlock(bool load);
  // Makes the block this file's alone before it changes, as a reader may
  // still hold a view of it; keep copies its bytes over.
  void OwnBlock(bool keep);
  // Collects one line into m_line; false at the end.
  bool CollectLine(LineEnd end, Nul nul);
  // Makes the bytes between the logical end and a write past it zero.
  void FillGapTo(uint64_t position);
  void DropBlock();
  uint64_t BlockStart() const { return m_currentBlock * static_cast<uint64_t>(m_blockSize); }
  // Closes quietly (write-back failures logged): for the destructor and
  // for Open on an object that is still open.
  void CloseQuietly();
  void CloseRaw();

  // The storage operations, scrambling on the way and raising CFileException.
  uint32_t RawRead(uint64_t offset, void* buffer, uint32_t count);
  void RawWrite(uint64_t offset, const void* buffer, uint32_t count);
  void RawResize(uint64_t length);
  [[noreturn]] void ThrowFileError() const;

  RawFileOpener m_opener;
  std::unique_ptr<RawFile> m_raw;
  std::unique_ptr<uint8_t[]> m_scrambleBuffer;
  bool m_scramble = false;
  std::filesystem::path m_fileName;
  const int32_t m_blockSize;
  std::shared_ptr<uint8_t[]> m_block;
  uint64_t m_position = 0;
  uint64_t m_currentBlock = kNoBlock;
  uint64_t m_length = 0;
  int32_t m_valid = 0;
  bool m_dirty = false;
  std::string m_line;
};

}  // namespace taruvo
