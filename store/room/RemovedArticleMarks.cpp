// The removed flag in the status lines of articles that left the index:
// their bytes stay in the log until a compaction, and without the flag a
// rebuild from the text, or the check of an index brought in from another
// installation, would take them for articles the index lost.
#include <algorithm>
#include <string>
#include <system_error>
#include <unordered_set>

#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/DiskFile.h"
#include "platform/files/FileErrors.h"
#include "store/files/KillPoints.h"
#include "store/files/StatusLine.h"
#include "store/room/CTArticleData.h"

namespace taruvo {

void CTArticleData::MarkRemovedArticlesInLog() {
  if (m_leftIndex.empty()) return;
  std::vector<MAILADDATA> left = std::move(m_leftIndex);
  m_leftIndex.clear();
  // A record that came back (an import rolled back) keeps its line.
  std::unordered_set<uint64_t> listed;
  listed.reserve(m_index.records.size());
  for (const MAILADDATA& record : m_index.records) listed.insert(record.textOffset);
  std::erase_if(left, [&](const MAILADDATA& record) { return listed.contains(record.textOffset); });
  if (left.empty()) return;
  std::sort(left.begin(), left.end(),
            [](const MAILADDATA& a, const MAILADDATA& b) { return a.textOffset < b.textOffset; });
  // A log another open holds (a reader of this session) gets its flags at
  // a later save; a missing one stays missing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(GetTextFilePath(), ec)) return;
  CXXFile file(kTextBlockSize, OpenDiskFileWithoutAsking);
  if (!file.Open(GetTextFilePath(), CFileMode::modeReadWrite | CFileMode::shareDenyWrite | CFileMode::typeBinary,
                 true)) {
    m_leftIndex = std::move(left);
    return;
  }
  const uint64_t lineLength = GetStatusLineLength();
  std::string line(lineLength, '\0');
  try {
    for (MAILADDATA& record : left) {
      if (record.textOffset < lineLength + 2) continue;
      const int64_t at = static_cast<int64_t>(record.textOffset - lineLength - 2);
      file.Seek(at, SeekOrigin::Begin);
      if (file.Read(line.data(), static_cast<uint32_t>(lineLength)) != lineLength) continue;
      // Only the record's own line, not yet flagged: anything else means
      // the log changed under the list (it is left as it is).
      MAILADDATA onDisk;
      if (!DecodeStatusLine(onDisk, line) || onDisk.id != record.id || (onDisk.flags & MailFlag::kRemoved) != 0) {
        continue;
      }
      record.flags |= MailFlag::kRemoved;
      EncodeStatusLine(line.data(), record);
      file.Seek(at, SeekOrigin::Begin);
      file.Write(line.data(), static_cast<uint32_t>(lineLength));
      StoreKillPoint("removed-mark-written");
    }
    file.Close();
  } catch (const CFileException&) {
    // Unflagged lines only cost a rebuild its knowledge of the removals.
  }
}

}  // namespace taruvo
