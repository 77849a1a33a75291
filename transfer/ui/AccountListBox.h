// The multi-line box of the alias and handles dialogs: a label over a box
// that holds a list one entry a line.
#pragma once

#include <QString>
#include <string>
#include <vector>

class QPlainTextEdit;
class QVBoxLayout;

namespace taruvo {

// Adds the label and the box (named `name`, filled with the list) to the
// layout, gives the box the focus, and returns it.
QPlainTextEdit* AddAccountListBox(QVBoxLayout* layout, const QString& label, const char* name,
                                  const std::vector<std::u16string>& list);

}  // namespace taruvo
