// The cache of the searchers' normalisation maps: one map per combination of
// the three fold switches, the two used last kept ready. A map handed out
// stays valid for as long as a searcher holds it, cached or not.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "sort/searcher/SearchFoldTables.h"

namespace taruvo {

// A map with its inverse: for each mapped value, the units that map to it.
struct SearchMapData {
  SearchMap map;
  // The units mapping to value v are units[first[v]] .. units[first[v + 1] - 1].
  std::vector<uint32_t> first;
  std::vector<char16_t> units;

  template <class Visit>
  void ForEachSource(char16_t value, Visit visit) const {
    for (uint32_t i = first[value]; i < first[value + 1u]; ++i) visit(units[i]);
  }
};

class CSSMap {
 public:
  static constexpr size_t kCachedMaps = 2;

  // The one cache of the program.
  static CSSMap& Instance();

  // The map of the combination: case folded first, then width, then
  // hiragana to katakana unless kana-sensitive.
  std::shared_ptr<const SearchMapData> GetMap(bool caseSensitive, bool widthSensitive, bool kanaSensitive);

  // The keys cached, most recent first (1 case-, 2 width-, 4 kana-sensitive).
  std::vector<uint32_t> CachedKeys() const;

 private:
  static std::shared_ptr<const SearchMapData> BuildMap(uint32_t key);

  mutable std::mutex m_mutex;
  std::vector<std::pair<uint32_t, std::shared_ptr<const SearchMapData>>> m_entries;
};

}  // namespace taruvo
