// What every installer dialog does as it opens: its caption is the setup
// title and its own caption, "$APP$" and "$EXE$" in its controls' texts are
// filled in, and it is centred on its owner (or the screen) and kept inside
// the screen's work area.
#pragma once

#include <QString>
#include <string_view>

class QAbstractButton;
class QDialog;
class QLabel;
class QLineEdit;
class QWidget;

namespace taruvo {

// Captions, placeholders and position; call once the controls exist.
void PrepareSetupDialog(QDialog& dialog, std::u16string_view title, std::u16string_view caption);

// Controls named by their id.
QLabel* AddSetupLabel(QWidget* parent, std::u16string_view text, int id = 0);
QAbstractButton* AddSetupButton(QWidget* parent, std::u16string_view text, int id);
QLineEdit* AddSetupField(QWidget* parent, int id, bool readOnly = false);

}  // namespace taruvo
