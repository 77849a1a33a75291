// The container of every text settings and list file of the data folder
// (SETTING.DAT, ACCOUNT.DAT, ...): the caller reads or writes text lines, the
// container keeps the whole text in memory and stores it as two
// CRC-guarded generation files, NAME0 and NAME1. It never writes a file
// under the plain name.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/CXXMemFile.h"
#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"

namespace taruvo {

class BomTextReader;
class BomTextWriter;

// Told when a commit would write a file longer than its reader takes.
inline constexpr std::u16string_view kSettingsTooLargeText =
    u"設定ファイルが大きすぎるため保存できませんでした。前回保存した内容が残っています。";

class CTripleFile : public CXXMemFile {
 public:
  CTripleFile();
  // Commits when still opened for writing; a failure is logged, never thrown.
  ~CTripleFile();

  // Only mode & 3 and modeLeaveOddFiles matter. Non-zero mode & 3 opens for writing: the text collects in
  // memory behind a UTF-8 byte-order mark; always true. Zero opens for
  // reading: loads the newest generation that checks out and positions the
  // reader behind its byte-order mark; false when none does. When none
  // loaded and some generation was damaged, or exists but could not be
  // opened (in use, not permitted, not a regular file), the user is told
  // (through CurrentPrompt) with the path and damageText; when none exists,
  // false comes without that message. A generation longer than maxBytes
  // (the most the file's format can need) counts as damaged unread. A
  // generation that is no regular file is moved aside as damaged unless
  // mode holds CFileMode::modeLeaveOddFiles.
  [[nodiscard]] bool Open(const std::filesystem::path& path, uint32_t mode, std::u16string_view damageText,
                          uint64_t maxBytes = kMaxGenerationFileBytes);
  [[nodiscard]] bool Open(const std::filesystem::path& path, uint32_t mode, const char16_t* damageText,
                          uint64_t maxBytes = kMaxGenerationFileBytes) {
    return Open(path, mode, std::u16string_view(damageText), maxBytes);
  }

  // Writes the text to both generations, the newest sound one last (see
  // CommitGenerations). False when a generation could not be written, or
  // when the file would be longer than the maxBytes given to Open (its
  // reader's bound): then nothing is written and the user is told. The
  // container is closed afterwards; the text stays in memory.
  [[nodiscard]] bool Commit();
  // Commits when opened for writing (the result is lost: callers that care
  // call Commit). In either mode the container is closed afterwards.
  void Close();

  // The next line without its line end (CR, LF or CR LF), decoded by the
  // byte-order mark found (UTF-8, UTF-16; none means code page 932). False
  // at the end. Only while opened for reading.
  bool ReadTextLine(std::u16string& line);
  // Appends text as UTF-8; no line end is added. Only while opened for writing.
  void WriteText(std::u16string_view text);

  bool IsOpened() const { return m_opened; }
  // Zero as constructed; the header of the generation loaded.
  const GenerationHeader& GetHeader() const { return m_header; }
  // The header the next commit writes (a format version in its bytes).
  void SetHeader(const GenerationHeader& header) { m_header = header; }

 private:
  bool LoadNewest(uint64_t maxBytes, OddGenerations odd);

  GenerationHeader m_header{};
  uint64_t m_maxBytes = kMaxGenerationFileBytes;
  std::filesystem::path m_path;
  std::u16string m_damageText;
  bool m_opened = false;
  bool m_writeMode = false;
  std::unique_ptr<BomTextReader> m_reader;
  std::unique_ptr<BomTextWriter> m_writer;
};

// The free forms callers use.
bool ReadSettingsLine(CTripleFile& file, std::u16string& line);
// The rest of the file's lines, where a lone CR ends a line too and empty
// lines are left out, a Ctrl-Z (the old end-of-file mark, which the reader
// drops only at the very end) is no text, and an unpaired surrogate (from a
// UTF-16 file) reads as U+FFFD: for files whose entries are one line each,
// so that each line is what the next save writes and reads back. A kept CR would be lost at
// the next save and read (written before its line feed, it reads back as
// CR LF), and a save writes an unpaired surrogate as U+FFFD.
std::vector<std::u16string> ReadSettingsLinesEndedByCr(CTripleFile& file);
void WriteSettingsString(CTripleFile& file, std::u16string_view text);

}  // namespace taruvo
