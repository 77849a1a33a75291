// The walk over a text log that recovers its records.
#include "store/files/TextLogRebuild.h"

#include <algorithm>
#include <string>

#include "foundation/files/CXXFile.h"
#include "store/files/StatusLine.h"
#include "store/files/TextLogHead.h"

namespace taruvo {
namespace {

std::string_view WithoutLineEnd(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

class Rebuilder {
 public:
  Rebuilder(CXXFile& file, size_t statusLineLength, const TextLogRebuildHooks& hooks)
      : m_file(file), m_lineLength(statusLineLength), m_hooks(hooks), m_end(file.GetLength()) {}

  std::vector<MAILADDATA> Run(uint64_t bodyStart) {
    m_file.Seek(static_cast<int64_t>(bodyStart), SeekOrigin::Begin);
    std::string line;
    bool atLineStart = true;
    for (;;) {
      uint64_t lineStart = m_file.GetPosition();
      if (m_sealedEnd) {
        // Jump over the pending article: its status line said how long it is.
        if (*m_sealedEnd >= m_end) break;
        lineStart = *m_sealedEnd;
        m_file.Seek(static_cast<int64_t>(lineStart), SeekOrigin::Begin);
        atLineStart = true;
      }
      if (!m_file.ReadLineWithEnd(line)) break;
      const bool lineBegins = atLineStart;
      atLineStart = line.ends_with('\n');
      if (lineBegins && StartsWithStatusMark(line)) {
        TakeStatusLine(lineStart, line);
      } else if (m_sealedEnd) {
        // No status line where the sealed article ends: damage. The article
        // keeps its sealed length; what follows is scanned for the next line.
        Finish(*m_sealedEnd);
        m_pending.reset();
        m_sealedEnd.reset();
      }
    }
    if (m_pending) Finish(m_sealedEnd ? std::min(*m_sealedEnd, m_end) : m_end);
    return TakeOnePerId();
  }

 private:
  void TakeStatusLine(uint64_t lineStart, std::string_view line) {
    if (m_pending) Finish(m_sealedEnd ? *m_sealedEnd : lineStart);
    m_pending.reset();
    m_sealedEnd.reset();
    const std::string_view content = WithoutLineEnd(line);
    MAILADDATA work;
    if (!m_hooks.decode(work, content)) return;  // the bytes up to the next good line belong to no record
    work.textOffset = lineStart + line.size();
    if (m_lineLength >= kMailStatusLineLength) {
      uint64_t length = 0;
      const StatusSeal seal = ReadStatusSeal(content, length);
      if (seal == StatusSeal::Broken) return;
      // A length beyond the file (a log cut short) ends the article there;
      // checked before adding, so no length can wrap the position around.
      if (seal == StatusSeal::Sealed) m_sealedEnd = work.textOffset + std::min(length, m_end - work.textOffset);
    }
    m_pending = work;
  }

  void Finish(uint64_t articleEnd) {
    MAILADDATA record = *m_pending;
    if (articleEnd <= record.textOffset) return;
    record.length = static_cast<uint32_t>(articleEnd - record.textOffset);
    if ((record.flags & MailFlag::kRemoved) != 0) return;
    if (m_hooks.accept && !m_hooks.accept(record)) return;
    m_records.push_back(record);
    if (m_hooks.onRecord) m_hooks.onRecord();
  }

  std::vector<MAILADDATA> TakeOnePerId() {
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const MAILADDATA& a, const MAILADDATA& b) { return a.id < b.id; });
    std::vector<MAILADDATA> kept;
    kept.reserve(m_records.size());
    for (const MAILADDATA& record : m_records) {
      // The later line in the file replaces an earlier one of the same id.
      if (!kept.empty() && kept.back().id == record.id) {
        kept.back() = record;
      } else {
        kept.push_back(record);
      }
    }
    return kept;
  }

  CXXFile& m_file;
  const size_t m_lineLength;
  const TextLogRebuildHooks& m_hooks;
  const uint64_t m_end;
  std::optional<MAILADDATA> m_pending;
  // Where the pending article ends, when its status line was sealed.
  std::optional<uint64_t> m_sealedEnd;
  std::vector<MAILADDATA> m_records;
};

}  // namespace

std::optional<std::vector<MAILADDATA>> RebuildRecordsFromText(CXXFile& file, size_t statusLineLength,
                                                              const TextLogRebuildHooks& hooks) {
  const TextLogHead head = ReadTextLogHead(file);
  if (head.marker != TextLogHead::Marker::A) return std::nullopt;
  Rebuilder rebuilder(file, statusLineLength, hooks);
  return rebuilder.Run(head.bodyStart);
}

}  // namespace taruvo
