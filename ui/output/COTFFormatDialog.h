// Dialog 172 "テキストファイル出力": the form of a text output (the text the
// mail window shows, the message source, or the stored form) and, for the
// shown text, its encoding. The encoding's label and list show only while
// the shown text is chosen.
#pragma once

#include <QDialog>

#include "foundation/files/BomText.h"

class QButtonGroup;
class QComboBox;
class QLabel;

namespace taruvo {

class COTFFormatDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 172;
  // Controls (their resource ids are this program's own): the three forms
  // kFormatId + 0, 1, 2, the encoding list.
  static constexpr int kFormatId = 1721;
  static constexpr int kEncodingId = 1725;

  // format: 0 body text, 1 message source, 2 stored form (others read as
  // 0); encoding: the one selected at first.
  COTFFormatDialog(int format, int encoding, QWidget* parent);

  int Format() const { return m_format; }
  // The selected encoding; UTF-16LE when none is.
  int Encoding() const { return m_encoding; }

  void accept() override;

 signals:
  void helpRequested();

 private:
  void FollowFormat();

  QButtonGroup* m_formats;
  QLabel* m_encodingLabel;
  QComboBox* m_encodings;
  int m_format = 0;
  int m_encoding = kTextUtf16LE;
};

}  // namespace taruvo
