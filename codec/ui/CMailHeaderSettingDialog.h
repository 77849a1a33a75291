// The dialog in which the user chooses which header lines the mail window
// shows above the mail text: none, all, or the fields named in a list.
#pragma once

#include <QDialog>

#include "codec/decode/HeaderViewSettings.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace taruvo {

class CMailHeaderSettingDialog : public QDialog {
  Q_OBJECT

 public:
  // Resource ids, kept as the objectName of the dialog and its controls.
  static constexpr int kDialogId = 155;
  static constexpr int kModeListId = 1202;    // index = HeaderDisplayMode
  static constexpr int kFieldNamesId = 1204;  // one name a line
  static constexpr int kFieldNamesNoteId = 1205;
  static constexpr int kOkId = 1;
  static constexpr int kCancelId = 2;
  static constexpr int kHelpId = 57670;

  // settings must outlive the dialog; it changes only when the user confirms
  // with OK (exec() then returns Accepted).
  explicit CMailHeaderSettingDialog(HeaderViewSettings& settings, QWidget* parent = nullptr);

  // OK: takes the chosen mode (kept when nothing is chosen) and rewrites the
  // name list from the edit, also when the list is not shown.
  void accept() override;

 signals:
  // The help button; the dialog itself shows no help.
  void helpRequested();

 private:
  // The name list and its note are shown and usable only for the listed-fields mode.
  void UpdateControls();

  HeaderViewSettings& m_settings;
  QComboBox* m_modes = nullptr;
  QPlainTextEdit* m_names = nullptr;
  QLabel* m_note = nullptr;
};

}  // namespace taruvo
