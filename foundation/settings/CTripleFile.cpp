// Loading and committing the two-generation text settings file.
#include "foundation/settings/CTripleFile.h"

#include <cassert>
#include <cstdio>

#include "foundation/files/BomText.h"
#include "foundation/files/CFileMode.h"
#include "foundation/settings/GenerationFiles.h"
#include "foundation/text/TextLines.h"
#include "platform/files/FileErrors.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"

namespace taruvo {

// The memory file is opened once here, so that Open can empty and fill it; text reaches the disk
// only through Commit.
CTripleFile::CTripleFile() { CXXMemFile::Open("TEMP"); }

// Commits what was written if Close was never called. After Close m_opened is false and nothing is
// written again.
CTripleFile::~CTripleFile() {
  if (m_opened && m_writeMode && !Commit()) {
    std::fprintf(stderr, "settings file not fully written: %s\n", m_path.string().c_str());
  }
}

bool CTripleFile::Open(const std::filesystem::path& path, uint32_t mode, std::u16string_view damageText,
                       uint64_t maxBytes) {
  m_path = path;
  m_damageText = damageText;
  // Both helpers are built over this object, so those of an earlier Open go before its contents
  // do. Close a file open for writing first: SetLength drops text not yet committed.
  m_reader.reset();
  m_writer.reset();
  SetLength(0);
  m_writeMode = (mode & CFileMode::modeAccessMask) != 0;
  m_maxBytes = maxBytes;
  // Writing starts empty and reads nothing from disk. m_header is not reset, so a header loaded
  // earlier by this same object goes into the next Commit.
  if (m_writeMode) {
    m_opened = true;
    m_writer = std::make_unique<BomTextWriter>(*this, kTextUtf8, true);
    return true;
  }
  m_opened = LoadNewest(maxBytes, (mode & CFileMode::modeLeaveOddFiles) != 0 ? OddGenerations::LeaveInPlace
                                                                             : OddGenerations::MoveAside);
  m_reader = std::make_unique<BomTextReader>(*this);
  return m_opened;
}

bool CTripleFile::LoadNewest(uint64_t maxBytes, OddGenerations odd) {
  const NewestGeneration newest = LoadNewestGeneration(
      m_path,
      [this](std::string_view file) {
        GenerationHeader header{};
        // The header and contents are replaced only after the whole generation has parsed, so a
        // rejected one leaves both untouched. Write leaves the position at the end, hence the seek
        // before a reader starts.
        std::optional<std::string> body = ParseTextGeneration(file, &header);
        if (!body) return false;
        m_header = header;
        SetLength(0);
        Write(body->data(), static_cast<uint32_t>(body->size()));
        SeekToBegin();
        return true;
      },
      maxBytes, odd);
  // A failed load with neither flag set returns false without a message; the user is warned only
  // when a generation was damaged or could not be opened.
  if (!newest.loaded && (newest.anyDamaged || newest.anyUnopened)) {
    const std::u16string text = u"設定ファイルが破損しています。設定が失われました。\r\n" +
                                WideFromPath(m_path) + u"*\r\n" + m_damageText;
    CurrentPrompt().Message(text, UserPrompt::Kind::Warning);
  }
  return newest.loaded;
}

bool CTripleFile::Commit() {
  assert(m_opened && m_writeMode);
  // Cleared before anything can fail, so Close followed by the destructor commits once, and a
  // failed commit is not tried again.
  m_opened = false;
  const std::string frame = BuildTextGeneration(m_header, GetContents());
  // The limit given to Open covers the whole frame, not just the text: with a limit of 1000, a
  // frame of 1000 bytes is written and one of 1001 is refused.
  if (frame.size() > m_maxBytes) {
    // Written, the file would be refused as damaged at the next load and
    // what it holds lost: the generations on disk stay as they are.
    CurrentPrompt().Message(std::u16string(kSettingsTooLargeText) + u"\r\n" + WideFromPath(m_path) + u"*\r\n" +
                                m_damageText,
                            UserPrompt::Kind::Error);
    return false;
  }
  // The check handed over is the parser that LoadNewest uses, so writing and loading agree on what
  // a good generation is.
  return CommitGenerations(m_path, frame, [](const std::filesystem::path&) {},
                           [](std::string_view file) { return ParseTextGeneration(file).has_value(); });
}

void CTripleFile::Close() {
  if (m_opened && m_writeMode) {
    if (!Commit()) std::fprintf(stderr, "settings file not fully written: %s\n", m_path.string().c_str());
  }
  m_opened = false;
}

bool CTripleFile::ReadTextLine(std::u16string& line) {
  assert(!m_writeMode);
  // After a failed load m_opened is false, so the first call already reports the end.
  return m_opened && m_reader->ReadLine(line);
}

void CTripleFile::WriteText(std::u16string_view text) {
  assert(m_opened && m_writeMode);
  m_writer->Write(text);
}

bool ReadSettingsLine(CTripleFile& file, std::u16string& line) { return file.ReadTextLine(line); }

std::vector<std::u16string> ReadSettingsLinesEndedByCr(CTripleFile& file) {
  std::vector<std::u16string> lines;
  std::vector<std::u16string> pieces;
  std::u16string line;
  while (file.ReadTextLine(line)) {
    SplitLinesInto(pieces, line);
    for (std::u16string& piece : pieces) {
      // Removed before the empty test, so a piece holding nothing but this character is dropped
      // like a blank one.
      std::erase(piece, u'\x1A');
      if (!piece.empty()) lines.push_back(Utf8ToUtf16(Utf16ToUtf8(piece)));
    }
  }
  return lines;
}

void WriteSettingsString(CTripleFile& file, std::u16string_view text) { file.WriteText(text); }

}  // namespace taruvo
