// Opens the string search where a window offers it (the mailbox tree, a
// mail window's text view and article list): the search dialog over the
// application's mailboxes, settings, searcher list and last search.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class QWidget;

namespace taruvo {

class AppContext;
class CTaruvoApp;

// Runs the dialog modally over parent; the search runs inside its OK.
// roomIds: the mailboxes handed over, in order (ids no longer registered
// are left out); text: the selected text, searched as one literal string.
void OpenStringSearch(CTaruvoApp& app, AppContext& context, const std::vector<uint32_t>& roomIds,
                      std::u16string_view text, bool articlesSelectable, bool selectedOnly, QWidget* parent);

}  // namespace taruvo
