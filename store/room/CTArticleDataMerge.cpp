// Taking a block of records into a store (import, collation of imported
// articles) without ever letting two records share an id.
#include <algorithm>
#include <limits>
#include <vector>

#include "foundation/containers/StableSort.h"
#include "store/room/CTArticleData.h"

namespace taruvo {

namespace {

bool ById(const MAILADDATA& a, const MAILADDATA& b) { return a.id < b.id; }

// Hands out ids that no record uses: above the highest in use while there
// is room, else the lowest free ones.
class FreeIds {
 public:
  FreeIds(const std::vector<MAILADDATA>& stored, const std::vector<MAILADDATA>& block) {
    for (const MAILADDATA& r : stored) m_highest = std::max(m_highest, r.id);
    for (const MAILADDATA& r : block) m_highest = std::max(m_highest, r.id);
    m_stored = &stored;
    m_block = &block;
  }

  uint32_t Next() {
    if (m_highest < std::numeric_limits<uint32_t>::max()) return ++m_highest;
    if (m_used.empty()) {
      for (const MAILADDATA& r : *m_stored) m_used.push_back(r.id);
      for (const MAILADDATA& r : *m_block) m_used.push_back(r.id);
      std::sort(m_used.begin(), m_used.end());
    }
    while (std::binary_search(m_used.begin(), m_used.end(), m_lowest)) ++m_lowest;
    m_used.insert(std::upper_bound(m_used.begin(), m_used.end(), m_lowest), m_lowest);
    return m_lowest;
  }

 private:
  const std::vector<MAILADDATA>* m_stored = nullptr;
  const std::vector<MAILADDATA>* m_block = nullptr;
  uint32_t m_highest = 0;
  uint32_t m_lowest = 1;
  std::vector<uint32_t> m_used;
};

}  // namespace

size_t CTArticleData::MergeRecords(std::vector<MAILADDATA> block, bool sort) {
  if (block.empty()) return 0;
  if (sort || !std::is_sorted(block.begin(), block.end(), ById)) {
    StableSort(block, [](const MAILADDATA& a, const MAILADDATA& b) { return a.id <=> b.id; });
  }
  std::vector<MAILADDATA>& records = m_index.records;

  // Ids already taken (by a stored record, or by the block record before
  // it) and the id 0 are renumbered; the record keeps everything else and
  // its status line is rewritten with the new id at the unload.
  std::vector<size_t> clashing;
  for (size_t i = 0; i < block.size(); ++i) {
    const uint32_t id = block[i].id;
    const bool taken = id == 0 || (i > 0 && block[i - 1].id == id) ||
                       std::binary_search(records.begin(), records.end(), block[i], ById);
    if (taken) clashing.push_back(i);
  }
  if (!clashing.empty()) {
    FreeIds ids(records, block);
    for (const size_t i : clashing) {
      block[i].id = ids.Next();
      block[i].flags |= MailFlag::kChanged;
    }
    std::sort(block.begin(), block.end(), ById);
  }

  if (records.empty()) {
    // A room filled whole (an import) takes the block as it is: a copy of
    // a million records is tens of megabytes of fresh memory.
    records = std::move(block);
  } else {
    const auto middle = static_cast<std::ptrdiff_t>(records.size());
    records.insert(records.end(), block.begin(), block.end());
    std::inplace_merge(records.begin(), records.begin() + middle, records.end(), ById);
  }

  m_sessionHadRecords = true;
  SetChanged();
  ResortRecords();
  RecountMarks();
  return clashing.size();
}

}  // namespace taruvo
