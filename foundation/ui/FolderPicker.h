// The folder picker of the option pages: a folder dialog that starts at the
// folder already typed and writes the chosen one back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace taruvo {

// Asks for a folder, starting at `initial`; nothing when cancelled. The
// result is at most 2048 characters long (longer paths count as cancelled).
std::optional<std::u16string> ShowFolderBrowser(QWidget* owner, std::u16string_view initial);

// Opens the picker at the folder typed in the dialog's line edit whose
// objectName is the control id, and on a choice writes it back; false when
// cancelled or when there is no such control.
bool BrowseFolderIntoEdit(QWidget& dialog, int controlId);

}  // namespace taruvo
