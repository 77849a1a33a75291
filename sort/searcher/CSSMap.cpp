/*
 * Hands out the tables that fold text units for searching, building one on demand and keeping
 * recent ones. GetMap turns the three switches into a key and looks it up in a short list ordered
 * by last use; on a miss BuildMap makes the table and its inverse. The tables are shared and
 * constant, so searchers read them without the lock that guards the list.
 */
#include "sort/searcher/CSSMap.h"

namespace taruvo {

namespace {

constexpr uint32_t kCaseSensitiveKey = 1, kWidthSensitiveKey = 2, kKanaSensitiveKey = 4;

}  // namespace

CSSMap& CSSMap::Instance() {
  static CSSMap cache;
  return cache;
}

std::shared_ptr<const SearchMapData> CSSMap::GetMap(bool caseSensitive, bool widthSensitive, bool kanaSensitive) {
  // A set bit means that difference is kept, not folded: case- and kana-sensitive but not
  // width-sensitive gives 1 | 4 = 5.
  const uint32_t key = (caseSensitive ? kCaseSensitiveKey : 0) | (widthSensitive ? kWidthSensitiveKey : 0) |
                       (kanaSensitive ? kKanaSensitiveKey : 0);
  // Held while a map is built as well, so two callers wanting the same new key do not build it
  // twice.
  std::lock_guard lock(m_mutex);
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].first != key) continue;
    // Copied out first, because the erase destroys the element; moving it to the front keeps the
    // last place for the map unused longest.
    auto entry = m_entries[i];
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
    m_entries.insert(m_entries.begin(), entry);
    return entry.second;
  }
  // A map that leaves the cache lives on in the searchers that share it.
  if (m_entries.size() >= kCachedMaps) m_entries.pop_back();
  std::shared_ptr<const SearchMapData> map = BuildMap(key);
  m_entries.insert(m_entries.begin(), {key, map});
  return map;
}

std::vector<uint32_t> CSSMap::CachedKeys() const {
  std::lock_guard lock(m_mutex);
  std::vector<uint32_t> keys;
  for (const auto& entry : m_entries) keys.push_back(entry.first);
  return keys;
}

std::shared_ptr<const SearchMapData> CSSMap::BuildMap(uint32_t key) {
  auto data = std::make_shared<SearchMapData>();
  SearchMap& map = data->map;
  const SearchMap& width = WidthFoldTable();
  const SearchMap& lower = CaseFoldTable();
  const bool foldCase = (key & kCaseSensitiveKey) == 0;
  const bool foldWidth = (key & kWidthSensitiveKey) == 0;
  for (uint32_t u = 0; u < map.size(); ++u) {
    char16_t c = static_cast<char16_t>(u);
    if (foldCase) c = lower[c];
    if (foldWidth) c = width[c];
    map[u] = c;
  }
  if ((key & kKanaSensitiveKey) == 0) {
    // Overwrites what the case and width folds gave for these units: 0x3042 becomes 0x30A2. The
    // two iteration marks lie at other distances from the loop's range and are set singly.
    for (char16_t u = 0x3041; u <= 0x3096; ++u) map[u] = static_cast<char16_t>(u + 0x60);
    map[0x309D] = 0x30FD;
    map[0x309E] = 0x30FE;
  }
  // The inverse, by counting sort of the units on their mapped values.
  data->first.assign(map.size() + 1, 0);
  // Counting one place higher makes the running sum below yield start positions: if three units
  // map to v, first[v + 1] - first[v] ends up as 3.
  for (const char16_t value : map) ++data->first[value + 1u];
  for (size_t v = 1; v < data->first.size(); ++v) data->first[v] += data->first[v - 1];
  data->units.resize(map.size());
  // A working copy of the starts that moves on as units are placed, while first stays intact. The
  // last element is the total, not a start, and is left out.
  std::vector<uint32_t> fill(data->first.begin(), data->first.end() - 1);
  for (uint32_t u = 0; u < map.size(); ++u) data->units[fill[map[u]]++] = static_cast<char16_t>(u);
  return data;
}

}  // namespace taruvo
