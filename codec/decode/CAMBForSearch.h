// The search block: collects the whole text of a mail for the search, as
// UTF-16 or as bytes, and writes it out to a temporary file in pieces of
// 0x100000 units so that no text of any size stays in memory.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codec/decode/CAMB.h"
#include "foundation/files/CXXFile.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {

class CAMBForSearch : public CAMB {
 public:
  static constexpr size_t kSpillUnits = 0x100000;
  static constexpr size_t kGrowUnits = 0x80000;
  // The room a first block starts with; it grows as text comes.
  static constexpr size_t kFirstUnits = 0x1000;

  // wide: the text is UTF-16 (AppendString/Chars/Char); else bytes
  // (AppendBytes). A spill file that cannot be made is recorded
  // (SpillFailure, TakeFailures) for the reader to show.
  explicit CAMBForSearch(bool wide);
  // Deletes the spill file.
  ~CAMBForSearch() override;
  CAMBForSearch(const CAMBForSearch&) = delete;
  CAMBForSearch& operator=(const CAMBForSearch&) = delete;

  // AppendString copies its text unchanged; AppendChars, AppendChar and
  // AppendBytes store a NUL as a blank. Text of the other kind than the
  // block's is ignored.
  void AppendString(std::u16string_view text) override;
  void AppendChars(const char16_t* text, size_t count) override;
  void AppendChar(char16_t unit) override;
  void AppendBytes(const char* bytes, size_t count);
  using CAMB::AppendChars;
  // Units in memory plus units already written out.
  uint64_t GetLength() const override;

  // Whether the text is UTF-16 (else bytes).
  bool IsWide() const { return m_wide; }
  // Null when nothing was written out (read GetText/GetTextA instead), or
  // when the spill file failed. Otherwise writes out what is in memory and
  // returns the file at offset 0 (UTF-16LE or bytes, no byte-order mark);
  // the block then takes no more text.
  CXXFile* GetSpillFile();
  // The text in memory.
  std::u16string GetText() const;
  std::string GetTextA() const;

  // True when text had to be written out but the file could not be made or
  // written: the text is incomplete and the search must say so.
  bool SpillFailed() const { return m_spillFailure.has_value(); }
  // Which file failed and how, for the caller to show or log.
  const std::optional<Failure>& SpillFailure() const { return m_spillFailure; }
  // Keeps what went wrong while the block was filled (a part that could not
  // be decoded), for the block's reader.
  void KeepFailures(std::vector<Failure> failures);
  // Hands over the failures not yet taken, the spill file's first: each is
  // to be shown once, since the text searched lacks what they name.
  std::vector<Failure> TakeFailures();

 private:
  void StartBlock();
  void SpillIfFull();
  void Flush();
  void OpenSpillFile();
  void WriteSpill(const void* data, size_t bytes);
  void Fail(const std::filesystem::path& path);
  size_t UnitsInMemory() const;

  const bool m_wide;
  std::optional<std::u16string> m_wideBlock;
  std::optional<std::string> m_byteBlock;
  uint64_t m_spilled = 0;  // bytes
  std::unique_ptr<CXXFile> m_spillFile;
  std::filesystem::path m_spillPath;
  bool m_closed = false;
  std::optional<Failure> m_spillFailure;
  bool m_spillFailureTaken = false;
  std::vector<Failure> m_failures;
};

}  // namespace taruvo
