// The parent search in batches of records: each record's references are
// read once and kept nearest first; then round k looks up the k-th nearest
// reference of every record still without a parent. A round's references
// are sorted by key and met with the looked-up articles, also in key order,
// so that both sides are read in order; only the Message-IDs compared (one
// or two per reference) are reached out of order, and those are requested
// some way ahead so that their misses overlap.
#include "store/room/ThreadParentSearch.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>

#include "platform/files/HugePages.h"
#include "store/room/CMailArticleData.h"
#include "store/room/ThreadArticleIndex.h"
#include "store/room/ThreadExtraction.h"
#include "store/room/ThreadKeySort.h"

namespace taruvo {

namespace {

constexpr uint32_t kNoEntry = ~uint32_t{0};
// A batch is resolved once it holds this many records or this many bytes
// of references: small enough that its buffers stay in the cache and are
// reused, batch after batch, instead of faulting in fresh memory.
constexpr size_t kBatchRecords = size_t{1} << 14;
constexpr size_t kBatchBytes = size_t{4} << 20;
constexpr size_t kMaxRecordRefBytes = size_t{1} << 30;

class ParentSearchBatch {
 public:
  ParentSearchBatch(std::vector<MAILADDATA>& records, ThreadSearchMode mode, ThreadArticleIndex& lookup)
      : m_records(records), m_mode(mode), m_lookup(lookup) {}

  // Room for the records of a batch, of at most count records.
  void Reserve(size_t count) {
    count = std::min(count, kBatchRecords);
    m_searchers.reserve(count);
    AdviseHugePages(m_searchers.data(), count * sizeof(Searcher));
  }

  // Reads the references of the record at index, unless its parent data
  // says it is not searched. Whether the record changed already (it has no
  // references).
  bool Add(uint32_t index, ThreadHeaderSource& source);
  bool Full() const { return m_searchers.size() >= kBatchRecords || m_refsUsed >= kBatchBytes; }
  // Searches the records added and empties the batch; whether a record
  // changed.
  bool Resolve();

 private:
  // A record searched: where its next reference is kept, how many are left
  // to try, the latest date its parent may have, and what was found.
  struct Searcher {
    uint32_t index;
    uint32_t nextRef;
    uint32_t left;
    uint32_t dateLimit;
    uint32_t found = 0;
    uint16_t distance = 0;
    bool keepWhenNotFound = false;  // a parent is set and farther references are not tried
  };
  // One reference of a round: its key, its searcher's limit and index in
  // the batch, and where its bytes are kept.
  struct Probe {
    uint32_t key;
    uint32_t dateLimit;
    uint32_t searcher;
    uint32_t ref;
  };

  // A kept reference is its length (4 bytes) and its bytes. The buffer
  // holds a batch's references (more only for a record of huge headers),
  // is backed by huge pages and is never cleared first: fresh memory costs
  // a fault a page to touch, more than copying the references into it.
  void KeepRef(const std::string& ref);
  void GrowRefs(size_t needed);
  std::string_view RefAt(uint32_t offset) const {
    uint32_t length = 0;
    std::memcpy(&length, m_refs.get() + offset, sizeof length);
    return std::string_view(m_refs.get() + offset + sizeof length, length);
  }
  void Round(uint16_t distance);
  void Locate();
  void Match(uint16_t distance);
  bool Apply();

  std::vector<MAILADDATA>& m_records;
  const ThreadSearchMode m_mode;
  ThreadArticleIndex& m_lookup;
  std::vector<std::string> m_read;  // the references of the record being added
  std::unique_ptr<char[]> m_refs;
  size_t m_refsCapacity = 0;
  size_t m_refsUsed = 0;
  std::vector<Searcher> m_searchers;
  std::vector<uint32_t> m_active;  // searchers still without a parent, with references left
  std::vector<Probe> m_probes;
  KeySortScratch<Probe> m_scratch;
  std::vector<uint32_t> m_first;  // each probe's run of looked-up entries, kNoEntry for none
  std::vector<uint32_t> m_end;
};

void ParentSearchBatch::GrowRefs(size_t needed) {
  // One batch's worth at once: growing by copies would touch each byte
  // again and fault in pages twice.
  const size_t capacity = std::max({needed, 2 * m_refsCapacity, kBatchBytes + (size_t{1} << 20)});
  auto grown = std::make_unique_for_overwrite<char[]>(capacity);
  AdviseHugePages(grown.get(), capacity);
  if (m_refsUsed != 0) std::memcpy(grown.get(), m_refs.get(), m_refsUsed);
  m_refs = std::move(grown);
  m_refsCapacity = capacity;
}

void ParentSearchBatch::KeepRef(const std::string& ref) {
  const auto length = static_cast<uint32_t>(ref.size());
  const size_t size = sizeof length + ref.size();
  if (m_refsCapacity - m_refsUsed < size) GrowRefs(m_refsUsed + size);
  std::memcpy(m_refs.get() + m_refsUsed, &length, sizeof length);
  std::memcpy(m_refs.get() + m_refsUsed + sizeof length, ref.data(), ref.size());
  m_refsUsed += size;
}

bool ParentSearchBatch::Add(uint32_t index, ThreadHeaderSource& source) {
  MAILADDATA& record = m_records[index];
  if (record.referenceDistance == 0 || (record.referenceDistance == 1 && record.parentId == 0)) return false;
  if (!source.ReadReferences(record, m_read)) return false;
  if (m_read.empty()) {
    const bool changed = record.parentId != 0 || record.referenceDistance != 1;
    record.parentId = 0;
    record.referenceDistance = 1;
    return changed;
  }
  const size_t n = m_read.size();
  const size_t reachable = std::min(n, kMaxTriedReferences);
  // References farther than the present parent are not tried.
  const size_t tried = record.parentId != 0 ? std::min<size_t>(reachable, record.referenceDistance) : reachable;
  Searcher searcher{index, static_cast<uint32_t>(m_refsUsed), static_cast<uint32_t>(tried),
                    ThreadParentDateLimit(record.date)};
  searcher.keepWhenNotFound = record.parentId != 0 && record.referenceDistance < reachable;
  // Kept references are found by 32-bit offsets. A header is read up to a
  // few megabytes, so this only guards against a source that gives more.
  size_t bytes = 0;
  for (size_t distance = 1; distance <= tried; ++distance) {
    bytes += sizeof(uint32_t) + m_read[n - distance].size();
    if (bytes > kMaxRecordRefBytes) {
      searcher.left = static_cast<uint32_t>(distance - 1);
      break;
    }
  }
  if (searcher.left == 0) return false;
  for (size_t distance = 1; distance <= searcher.left; ++distance) KeepRef(m_read[n - distance]);
  m_searchers.push_back(searcher);
  return false;
}

bool ParentSearchBatch::Resolve() {
  m_active.resize(m_searchers.size());
  std::iota(m_active.begin(), m_active.end(), uint32_t{0});
  for (uint16_t distance = 1; !m_active.empty(); ++distance) Round(distance);
  const bool changed = Apply();
  m_searchers.clear();
  m_refsUsed = 0;
  return changed;
}

void ParentSearchBatch::Round(uint16_t distance) {
  m_probes.clear();
  for (const uint32_t s : m_active) {
    const Searcher& searcher = m_searchers[s];
    m_probes.push_back({Crc32OfStringA(RefAt(searcher.nextRef)), searcher.dateLimit, s, searcher.nextRef});
  }
  SortByKeyStable(m_probes, m_scratch);
  Locate();
  Match(distance);
  size_t kept = 0;
  for (const uint32_t s : m_active) {
    Searcher& searcher = m_searchers[s];
    if (searcher.found != 0 || --searcher.left == 0) continue;
    searcher.nextRef += static_cast<uint32_t>(sizeof(uint32_t) + RefAt(searcher.nextRef).size());
    m_active[kept++] = s;
  }
  m_active.resize(kept);
}

// Finds each probe's run of entries; the probes are in key order, so the
// entries are met in order too.
void ParentSearchBatch::Locate() {
  m_first.resize(m_probes.size());
  m_end.resize(m_probes.size());
  constexpr size_t kAhead = 8;
  for (size_t j = 0; j < std::min(kAhead, m_probes.size()); ++j) m_lookup.Prefetch(m_probes[j].key);
  for (size_t j = 0; j < m_probes.size(); ++j) {
    if (j + kAhead < m_probes.size()) m_lookup.Prefetch(m_probes[j + kAhead].key);
    if (j > 0 && m_probes[j].key == m_probes[j - 1].key) {
      m_first[j] = m_first[j - 1];
      m_end[j] = m_end[j - 1];
      continue;
    }
    const auto [first, end] = m_lookup.RunOf(m_probes[j].key);
    m_first[j] = first < end ? static_cast<uint32_t>(first) : kNoEntry;
    m_end[j] = static_cast<uint32_t>(end);
  }
}

void ParentSearchBatch::Match(uint16_t distance) {
  const std::vector<ThreadLookupEntry>& entries = m_lookup.Entries();
  ThreadMessageIds& ids = m_lookup.Ids();
  const size_t count = m_probes.size();
  // The Message-IDs compared lie anywhere: the slot of the candidate some
  // way ahead is requested, then (halfway there) its bytes.
  constexpr size_t kAhead = 8;
  const auto requestSlot = [&](size_t j) {
    __builtin_prefetch(m_refs.get() + m_probes[j].ref);
    if (m_first[j] != kNoEntry) ids.PrefetchSlot(entries[m_first[j]].index);
  };
  const auto requestBytes = [&](size_t j) {
    if (m_first[j] != kNoEntry) ids.PrefetchBytes(entries[m_first[j]].index);
  };
  for (size_t j = 0; j < std::min(count, 2 * kAhead); ++j) requestSlot(j);
  for (size_t j = 0; j < count; ++j) {
    if (j + 2 * kAhead < count) requestSlot(j + 2 * kAhead);
    if (j + kAhead < count) requestBytes(j + kAhead);
    if (m_first[j] == kNoEntry) continue;
    const Probe& probe = m_probes[j];
    const uint32_t found = m_lookup.Find(m_first[j], m_end[j], RefAt(probe.ref), probe.dateLimit);
    if (found == 0) continue;
    Searcher& searcher = m_searchers[probe.searcher];
    searcher.found = found;
    searcher.distance = distance;
  }
}

bool ParentSearchBatch::Apply() {
  bool changed = false;
  for (const Searcher& searcher : m_searchers) {
    MAILADDATA& record = m_records[searcher.index];
    if (m_mode == ThreadSearchMode::mark) {
      if (searcher.found == 0) continue;
      record.flags |= MailFlag::kThreadWork;
      changed = true;
    } else if (searcher.found != 0) {
      changed |= record.parentId != searcher.found || record.referenceDistance != searcher.distance;
      record.parentId = searcher.found;
      record.referenceDistance = searcher.distance;
    } else if (!searcher.keepWhenNotFound) {
      changed |= record.parentId != 0 || record.referenceDistance != kUnresolvedReference;
      record.parentId = 0;
      record.referenceDistance = kUnresolvedReference;
    }
  }
  return changed;
}

}  // namespace

bool SearchThreadParents(std::vector<MAILADDATA>& records, const std::vector<uint32_t>& searched,
                         ThreadSearchMode mode, ThreadArticleIndex& lookup, ThreadHeaderSource& source,
                         const std::function<void()>& onStep) {
  ParentSearchBatch batch(records, mode, lookup);
  batch.Reserve(searched.size());
  bool changed = false;
  for (const uint32_t index : searched) {
    changed |= batch.Add(index, source);
    if (onStep) onStep();
    if (batch.Full()) changed |= batch.Resolve();
  }
  changed |= batch.Resolve();
  return changed;
}

}  // namespace taruvo
