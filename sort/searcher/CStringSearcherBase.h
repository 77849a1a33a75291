// A search string compiled once and matched against many texts: literal,
// with case, width, blanks and kana each folded or not, and a voiced kana
// matching both its precomposed form and its base followed by a sound mark.
// Matching only reads the searcher, so many threads may match at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/archive/CObject.h"
#include "sort/searcher/SearchFoldTables.h"

namespace taruvo {

// One compiled unit of the pattern, in mapped values: {base, 0, 0} for a
// plain unit; {voiced kana, its unvoiced base, U+309B} for a voiced one and
// the same with U+309C for a semi-voiced one.
struct SearchCell {
  char16_t base = 0;
  char16_t alternative = 0;
  char16_t mark = 0;
};

// Where the matching of a text may begin: the units whose mapped value can
// match the first cell. Shared by a searcher and its copies.
struct SearchPrefilter;
struct SearchMapData;

class CStringSearcherBase : public CObject {
 public:
  static constexpr int kMaxCells = 80;

  CStringSearcherBase();
  ~CStringSearcherBase() override;
  CStringSearcherBase(const CStringSearcherBase& other);
  CStringSearcherBase& operator=(const CStringSearcherBase& other);

  // Compiles the pattern (up to its end or a NUL). False for a pattern that
  // gives no cell (empty, or blanks only while blanks are ignored) or that
  // needs more than 80 cells; the searcher then finds nothing.
  virtual bool Compile(std::u16string_view pattern, bool caseSensitive, bool widthSensitive, bool ignoreBlanks,
                       bool kanaSensitive);
  // Whether the pattern occurs in the text (up to its end or a NUL).
  virtual bool Search(std::u16string_view text) const;
  // The first occurrence, in UTF-16 units from the text's start; the length
  // covers blanks skipped inside it and both units of a base kana and its
  // sound mark.
  virtual bool Find(std::u16string_view text, int& position, int& length) const;
  virtual std::u16string GetPattern() const { return m_pattern; }

  int GetCellCount() const { return m_count; }
  const SearchCell& GetCell(int index) const { return m_cells[static_cast<size_t>(index)]; }
  bool IsCaseSensitive() const { return m_caseSensitive; }
  bool IsWidthSensitive() const { return m_widthSensitive; }
  bool IgnoresBlanks() const { return m_ignoreBlanks; }
  bool IsKanaSensitive() const { return m_kanaSensitive; }

 private:
  template <class Text>
  friend struct SearchMatcher;

  void BuildPrefilter();
  // Adds the cell of a mapped unit, or joins a sound mark to the cell before;
  // false when 80 cells exist already.
  bool AddCell(char16_t mapped);

  std::array<SearchCell, kMaxCells> m_cells{};
  int m_count = 0;
  std::u16string m_pattern;
  bool m_caseSensitive = false;
  bool m_widthSensitive = false;
  bool m_ignoreBlanks = false;
  bool m_kanaSensitive = false;
  std::shared_ptr<const SearchMapData> m_map;
  std::shared_ptr<const SearchPrefilter> m_prefilter;
};

}  // namespace taruvo
