// Fillers shared by several option pages: the scroll-unit combo box and the
// horizontal extent of a list of long texts.
#pragma once

class QComboBox;
class QListWidget;

namespace taruvo {

// Empties the box and adds the two scroll units, lines and percent of the
// page's lines, in that order (the stored index counts on it).
void FillScrollUnitCombo(QComboBox& combo);

// Lets the list scroll sideways just far enough for its widest item text plus
// three blanks (in the list's font); returns that width, 0 for an empty list.
int FitListHorizontalExtent(QListWidget& list);

}  // namespace taruvo
