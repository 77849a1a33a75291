/*
 * Drives the charset dialog through its real controls, found by number, and checks what they show
 * and what the dialog returns. A test presets a code page and perhaps a sample, shows the dialog,
 * clicks, and then reads CodePage and Encoding. The radio buttons, the charset list, the output
 * encoding and the preview depend on each other, so most checks look at one control after another
 * was changed.
 */
#include "codec/ui/CCharsetSelectDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "codec/textfile/CharsetChooser.h"
#include "codec/ui/CEncodeComboBox.h"
#include "tests/support/ui/QtPrinters.h"

namespace taruvo {
namespace {

// A control's object name is its number in decimal. The type has to match too, or findChild
// returns null and the test records a failure with the number.
template <typename T>
T* Control(QWidget& dialog, int id) {
  auto* control = dialog.findChild<T*>(QString::number(id));
  EXPECT_NE(control, nullptr) << id;
  return control;
}

// The index is the button's place in kRadioIds, counted from 0: 0 is Shift-JIS, 4 is UTF-8, and 7
// is the button that opens the charset list.
QRadioButton* Radio(QWidget& dialog, int index) {
  return Control<QRadioButton>(dialog, CCharsetSelectDialog::kRadioIds[index]);
}

QString Preview(QWidget& dialog) {
  return Control<QPlainTextEdit>(dialog, CCharsetSelectDialog::kPreviewId)->toPlainText();
}

TEST(CCharsetSelectDialog, ControlsAndTexts) {
  CCharsetSelectDialog dialog(true);
  dialog.show();
  EXPECT_EQ(dialog.objectName(), QStringLiteral("166"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("文字コードの選択"));
  const QString kRadioTexts[] = {QStringLiteral("&Shift-JIS"), QStringLiteral("&JIS"),    QStringLiteral("&EUC-JP"),
                                 QStringLiteral("UTF-&7"),     QStringLiteral("UTF-&8"),  QStringLiteral("&Unicode"),
                                 QStringLiteral("Unicode&BE"), QStringLiteral("他(&O)→")};
  for (int i = 0; i < CharsetSelection::kRadioCount; ++i) EXPECT_EQ(Radio(dialog, i)->text(), kRadioTexts[i]);
  EXPECT_EQ(Control<QPushButton>(dialog, 1)->text(), QStringLiteral("OK"));
  EXPECT_EQ(Control<QPushButton>(dialog, 2)->text(), QStringLiteral("キャンセル"));
  EXPECT_EQ(Control<QPushButton>(dialog, 57670)->text(), QStringLiteral("ヘルプ"));
  EXPECT_EQ(Control<QLabel>(dialog, 1349)->text(), QStringLiteral("出力ファイルの文字コード(&F)"));
  QStringList labels;
  // The hint is searched for among all labels by its text, not by a number.
  for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  EXPECT_TRUE(labels.contains(
      QStringLiteral("テスト表示(&T)　文字化けがある場合は上の文字コードの選択を変えてみてください。")));
  // The charset list: no names beginning with "_".
  auto* list = Control<QComboBox>(dialog, 1347);
  ASSERT_EQ(list->count(), static_cast<int>(CharsetSelection::ListedNames().size()));
  for (int row = 0; row < list->count(); ++row) EXPECT_FALSE(list->itemText(row).startsWith(u'_'));
}

TEST(CCharsetSelectDialog, PresetSelectsItsButtonAndRow) {
  struct Case { const char* name; int codePage; int radio; QString row; };
  // Negative code pages are results of detection, not real pages: -2 selects UnicodeBE, and -1
  // selects the last button with no row chosen. A page without a button of its own, such as 1252,
  // selects the last button and its row in the list.
  const Case kCases[] = {
      {"Shift_JIS", 932, 0, QString()},
      {"UTF-16 by mark", -2, 6, QString()},
      {"undetermined", -1, 7, QString()},
      {"windows-1252", 1252, 7, QStringLiteral("windows-1252")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CCharsetSelectDialog dialog(false);
    dialog.SetCodePage(c.codePage);
    // A widget counts as visible only once its window is shown, so this must come before the
    // isVisible checks.
    dialog.show();
    EXPECT_TRUE(Radio(dialog, c.radio)->isChecked());
    auto* list = Control<QComboBox>(dialog, 1347);
    EXPECT_EQ(list->isVisible(), c.radio == 7);
    EXPECT_EQ(list->isEnabled(), c.radio == 7);
    if (c.radio == 7) {
      EXPECT_EQ(list->currentText(), c.row);
    }
  }
}

TEST(CCharsetSelectDialog, UndeterminedPresetReturnsShiftJisOnOk) {
  CCharsetSelectDialog dialog(false);
  dialog.SetCodePage(-1);
  dialog.show();
  Control<QPushButton>(dialog, 1)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // No row was chosen in the list, so OK falls back to Shift_JIS instead of returning -1.
  EXPECT_EQ(dialog.CodePage(), 932);
  EXPECT_EQ(dialog.Encoding(), kTextUtf16LE);
}

TEST(CCharsetSelectDialog, RadioButtonsAndEncodingComboMoveTogether) {
  CCharsetSelectDialog dialog(true);
  dialog.SetCodePage(65001);
  dialog.SetSample("x");
  dialog.show();
  auto* combo = Control<CEncodeComboBox>(dialog, 1348);
  ASSERT_TRUE(combo->isVisible());
  EXPECT_EQ(combo->GetEncoding(), kTextUtf16LE);
  struct Step { const char* name; int radio; TextFileEncoding chosenBefore; TextFileEncoding after; };
  // A Japanese charset other than Unicode sets the output to Shift-JIS. A Unicode one turns
  // Shift-JIS into UTF-16LE but leaves a chosen UTF-8 alone.
  constexpr Step kSteps[] = {
      {"EUC-JP switches to Shift-JIS", 2, kTextUtf16LE, kTextShiftJis},
      {"UTF-8 switches back to Unicode", 4, kTextShiftJis, kTextUtf16LE},
      {"a chosen UTF-8 output stays for UnicodeBE", 6, kTextUtf8, kTextUtf8},
      {"JIS turns UTF-8 output into Shift-JIS", 1, kTextUtf8, kTextShiftJis},
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.name);
    // The steps share one dialog, so the output is set anew before each click and does not depend
    // on the step before.
    combo->SelectEncoding(s.chosenBefore);
    Radio(dialog, s.radio)->click();
    EXPECT_EQ(combo->GetEncoding(), s.after);
  }
  // Other with a non-Japanese name from the list.
  Radio(dialog, 7)->click();
  auto* list = Control<QComboBox>(dialog, 1347);
  EXPECT_TRUE(list->isVisible());
  list->setCurrentIndex(list->findText(QStringLiteral("windows-1252")));
  // The last step left the output at Shift-JIS; with windows-1252 chosen it is UTF-16LE again.
  EXPECT_EQ(combo->GetEncoding(), kTextUtf16LE);
  // The user's own choice after the last update is what OK returns.
  combo->SelectEncoding(kTextUtf16BE);
  Control<QPushButton>(dialog, 1)->click();
  EXPECT_EQ(dialog.CodePage(), 1252);
  EXPECT_EQ(dialog.Encoding(), kTextUtf16BE);
}

TEST(CCharsetSelectDialog, PreviewFollowsTheChoice) {
  CCharsetSelectDialog dialog(false);
  dialog.SetCodePage(51932);
  // The length is given because the sample contains a zero byte, which would otherwise end the
  // string. The preview shows that byte as a space: two characters, a line break, a space and z
  // make 5.
  dialog.SetSample(std::string("\xC6\xFC\xCB\xDC\n\0z", 7));
  dialog.show();
  EXPECT_EQ(Preview(dialog), QStringLiteral("日本\n z"));  // CR LF reads back as one line break
  EXPECT_EQ(Preview(dialog).size(), 5);
  Radio(dialog, 0)->click();  // the same bytes as Shift_JIS: kana and a pair
  EXPECT_NE(Preview(dialog), QStringLiteral("日本\n z"));
  EXPECT_TRUE(Preview(dialog).endsWith(QStringLiteral("\n z")));
  // Going back restores the first text, so the preview is decoded from the sample's bytes each
  // time and not from the text last shown.
  Radio(dialog, 2)->click();
  EXPECT_EQ(Preview(dialog), QStringLiteral("日本\n z"));
}

TEST(CCharsetSelectDialog, WithoutEncodingTheOutputControlsAreHidden) {
  CCharsetSelectDialog dialog(false);
  dialog.SetCodePage(51932);
  dialog.show();
  // The output encoding's combo box and its label. Looking them up as QWidget fits both types.
  for (int id : {1348, 1349}) {
    auto* control = Control<QWidget>(dialog, id);
    EXPECT_FALSE(control->isVisible()) << id;
    EXPECT_FALSE(control->isEnabled()) << id;
  }
  Radio(dialog, 4)->click();
  Control<QPushButton>(dialog, 1)->click();
  EXPECT_EQ(dialog.CodePage(), 65001);
  // With the output controls hidden, the encoding keeps its default whatever charset is chosen.
  EXPECT_EQ(dialog.Encoding(), kTextUtf16LE);
}

TEST(CCharsetSelectDialog, CancelKeepsThePreset) {
  CCharsetSelectDialog dialog(true);
  dialog.SetCodePage(51932);
  dialog.show();
  Radio(dialog, 4)->click();
  Control<QPushButton>(dialog, 2)->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // The click on UTF-8 moved the button, but Cancel does not take it over, so the preset is still
  // returned.
  EXPECT_EQ(dialog.CodePage(), 51932);
}

}  // namespace
}  // namespace taruvo
