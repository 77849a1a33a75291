// A history list shown in a drop-down box: the search, send and
// address-book dialogs fill their combo boxes from their histories.
#pragma once

class QComboBox;

namespace taruvo {

class CHistoryStringArray;

// Empties the box, adds every entry of the history in its order (most
// recent first) and selects the current entry; a current index outside the
// entries selects nothing.
void FillComboBox(const CHistoryStringArray& history, QComboBox& combo);

}  // namespace taruvo
