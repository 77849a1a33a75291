// The control center's context menus (menu 412): one popup per page and
// selection size, found by name; each item carries its command id as data
// and as objectName. Pages enable or gray the items before showing one.
#pragma once

#include <QMenu>
#include <cstdint>
#include <string>
#include <vector>

#include "appcore/CommandIds.h"

namespace taruvo {

// Builds menu 412 with its popups as children named after them.
QMenu* MakeControlCenterMenu(QWidget* parent);
// The popup whose name equals `name` exactly; null when there is none.
QMenu* FindPopupIn(const QMenu* menu, const QString& name);
// The item of a command in a popup, or null.
QAction* FindCommandItem(const QMenu* popup, uint32_t id);
// Enables the listed commands of the popup and grays every other item.
void EnableOnly(QMenu* popup, const std::vector<uint32_t>& enabled);

// One command the current page offers: the item's text without "&" (the
// character after it kept), its id, and the character after "&" (0 without).
struct CTCCCommandItem {
  std::u16string label;
  uint32_t id = 0;
  char16_t mnemonic = 0;
};
// The items of the popup that are neither separators nor disabled, in
// order; none for a null popup.
std::vector<CTCCCommandItem> BuildCommandItemsOf(const QMenu* popup);

}  // namespace taruvo
