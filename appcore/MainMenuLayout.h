// The main frame's menu bar as one table: its menus and submenus, their
// items (the text with its "&" mnemonic and, after a tab, the accelerator
// shown beside it; the command id) and separators, in order. The table is
// the data file resources/menus/main-menu.txt; the Qt menu bar is built from
// it by one builder (BuildMainMenuBar) and its tests walk it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace taruvo {

struct MainMenuEntry {
  enum class Kind { menu, item, separator, end };
  Kind kind;
  std::u16string_view text;  // a menu's or an item's text
  std::uint32_t id = 0;      // an item's command
};

// The entries in order: each `menu` opens a menu (a submenu inside another)
// that the matching `end` closes.
std::span<const MainMenuEntry> MainMenuEntries();

}  // namespace taruvo
