// The toolbar dialog's shown list as command ids, without widgets: a
// catalogue button by its id, a gap as 0, a bar break as its id; at most
// 128 entries. What the available list holds follows from it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "appcore/settings/CToolBarCustomizeData.h"

namespace taruvo {

inline constexpr std::u16string_view kTooManyButtonsMessage = u"ボタンの数が多すぎます。";

class ToolBarEditList {
 public:
  // The id of the line that ends the shown list.
  static constexpr std::uint32_t kEndId = 1;

  explicit ToolBarEditList(const CToolBarCustomizeData& layout);

  const std::vector<std::uint32_t>& Shown() const { return m_shown; }
  // The catalogue buttons not shown, in catalogue order.
  std::vector<std::uint32_t> Available() const;
  // Inserts id before the entry at index (at the end for an index past the
  // last); false, nothing changed, when 128 entries are shown.
  [[nodiscard]] bool Insert(std::uint32_t id, std::size_t index);
  // Removes the entry at index; its id, or nothing for no entry.
  std::uint32_t Remove(std::size_t index);
  // Swaps the entry at index with the one above (up) or below; false when
  // there is none.
  bool Move(std::size_t index, bool up);
  // The entries as the layout keeps them (catalogue indexes, -1, -2).
  std::vector<int> Entries() const;

  // What the dialog says of a line.
  static std::u16string_view Description(std::uint32_t id);

 private:
  std::vector<std::uint32_t> m_shown;
};

}  // namespace taruvo
