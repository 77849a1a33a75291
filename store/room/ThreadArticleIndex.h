// The articles that references are looked up among, for the parent search
// of thread extraction: their Message-IDs, read from the headers only when
// a reference's key meets them, and the articles in key order, so that the
// references of many articles, sorted by their keys too, are matched with
// them in one pass that reads memory in order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/files/MAILADDATA.h"

namespace taruvo {

class ThreadHeaderSource;

// The Message-ID of each record, read once a run. The bytes of the ids
// read are kept in large blocks with a pointer per record index: a million
// small strings each on the heap cost more than the search itself, and
// blocks never move, unlike one growing buffer.
class ThreadMessageIds {
 public:
  ThreadMessageIds(const std::vector<MAILADDATA>& records, ThreadHeaderSource& source);

  // Empty when the header gives none.
  std::string_view Of(uint32_t index) {
    const char*& slot = m_slots[index];
    if (slot == nullptr) slot = Read(index);
    return Bytes(slot);
  }

  // Requests the slot of a record, then (once the slot is at hand) its
  // bytes, or the record itself when its id is still to be read.
  void PrefetchSlot(uint32_t index) const { __builtin_prefetch(&m_slots[index]); }
  void PrefetchBytes(uint32_t index) const {
    const char* slot = m_slots[index];
    __builtin_prefetch(slot != nullptr ? static_cast<const void*>(slot) : static_cast<const void*>(&m_records[index]));
  }

 private:
  static constexpr size_t kBlockBytes = size_t{4} << 20;
  // A kept id is its length (a size_t, unaligned) followed by its bytes;
  // a slot points at one, at kNone for none, or is null while not read.
  static constexpr char kNone[sizeof(size_t)] = {};

  static std::string_view Bytes(const char* kept);
  const char* Read(uint32_t index);
  const char* Keep(const std::string& id);

  const std::vector<MAILADDATA>& m_records;
  ThreadHeaderSource& m_source;
  std::vector<const char*> m_slots;
  std::vector<std::unique_ptr<char[]>> m_blocks;
  size_t m_capacity = 0;  // bytes of the last block
  size_t m_used = 0;      // bytes used of it
  std::string m_scratch;
};

// An article looked up: its key, date, index in the records and id.
struct ThreadLookupEntry {
  uint32_t key;
  uint32_t date;
  uint32_t index;
  uint32_t id;
};

// The articles at the indices given, ordered by key and, among equal keys,
// in ThreadLookupBefore order: the first entry of a key that has the wanted
// Message-ID and is dated within the limit is the parent.
class ThreadArticleIndex {
 public:
  ThreadArticleIndex(const std::vector<MAILADDATA>& records, const std::vector<uint32_t>& indices,
                     ThreadMessageIds& ids);

  const std::vector<ThreadLookupEntry>& Entries() const { return m_entries; }

  // The run of entries with the key, [first, end); first == end when none.
  // A table of where each value of the key's top bits starts (about one
  // value per entry, at most 16 bits) narrows the search to a few entries,
  // so a lookup reads the table and one or two lines of the entries.
  std::pair<size_t, size_t> RunOf(uint32_t key) const;
  // Requests the entries where the key's run would be.
  void Prefetch(uint32_t key) const {
    if (!m_entries.empty()) __builtin_prefetch(&m_entries[m_prefixStart[key >> m_prefixShift]]);
  }

  // The id of the parent among the entries [first, end) of one key, 0 for
  // none: the first whose date is not after dateLimit and whose Message-ID
  // is messageId.
  uint32_t Find(size_t first, size_t end, std::string_view messageId, uint32_t dateLimit);

  ThreadMessageIds& Ids() { return m_ids; }

 private:
  // Runs of at most this many entries are walked; longer ones (copies of
  // one mail, or forged ids whose CRCs collide) get an index.
  static constexpr size_t kShortWalk = 8;

  // The entries of one run with one Message-ID, by date ascending, and for
  // each prefix the smallest position in it (the one the walk in lookup
  // order would meet first).
  struct Bucket {
    std::vector<uint32_t> dates;
    std::vector<size_t> earliestPosition;
  };
  using Group = std::unordered_map<std::string, Bucket>;
  const Group& GroupAt(size_t first, size_t end);

  ThreadMessageIds& m_ids;
  std::vector<ThreadLookupEntry> m_entries;
  int m_prefixShift = 31;
  std::vector<uint32_t> m_prefixStart;  // the first entry of each value of key >> m_prefixShift, then the end
  std::unordered_map<size_t, Group> m_groups;  // by the position of their run
};

}  // namespace taruvo
