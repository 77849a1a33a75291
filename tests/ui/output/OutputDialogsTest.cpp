// The text output's form dialog (172) and the EML output's progress (2011)
// offscreen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "ui/output/COTFFormatDialog.h"
#include "ui/output/COutEmlProgressDialog.h"

namespace taruvo {
namespace {

// Finds a control by its decimal id, which is its object name. A missing control is recorded as a
// failure, but null is still returned, so a caller that goes on to use it will crash.
template <typename T>
T* OutputControl(QWidget* dialog, int id) {
  T* found = dialog->findChild<T*>(QString::number(id));
  EXPECT_NE(found, nullptr) << id;
  return found;
}

TEST(COTFFormatDialogTest, TheEncodingShowsOnlyForTheShownTextAndOkKeepsTheChoice) {
  struct Case {
    int format;
    int encoding;
    int click;           // the form clicked before OK
    int listIndex;       // the encoding chosen before OK, or -1 to leave it
    int wantFormat;
    int wantEncoding;
  };
  // The third row opens on form 2 with the encoding list hidden; clicking form 0 brings the list
  // back, and index 1 then gives kTextUtf16BE. The last row passes values outside both ranges and
  // expects form 0 with kTextUtf16LE.
  const Case cases[] = {
      {0, kTextUtf8, -1, -1, 0, kTextUtf8},
      {0, kTextUtf16LE, -1, 3, 0, kTextShiftJis},
      {1, kTextUtf16BE, -1, -1, 1, kTextUtf16BE},
      {2, kTextUtf8, 0, 1, 0, kTextUtf16BE},
      {7, 99, -1, -1, 0, kTextUtf16LE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.encoding);
    COTFFormatDialog dialog(c.format, c.encoding, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("テキストファイル出力"));
    auto* list = OutputControl<QComboBox>(&dialog, COTFFormatDialog::kEncodingId);
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->itemText(0), QStringLiteral("Unicode"));
    EXPECT_EQ(list->itemText(3), QStringLiteral("Shift-JIS"));
    // Mirrors the dialog's fallback: a form outside 0 to 2, such as 7, is shown as form 0, and so
    // with the list visible.
    const int shown = c.format >= 0 && c.format <= 2 ? c.format : 0;
    EXPECT_EQ(list->isVisible(), shown == 0);
    EXPECT_EQ(list->isEnabled(), shown == 0);
    if (c.click >= 0) {
      // The radio buttons have consecutive ids counted from kFormatId, so the form number is the
      // offset.
      OutputControl<QRadioButton>(&dialog, COTFFormatDialog::kFormatId + c.click)->click();
      EXPECT_EQ(list->isVisible(), c.click == 0);
    }
    if (c.listIndex >= 0) list->setCurrentIndex(c.listIndex);
    OutputControl<QPushButton>(&dialog, 1)->click();
    EXPECT_EQ(dialog.Format(), c.wantFormat);
    EXPECT_EQ(dialog.Encoding(), c.wantEncoding);
  }
}

// The dialog and the writer meet only in the job here: the written count is read from it, and the
// stop button answers through its cancel flag. The inner block ends the dialog's life before the
// last check, since it is the dialog's destruction that enables the main window again.
TEST(COutEmlProgressDialogTest, CountsTheWrittenFilesAndItsStopSetsTheAbortFlag) {
  QMainWindow main;
  main.show();
  EMLOUTPUTJOB job;
  job.mimeCount = 5;
  {
    COutEmlProgressDialog progress(job, &main);
    EXPECT_FALSE(main.isEnabled());
    auto* text = OutputControl<QLabel>(&progress, COutEmlProgressDialog::kTextId);
    EXPECT_EQ(text->text(), QStringLiteral("出力しています(0/5)..."));
    // Changing the count alone is not expected to alter the text; the test calls Refresh before it
    // looks at the label and the bar.
    job.writtenCount = 2;
    progress.Refresh();
    EXPECT_EQ(text->text(), QStringLiteral("出力しています(2/5)..."));
    EXPECT_EQ(OutputControl<QProgressBar>(&progress, COutEmlProgressDialog::kBarId)->value(), 2);
    auto* stop = OutputControl<QPushButton>(&progress, 2);
    EXPECT_EQ(stop->text(), QStringLiteral("中止"));
    stop->click();
    EXPECT_EQ(job.cancel, 1u);
  }
  EXPECT_TRUE(main.isEnabled());
}

}  // namespace
}  // namespace taruvo
