// The looked-up side of the parent search: Message-IDs read on demand and
// the articles sorted by key, a byte of the key a pass.
#include "store/room/ThreadArticleIndex.h"

#include <algorithm>
#include <cstring>

#include "platform/files/HugePages.h"
#include "store/room/ThreadExtraction.h"
#include "store/room/ThreadKeySort.h"

namespace taruvo {

ThreadMessageIds::ThreadMessageIds(const std::vector<MAILADDATA>& records, ThreadHeaderSource& source)
    : m_records(records), m_source(source) {
  // Written all over in a large room: huge pages spare a fault and a
  // translation miss on most of those writes.
  m_slots.reserve(records.size());
  // The order matters: reserve obtains the memory without writing it, the advice is given while it
  // is untouched, and resize then writes it.
  AdviseHugePages(m_slots.data(), records.size() * sizeof(const char*));
  // Sets every slot to null, which means "not read yet".
  m_slots.resize(records.size());
}

std::string_view ThreadMessageIds::Bytes(const char* kept) {
  size_t length = 0;
  // Copied out because the length may be unaligned. For kNone it reads as 0, which gives the empty
  // view.
  std::memcpy(&length, kept, sizeof length);
  return std::string_view(kept + sizeof length, length);
}

const char* ThreadMessageIds::Read(uint32_t index) {
  // A failed read and an empty id both end as kNone, which is not null, so Of does not read that
  // header again.
  if (m_source.ReadMessageId(m_records[index], m_scratch) && !m_scratch.empty()) return Keep(m_scratch);
  return kNone;
}

const char* ThreadMessageIds::Keep(const std::string& id) {
  const size_t size = sizeof(size_t) + id.size();
  // Capacity and use both start at 0, so the first id opens a block. An id larger than kBlockBytes
  // gets a block of just its size, and what was left of the previous block stays unused.
  if (m_capacity - m_used < size) {
    m_capacity = std::max(kBlockBytes, size);
    // Only the owning pointers move when m_blocks grows; the bytes stay in place, so the slots
    // remain valid.
    m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_capacity));
    AdviseHugePages(m_blocks.back().get(), m_capacity);
    m_used = 0;
  }
  char* at = m_blocks.back().get() + m_used;
  const size_t length = id.size();
  std::memcpy(at, &length, sizeof length);
  std::memcpy(at + sizeof length, id.data(), length);
  m_used += size;
  return at;
}

ThreadArticleIndex::ThreadArticleIndex(const std::vector<MAILADDATA>& records, const std::vector<uint32_t>& indices,
                                       ThreadMessageIds& ids)
    : m_ids(ids) {
  m_entries.reserve(indices.size());
  AdviseHugePages(m_entries.data(), indices.size() * sizeof(ThreadLookupEntry));
  // Key, date and id are copied so that most of a lookup is done without going back to the
  // records.
  for (const uint32_t i : indices) m_entries.push_back({records[i].key, records[i].date, i, records[i].id});
  KeySortScratch<ThreadLookupEntry> scratch;
  SortByKeyStable(m_entries, scratch);
  // At least one bit is used, as shifting a 32-bit key by 32 would be undefined. For 1000 entries
  // this gives 10 bits, a shift of 22 and a table of 1025 places.
  int bits = 1;
  while (bits < 16 && (size_t{1} << bits) < m_entries.size()) ++bits;
  m_prefixShift = 32 - bits;
  m_prefixStart.assign((size_t{1} << bits) + 1, 0);
  // Each count goes one place up, so the running sum below turns it into a start. Three entries
  // with prefixes 0, 0 and 1 give 0 2 1 0 0, then 0 2 3 3 3: prefix 1 covers the entries from 2 up
  // to 3.
  for (const ThreadLookupEntry& entry : m_entries) ++m_prefixStart[(entry.key >> m_prefixShift) + 1];
  for (size_t b = 1; b < m_prefixStart.size(); ++b) m_prefixStart[b] += m_prefixStart[b - 1];
  // Equal keys (copies of one mail, CRC collisions) are few: put each run
  // in lookup order. The sort is stable, so records equal in every key of
  // that order keep ascending index order.
  for (size_t first = 0; first < m_entries.size();) {
    size_t end = first + 1;
    while (end < m_entries.size() && m_entries[end].key == m_entries[first].key) ++end;
    if (end - first > 1) {
      std::stable_sort(m_entries.begin() + static_cast<ptrdiff_t>(first), m_entries.begin() + static_cast<ptrdiff_t>(end),
                       [&](const ThreadLookupEntry& a, const ThreadLookupEntry& b) {
                         // Compares the records, since the order also needs timestamp2 and number,
                         // which the entries do not hold.
                         return ThreadLookupBefore(records[a.index], records[b.index]);
                       });
    }
    first = end;
  }
}

std::pair<size_t, size_t> ThreadArticleIndex::RunOf(uint32_t key) const {
  const auto begin = m_entries.begin() + m_prefixStart[key >> m_prefixShift];
  const auto end = m_entries.begin() + m_prefixStart[(key >> m_prefixShift) + 1];
  const auto byKey = [](const ThreadLookupEntry& e, uint32_t k) { return e.key < k; };
  // For a key that is absent both searches stop at the same place, which gives the empty run. With
  // no entries the table is all zeros and the result is 0, 0.
  const auto first = std::lower_bound(begin, end, key, byKey);
  // A run is rarely longer than one entry; a long one (a collision storm)
  // costs its logarithm.
  const auto last = std::upper_bound(first, end, key, [](uint32_t k, const ThreadLookupEntry& e) { return k < e.key; });
  return {static_cast<size_t>(first - m_entries.begin()), static_cast<size_t>(last - m_entries.begin())};
}

uint32_t ThreadArticleIndex::Find(size_t first, size_t end, std::string_view messageId, uint32_t dateLimit) {
  if (end - first <= kShortWalk) {
    for (size_t pos = first; pos < end; ++pos) {
      const ThreadLookupEntry& candidate = m_entries[pos];
      // The date is tested first because it is at hand, while the Message-ID may have to be read
      // from the log.
      if (candidate.date > dateLimit) continue;
      if (m_ids.Of(candidate.index) == messageId) return candidate.id;
    }
    return 0;
  }
  const Group& group = GroupAt(first, end);
  const auto found = group.find(std::string(messageId));
  if (found == group.end()) return 0;
  const std::vector<uint32_t>& dates = found->second.dates;
  // The number of entries with this id dated up to and including the limit; they are the first
  // ones in the date order.
  const size_t within = static_cast<size_t>(std::upper_bound(dates.begin(), dates.end(), dateLimit) - dates.begin());
  if (within == 0) return 0;
  // Gives what the walk would have found. With positions 5, 6 and 7 dated 30, 10 and 20, the dates
  // are 10 20 30 and the earliest positions 6 6 5; a limit of 25 takes in two dates, so position 6
  // is the answer.
  return m_entries[found->second.earliestPosition[within - 1]].id;
}

const ThreadArticleIndex::Group& ThreadArticleIndex::GroupAt(size_t first, size_t end) {
  // The start of a run identifies it, as m_entries does not change after construction. Adding
  // further groups does not move this one, so the reference returned stays valid.
  auto [it, inserted] = m_groups.try_emplace(first);
  if (!inserted) return it->second;
  std::unordered_map<std::string, std::vector<std::pair<uint32_t, size_t>>> entries;
  for (size_t pos = first; pos < end; ++pos) {
    const std::string_view id = m_ids.Of(m_entries[pos].index);
    // Entries without a Message-ID are left out of the group.
    if (!id.empty()) entries[std::string(id)].emplace_back(m_entries[pos].date, pos);
  }
  for (auto& [id, list] : entries) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Bucket& bucket = it->second[id];
    bucket.dates.reserve(list.size());
    bucket.earliestPosition.reserve(list.size());
    size_t best = list.front().second;
    // Keeps the smallest position met so far, so each place answers for all dates up to its own.
    for (const auto& [date, pos] : list) {
      best = std::min(best, pos);
      bucket.dates.push_back(date);
      bucket.earliestPosition.push_back(best);
    }
  }
  return it->second;
}

}  // namespace taruvo
