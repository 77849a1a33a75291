// The mail store's threads: parent extraction over the text log, the
// display and thread orders, the links around a removal, and selecting a
// thread or a subtree.
#include <algorithm>
#include <optional>

#include "foundation/CProgressionDisplay.h"
#include "foundation/containers/StableSort.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"
#include "store/room/CMailArticleData.h"
#include "store/room/ThreadExtraction.h"

namespace taruvo {

bool CMailArticleData::Load(const std::filesystem::path& keyPath, uint32_t labelId) {
  const bool loaded = CTArticleData::Load(keyPath, labelId);
  if (m_index.threadsToBuild && Threading()) {
    m_index.threadsToBuild = false;
    // Only the thread view is built: the record order read with the index
    // stays as it was saved.
    UpdateThreads(nullptr);
    BuildThreadOrder();
    SetChanged();
  }
  return loaded;
}

void CMailArticleData::ExtractThreads(CXXFile& log, bool incremental) {
  CProgressionDisplay progress(u"親子関係抽出中 " + RoomName(), 0, 1, true);
  int64_t processed = 0;
  LogThreadHeaderSource source(log);
  const bool changed = ExtractThreadParents(m_index.records, source, incremental, [&] {
    if (++processed % 50 == 0) progress.SetPos(processed);
  }, &m_threadMemory);
  if (changed) SetChanged();
}

void CMailArticleData::UpdateThreads(CXXFile* log) {
  if (!Threading()) return;
  if (log != nullptr) {
    ExtractThreads(*log, false);
    return;
  }
  CXXFile own(kTextBlockSize);
  if (!OpenTextForRead(own)) return;
  ExtractThreads(own, false);
  try {
    own.Close();
  } catch (const CFileException&) {
    // Only read; nothing of the room was written.
  }
}

void CMailArticleData::RebuildThreads() {
  for (MAILADDATA& record : m_index.records) record.flags |= MailFlag::kThreadWork;
  SetChanged();
  UpdateThreads(nullptr);
}

void CMailArticleData::ResortRecords() {
  CTArticleData::ResortRecords();
  const auto& records = m_index.records;
  StableSort(m_index.order, [&](uint32_t a, uint32_t b) { return CompareRecordOrder(records[a], records[b]); });
  if (Threading()) BuildThreadOrder();
}

void CMailArticleData::BuildThreadOrder() {
  CProgressionDisplay progress(u"ツリー構築中 " + RoomName(), -1, 1, true);
  ThreadView view;
  if (BuildThreadView(m_index.records, m_index.order, view)) SetChanged();
  m_index.parentIndex = std::move(view.parentIndex);
  m_index.threadOrder = std::move(view.threadOrder);
  m_index.threadDepth = std::move(view.threadDepth);
}

void CMailArticleData::PrepareThreadsForRemoval() {
  if (!Threading()) return;
  std::vector<MAILADDATA>& records = m_index.records;
  // Parents are found by id, so a parent index that is not current cannot
  // point at the wrong record.
  std::vector<bool> parentGoes(records.size(), false);
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].parentId == 0) continue;
    const MAILADDATA* parent = FindRecordById(records[i].parentId);
    parentGoes[i] = parent != nullptr && (parent->flags & MailFlag::kToBeRemoved) != 0;
  }
  for (size_t i = 0; i < records.size(); ++i) {
    MAILADDATA& record = records[i];
    if (parentGoes[i]) {
      record.parentId = 0;
      record.referenceDistance = kUnresolvedReference;
      record.flags |= MailFlag::kThreadWork;
    } else {
      record.flags &= ~MailFlag::kThreadWork;
    }
  }
  SetChanged();
}

namespace {

// The last position of the thread order holding the record with that id.
std::optional<size_t> ThreadPosition(const IndexContents& index, uint32_t id) {
  std::optional<size_t> found;
  for (size_t pos = 0; pos < index.threadOrder.size(); ++pos) {
    const uint32_t r = index.threadOrder[pos];
    if (r < index.records.size() && index.records[r].id == id) found = pos;
  }
  return found;
}

}  // namespace

void CMailArticleData::SelectSubtree(uint32_t id) {
  if (!Threading() || m_index.threadDepth.size() != m_index.threadOrder.size()) return;
  const std::optional<size_t> position = ThreadPosition(m_index, id);
  if (!position) return;
  for (const uint32_t r : m_index.threadOrder) m_index.records[r].flags &= ~MailFlag::kSelected;
  const PositionRange range = SubtreeRange(m_index.threadDepth, *position);
  for (size_t pos = range.first; pos < range.last; ++pos) {
    m_index.records[m_index.threadOrder[pos]].flags |= MailFlag::kSelected;
  }
}

void CMailArticleData::SelectThread(uint32_t id) {
  if (!Threading() || m_index.threadDepth.size() != m_index.threadOrder.size()) return;
  const std::optional<size_t> position = ThreadPosition(m_index, id);
  if (!position) return;
  for (const uint32_t r : m_index.threadOrder) m_index.records[r].flags &= ~MailFlag::kSelected;
  const PositionRange range = ThreadRange(m_index.threadDepth, *position);
  for (size_t pos = range.first; pos < range.last; ++pos) {
    m_index.records[m_index.threadOrder[pos]].flags |= MailFlag::kSelected;
  }
}

}  // namespace taruvo
