// What every installer dialog does as it opens: its caption is the setup
// title and its own caption, "$APP$" and "$EXE$" in its controls' texts are
// filled in, it is wide enough for its caption, its wrapping texts are
// broken where a reader expects, and it is centred on its owner (or the
// screen) and kept inside the screen's work area.
#pragma once

#include <QString>
#include <string_view>

class QAbstractButton;
class QBoxLayout;
class QDialog;
class QLabel;
class QLineEdit;
class QWidget;

namespace taruvo {

// Captions, placeholders and position; call once the controls exist. The
// dialog is made at least as wide as its title bar needs for its caption
// (TitleFittingWidth, ScreenFit.h).
void PrepareSetupDialog(QDialog& dialog, std::u16string_view title, std::u16string_view caption);

// Controls named by their id.
QLabel* AddSetupLabel(QWidget* parent, std::u16string_view text, int id = 0);
QAbstractButton* AddSetupButton(QWidget* parent, std::u16string_view text, int id);
QLineEdit* AddSetupField(QWidget* parent, int id, bool readOnly = false);

// The row of okText (the default button) and "ｷｬﾝｾﾙ" at the foot of the
// dialog, named by the ids of OK and Cancel and wired to accept and reject.
// Returns the first button.
QAbstractButton* AddOkCancelRow(QDialog& dialog, QBoxLayout& layout, std::u16string_view okText = u"OK");

}  // namespace taruvo
