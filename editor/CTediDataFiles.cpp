// The text's file forms: plain text drafts, line-flag files and autosave
// lines files. Every write replaces the old file through a synced sibling.
#include <cstring>

#include "editor/CTediData.h"
#include "editor/EditorFiles.h"
#include "foundation/text/TextConversion.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {

namespace {

// Converts the line list to bytes and back in three forms: UTF-16LE text behind a byte order mark,
// one flag byte per line, and a stream of length, units and flag records. Savers build the whole
// image in memory before handing it to ReplaceDraftFile, and change bits are cleared only after
// that succeeds. Flag files pair bytes with lines by index, so LoadLineFlags needs the matching
// text loaded first.
constexpr uint32_t kAutoBackupMark = 0xFFFFFFFF;
constexpr uint32_t kAutoBackupMaxUnits = 65535;

void PutU32Le(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutUnitsLe(std::string& out, std::u16string_view text) {
  for (char16_t unit : text) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  }
}

// Reads little-endian values from an image; any short read fails the reader.
class AutoBackupReader {
 public:
  explicit AutoBackupReader(std::string_view bytes) : m_bytes(bytes) {}
  bool AtEnd() const { return m_pos == m_bytes.size(); }
  bool U32(uint32_t& value) {
    // m_pos never passes the size, so this unsigned subtraction cannot wrap. A short read leaves
    // m_pos and value as they were.
    if (m_bytes.size() - m_pos < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t{static_cast<uint8_t>(m_bytes[m_pos + i])} << (8 * i);
    m_pos += 4;
    return true;
  }
  bool U8(uint8_t& value) {
    if (m_pos >= m_bytes.size()) return false;
    value = static_cast<uint8_t>(m_bytes[m_pos++]);
    return true;
  }
  bool Bytes(size_t count, std::string_view& out) {
    if (m_bytes.size() - m_pos < count) return false;
    out = m_bytes.substr(m_pos, count);
    m_pos += count;
    return true;
  }
  void Rewind() { m_pos = 0; }

 private:
  std::string_view m_bytes;
  size_t m_pos = 0;
};

}  // namespace

// An unreadable file leaves the current text alone. A text with too many lines is still loaded as
// far as SetText took it, and the failure reports the cut.
Outcome CTediData::LoadFile(const std::filesystem::path& path) {
  std::string bytes;
  switch (ReadFileLimited(path, kMaxFileBytes, bytes)) {
    case FileReadResult::Read:
      break;
    case FileReadResult::CannotOpen:
      return Failure{path, u"ファイルを開けません。"};
    case FileReadResult::TooLarge:
      return Failure{{}, std::u16string(kFileTooLargeMessage)};
  }
  const bool whole = SetText(DecodeTextBuffer(bytes));
  m_headerLines = -1;
  m_changeBits = 0;
  if (!whole) return Failure{{}, std::u16string(kTooManyLinesMessage)};
  return {};
}

// Each stored line gets its own CR LF, continued ones included, so the file does not tell a
// wrapped row from a paragraph end. The change bits stay as they are; SaveLineFlags clears them.
Outcome CTediData::SaveTextFile(const std::filesystem::path& path) const {
  std::string bytes = "\xFF\xFE";
  for (const auto& line : m_lines) {
    PutUnitsLe(bytes, line->Text());
    PutUnitsLe(bytes, u"\r\n");
  }
  // A file its load would refuse is not written: the one on disk stays, and
  // the text stays in the editor for the user to shorten.
  if (bytes.size() > kMaxFileBytes) return Failure{path, std::u16string(kFileTooLargeMessage)};
  if (!ReplaceDraftFile(path, bytes)) return Failure{path, u"ファイルを作成できません。"};
  return {};
}

Outcome CTediData::SaveLineFlags(const std::filesystem::path& path) {
  std::string bytes;
  bytes.reserve(m_lines.size());
  for (const auto& line : m_lines) bytes.push_back(static_cast<char>(line->Flag()));
  if (!ReplaceDraftFile(path, bytes)) return Failure{path, u"ファイルを作成できません。"};
  m_changeBits = 0;
  return {};
}

// A failed read is silent and keeps the flags. With 3 bytes and 5 lines, the last two lines keep
// theirs; surplus bytes are ignored.
void CTediData::LoadLineFlags(const std::filesystem::path& path) {
  std::string bytes;
  if (ReadFileLimited(path, kMaxFileBytes, bytes) != FileReadResult::Read) return;
  const size_t count = std::min(bytes.size(), m_lines.size());
  for (size_t i = 0; i < count; ++i) m_lines[i]->SetFlag(static_cast<uint8_t>(bytes[i]));
}

// A record takes 4 + 2n + 1 bytes: "ab" with flag 1 becomes 02 00 00 00 61 00 62 00 01.
std::string CTediData::AutoBackupImage() const {
  std::string bytes;
  PutU32Le(bytes, kAutoBackupMark);
  for (const auto& line : m_lines) {
    const std::u16string_view text = line->Text();
    PutU32Le(bytes, static_cast<uint32_t>(text.size()));
    PutUnitsLe(bytes, text);
    bytes.push_back(static_cast<char>(line->Flag()));
  }
  return bytes;
}

Outcome CTediData::SaveAutoBackup(const std::filesystem::path& path) {
  if ((m_changeBits & 1) == 0) return {};
  if (!ReplaceDraftFile(path, AutoBackupImage())) return Failure{path, u"ファイルを作成できません。"};
  // Only bit 0 is cleared, so other pending changes stay noted. After a failed write it is still
  // set and the next call tries again.
  m_changeBits &= ~1;
  return {};
}

// True only if the image ends exactly on a record boundary after at least one line. On false,
// lines read before the bad record stay in the text.
bool CTediData::ReadAutoBackupImage(std::string_view bytes) {
  RemoveAll();
  m_truncated = false;
  AutoBackupReader reader(bytes);
  uint32_t first = 0;
  // The mark exceeds kAutoBackupMaxUnits, so it cannot be a valid first length. Without it, the
  // same four bytes are that length, hence the rewind.
  const bool unicode = reader.U32(first) && first == kAutoBackupMark;
  if (!unicode) reader.Rewind();
  bool clean = false;
  std::u16string text;
  while (true) {
    if (reader.AtEnd()) {
      clean = LineCount() > 0;
      break;
    }
    uint32_t count = 0;
    std::string_view body;
    uint8_t flag = 0;
    if (!reader.U32(count) || count > kAutoBackupMaxUnits) break;
    if (!reader.Bytes(unicode ? 2 * size_t{count} : count, body) || !reader.U8(flag)) break;
    if (unicode) {
      text.resize(count);
      for (size_t i = 0; i < count; ++i) {
        text[i] = static_cast<char16_t>(static_cast<uint8_t>(body[2 * i]) | (static_cast<uint8_t>(body[2 * i + 1]) << 8));
      }
    } else {
      // In the unmarked form count is in bytes of code page 932, not in UTF-16 units.
      MBToWCBuf(932, body, text);
    }
    if (!AppendLine(text, flag)) {
      m_truncated = true;
      break;
    }
  }
  m_headerLines = -1;
  m_changeBits = 0;
  return clean;
}

// A line takes at most 5 + 2 * 65535 = 131,075 bytes. Unlike LoadFile, a failed read empties the
// text.
bool CTediData::LoadAutoBackup(const std::filesystem::path& path) {
  std::string bytes;
  // Lines of at most 65,535 units and 10,001 lines bound a sound file.
  constexpr uint64_t kLimit = (kMaxLines + 1) * (5 + 2 * uint64_t{kAutoBackupMaxUnits}) + 4;
  if (ReadFileLimited(path, kLimit, bytes) != FileReadResult::Read) {
    RemoveAll();
    return false;
  }
  return ReadAutoBackupImage(bytes);
}

}  // namespace taruvo
