// The charset choice: radio buttons for the usual Japanese and Unicode
// charsets, a list of every other charset, a live preview of the text in the
// current choice and, when a file is to be rewritten, its output encoding.
#pragma once

#include <QDialog>
#include <string>
#include <string_view>

#include "codec/textfile/CharsetSelection.h"
#include "foundation/files/BomText.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace taruvo {

class CEncodeComboBox;

class CCharsetSelectDialog : public QDialog {
  Q_OBJECT

 public:
  // Resource ids, kept as the objectName of the dialog and its controls.
  static constexpr int kDialogId = 166;
  static constexpr int kRadioIds[CharsetSelection::kRadioCount] = {1269, 804, 806, 807, 808, 809, 1561, 1562};
  static constexpr int kPreviewId = 1270;
  static constexpr int kCharsetListId = 1347;
  static constexpr int kEncodingComboId = 1348;
  static constexpr int kEncodingLabelId = 1349;
  static constexpr int kHelpId = 57670;

  // askEncoding: the output-encoding controls are shown.
  explicit CCharsetSelectDialog(bool askEncoding, QWidget* parent = nullptr);

  // Before the dialog is shown: the preset code page (-1 undetermined) and
  // the text to preview (only its first kCharsetSampleBytes are kept).
  void SetCodePage(int codePage) { m_codePage = codePage; }
  void SetSample(std::string_view sample);

  // After OK: the chosen code page and output encoding (UTF-16LE unless asked).
  int CodePage() const { return m_codePage; }
  TextFileEncoding Encoding() const { return m_encoding; }

  // Reads the controls, lets the output encoding follow the input and
  // renews the preview.
  void UpdateControls();
  void accept() override;

 signals:
  void helpRequested();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  // The opening steps, once, when the dialog is first shown.
  void InitDialog();
  // Takes the radio button and list row into the selection.
  void ReadControls();

  bool m_askEncoding;
  int m_codePage = 932;
  TextFileEncoding m_encoding = kTextUtf16LE;
  std::string m_sample;
  bool m_initialised = false;
  CharsetSelection m_selection;
  int m_previewCodePage = 0;
  bool m_previewShown = false;

  QButtonGroup* m_radios = nullptr;
  QComboBox* m_charsetList = nullptr;
  QPlainTextEdit* m_preview = nullptr;
  QLabel* m_encodingLabel = nullptr;
  CEncodeComboBox* m_encodingCombo = nullptr;
};

}  // namespace taruvo
