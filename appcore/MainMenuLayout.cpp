// The menu bar's table, written from resources/menus/main-menu.txt at build
// time, so that the menus read as data and each entry is spelled once.
#include "appcore/MainMenuLayout.h"

#include "appcore/CommandIds.h"

namespace taruvo {

namespace {

using Kind = MainMenuEntry::Kind;

constexpr MainMenuEntry Menu(std::u16string_view text) { return {Kind::menu, text, 0}; }
constexpr MainMenuEntry Item(std::u16string_view text, std::uint32_t id) { return {Kind::item, text, id}; }
constexpr MainMenuEntry kSeparator{Kind::separator, {}, 0};
constexpr MainMenuEntry kEnd{Kind::end, {}, 0};

// The mailbox items take their texts ("%2d.name(&n)") from the frame when
// the menu opens; the texts here are what shows before that.
constexpr MainMenuEntry kMainMenu[] = {
#include "MainMenuTable.inc"
};

}  // namespace

std::span<const MainMenuEntry> MainMenuEntries() { return kMainMenu; }

}  // namespace taruvo
