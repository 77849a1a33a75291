/*
 * Runs the charset chooser with real Qt dialogs on real files, up to the bytes a conversion
 * writes. The code under test blocks in a modal dialog, so each test first registers a callback
 * with WhenModalAppears, and the callback reads the widgets and answers. ChooserScope makes the
 * real chooser the current one, which ChooseCharset and ConvertTextFileCommand use without being
 * handed it. The last test calls the chooser directly and needs no scope.
 */
#include "codec/ui/QtCharsetChooser.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "codec/textfile/CharsetChoice.h"
#include "codec/ui/CCharsetSelectDialog.h"
#include "codec/ui/CEncodeComboBox.h"
#include "foundation/ui/QtText.h"
#include "platform/text/WideText.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/FileDialogAnswer.h"
#include "tests/support/ui/QtPrinters.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

// Installs the real chooser for a test.
class ChooserScope {
 public:
  // m_chooser is declared before m_previous and so is already constructed when its address is
  // handed over. The destructor body puts the former chooser back before m_chooser is destroyed,
  // so no pointer to a dead object stays current.
  ChooserScope() : m_previous(SetCurrentCharsetChooser(&m_chooser)) {}
  ~ChooserScope() { SetCurrentCharsetChooser(m_previous); }

 private:
  QtCharsetChooser m_chooser;
  CharsetChooser* m_previous;
};

template <typename T>
T* Control(QWidget* dialog, int id) {
  auto* control = dialog->findChild<T*>(QString::number(id));
  // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
  EXPECT_NE(control, nullptr) << id;
  return control;
}

TEST(QtCharsetChooser, PreviewShowsTheFirstMebibyte) {
  test::TempDir dir;
  ChooserScope scope;
  // Numbered lines of 16 bytes after a 5-byte head: the mebibyte ends inside a line.
  std::string bytes = "head\n";
  // The file runs past the sample so that a cut is needed. After the head 1048571 bytes remain,
  // which is 65535 whole lines and 11 bytes of the next, so the preview ends in "0000065535 ".
  for (int line = 0; bytes.size() < kCharsetSampleBytes + 4096; ++line) {
    std::string number = std::to_string(line);
    bytes += std::string(10 - number.size(), '0') + number + " text\n";
  }
  test::WriteFileBytes(dir / "big.txt", bytes);
  const std::string expected = bytes.substr(0, kCharsetSampleBytes);
  QString shown;
  bool sawDialog = false;
  test::WhenModalAppears([&](QWidget* modal) {
    sawDialog = modal->objectName() == QStringLiteral("166");
    // Read before the OK click, while the dialog and its preview still exist.
    shown = Control<QPlainTextEdit>(modal, CCharsetSelectDialog::kPreviewId)->toPlainText();
    Control<QRadioButton>(modal, CCharsetSelectDialog::kRadioIds[4])->click();
    Control<QPushButton>(modal, 1)->click();
  });
  CXXFile file(65536);
  ASSERT_TRUE(file.Open(dir / "big.txt", CFileMode::modeRead));
  // Both results start with values other than the expected ones, so the checks below prove that
  // the call wrote them.
  int codePage = -1;
  TextFileEncoding encoding = kTextShiftJis;
  ASSERT_TRUE(ChooseCharset(file, true, codePage, &encoding));
  EXPECT_TRUE(sawDialog);
  EXPECT_EQ(codePage, 65001);
  EXPECT_EQ(encoding, kTextUtf16LE);
  // The file holds no CR, so one found in the preview would come from the display and upset the
  // size comparison.
  shown.remove(QLatin1Char('\r'));
  EXPECT_EQ(shown.size(), static_cast<qsizetype>(kCharsetSampleBytes));
  // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of a mebibyte each.
  EXPECT_TRUE(shown == QString::fromLatin1(expected.data(), static_cast<qsizetype>(expected.size())));
  EXPECT_TRUE(shown.endsWith(QStringLiteral("\n0000065535 ")));
}

TEST(QtCharsetChooser, CancelInTheDialog) {
  test::TempDir dir;
  ChooserScope scope;
  test::WriteFileBytes(dir / "t.txt", "\xC6\xFC\xCB\xDC\n");
  test::WhenModalAppears([](QWidget* modal) { Control<QPushButton>(modal, 2)->click(); });
  CXXFile file(65536);
  ASSERT_TRUE(file.Open(dir / "t.txt", CFileMode::modeRead));
  int codePage = -1;
  EXPECT_FALSE(ChooseCharset(file, false, codePage, nullptr));
}

TEST(QtCharsetChooser, TextFileCommandThroughTheRealDialogs) {
  test::TempDir dir;
  ChooserScope scope;
  test::ScriptedPrompt prompt;
  prompt.Answer(true);
  const std::string euc = "\xC6\xFC\xCB\xDC\n";
  test::WriteFileBytes(dir / "memo.txt", euc);
  QString startFolder;
  bool charsetDialog = false;
  test::WhenModalAppears([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(files, nullptr);
    startFolder = files->directory().absolutePath();
    // The second callback is registered while the file dialog is still open, because the charset
    // dialog follows within the same ConvertTextFileCommand call, leaving the test no later
    // chance.
    test::WhenModalAppears([&](QWidget* next) {
      charsetDialog = next->objectName() == QStringLiteral("166");
      // Detected EUC-JP with Shift-JIS output offered; the user picks UTF-8 output.
      EXPECT_TRUE(Control<QRadioButton>(next, CCharsetSelectDialog::kRadioIds[2])->isChecked());
      auto* combo = Control<CEncodeComboBox>(next, CCharsetSelectDialog::kEncodingComboId);
      EXPECT_EQ(combo->GetEncoding(), kTextShiftJis);
      combo->SelectEncoding(kTextUtf8);
      Control<QPushButton>(next, 1)->click();
    });
    files->selectFile(ToQString(Utf8ToUtf16((dir / "memo.txt").string())));
    // accept is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(files, "accept");
  });
  EXPECT_TRUE(ConvertTextFileCommand(dir.Path(), prompt));
  EXPECT_EQ(startFolder, ToQString(Utf8ToUtf16(dir.Path().string())));
  EXPECT_TRUE(charsetDialog);
  // The EUC-JP bytes C6 FC CB DC are 日本, written here as E6 97 A5 E6 9C AC after the UTF-8 mark,
  // and the lone LF has become CR LF.
  EXPECT_EQ(test::ReadFileBytes(dir / "memo.txt"), "\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC\r\n");
  EXPECT_EQ(test::ReadFileBytes(dir / "memo.BAK"), euc);
}

// The text-file command's open dialog: its all-files entry lists and takes a
// name without a dot as well; the text entry still narrows the list.
TEST(QtCharsetChooser, AllFilesListsNamesWithoutADot) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "README", "a\n");
  test::WriteFileBytes(dir / "memo.txt", "a\n");
  struct Case {
    const char* filter;
    QStringList listed;
    const char* taken;
  };
  const Case kCases[] = {
      {"テキストファイル", {QStringLiteral("memo.txt")}, "memo.txt"},
      {"すべてのファイル", {QStringLiteral("README"), QStringLiteral("memo.txt")}, "README"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.filter);
    test::WhenModalAppears([&](QWidget* modal) {
      auto* files = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(files, nullptr);
      // As the user picks it: the combo box changes and reports the activation.
      auto* types = modal->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      const int at = types->findText(QString::fromUtf8(c.filter), Qt::MatchStartsWith);
      types->setCurrentIndex(at);
      // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user.
      emit types->activated(at);
      // The file dialog's model reads the folder in the background, so the new list is waited for.
      EXPECT_TRUE(test::WaitUntilListed(files, c.listed));
      test::AnswerFileDialog(modal, modal->windowTitle(), dir.Path(), QString::fromUtf8(c.taken));
    });
    EXPECT_EQ(QtCharsetChooser().ChooseTextFile(dir.Path()), std::optional(dir / c.taken));
  }
}

}  // namespace
}  // namespace taruvo
