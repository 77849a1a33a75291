// The searchers of the last string search, kept so that the mail text
// display can mark their occurrences, and stored in SSC.DAB between runs.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/archive/CObject.h"
#include "sort/searcher/CStringSearcher.h"

namespace taruvo {

inline constexpr char16_t kSearcherListDescription[] = u"直前に検索した文字列";
inline constexpr char kSearcherListFileName[] = "SSC.DAB";

class CStringSearcherList : public CObject {
  TARUVO_DECLARE_SERIAL(CStringSearcherList)

 public:
  // The list read from SSC.DAB in the data folder, or a new empty one (no
  // file, no sound generation; a damaged file has been reported with the
  // description).
  static std::unique_ptr<CStringSearcherList> Load(const std::filesystem::path& dataFolder);
  // Writes SSC.DAB; false when it could not be written (reported).
  [[nodiscard]] static bool Save(const std::filesystem::path& dataFolder, const CStringSearcherList& list);

  void DeleteAll() { m_searchers.clear(); }
  // Takes the searcher at the tail.
  void AddTail(std::unique_ptr<CStringSearcher> searcher) { m_searchers.push_back(std::move(searcher)); }
  const std::vector<std::unique_ptr<CStringSearcher>>& Searchers() const { return m_searchers; }
  size_t GetCount() const { return m_searchers.size(); }

  // A u32 0, then the list of CStringSearcher objects. Loading drops
  // elements that are null or whose pattern does not compile.
  void Serialize(CArchive& ar) override;

 private:
  std::vector<std::unique_ptr<CStringSearcher>> m_searchers;
};

// Registers the classes of this library that archives may create.
void RegisterSortClasses();

}  // namespace taruvo
