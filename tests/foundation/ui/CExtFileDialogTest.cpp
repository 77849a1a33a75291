/*
 * Checks how filters, given as pairs of name and patterns, become the dialog's filter list and the
 * extension added to a typed name. The first two tests work without showing a dialog. The last one
 * runs the modal dialog through SaveAs, which arranges the user's actions before exec blocks and
 * then reads back the accepted name. Filter indexes passed to the dialog code count from 1, while
 * the combo box inside it counts from 0.
 */
#include "foundation/ui/CExtFileDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "foundation/ui/QtText.h"
#include "platform/text/WideText.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"
#include "tests/support/ui/QtPrinters.h"

namespace taruvo {
namespace {

// The extension is all that follows the first dot of the first pattern, so "*.tar.gz" gives
// "tar.gz" and not "gz". A star after the dot, or no dot, gives none.
TEST(CExtFileDialog, FilterExtensionIsTheFirstPatternsSuffix) {
  const std::vector<FileFilter> filters = {
      {u"テキスト", u"*.txt;*.log"}, {u"すべて", u"*.*"}, {u"アーカイブ", u"*.tar.gz"}, {u"名前だけ", u"*"},
      {u"メール", u"*.eml"},
  };
  struct Case {
    const char* name;
    int index;
    std::optional<std::u16string> extension;
  };
  // The two ends differ: with five filters, index 0 is taken as 1, but index 6 gives nothing
  // instead of falling back to the last filter.
  const Case kCases[] = {
      {"first of several patterns", 1, u"txt"}, {"star extension", 2, std::nullopt},
      {"after the first dot", 3, u"tar.gz"},    {"no dot", 4, std::nullopt},
      {"index below 1 counts as 1", 0, u"txt"}, {"last", 5, u"eml"},
      {"past the end", 6, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetFilterExtension(filters, c.index), c.extension);
  }
  EXPECT_EQ(GetFilterExtension({}, 1), std::nullopt);
}

// "*.*" lists every file, also one without an extension, as it does on
// Windows.
TEST(CExtFileDialog, PatternsAreShownOnceInTheFilterNames) {
  // Patterns are appended only when the name does not already show them: "メール (*.eml)" with
  // "*.msg" gets a second pair of parentheses. Semicolons become blanks, which is how Qt separates
  // patterns in a name filter.
  CExtFileDialog dialog(true,
                        {{u"テキストファイル (*.TXT)", u"*.TXT"},
                         {u"テキスト", u"*.txt;*.log"},
                         {u"メール (*.eml)", u"*.msg"},
                         {u"すべてのファイル", u"*.*"}},
                        1, false);
  EXPECT_EQ(dialog.nameFilters(), (QStringList{QStringLiteral("テキストファイル (*.TXT)"),
                                               QStringLiteral("テキスト (*.txt *.log)"),
                                               QStringLiteral("メール (*.eml) (*.msg)"),
                                               QStringLiteral("すべてのファイル (*)")}));
}

// Types a name into the open dialog, optionally picks another filter first, and accepts.
std::u16string SaveAs(bool addExt, const QString& typed, int pickFilter) {
  test::TempDir dir;
  CExtFileDialog dialog(false, {{u"テキスト", u"*.txt;*.log"}, {u"すべて", u"*.*"}}, 1, addExt);
  // A native dialog has no Qt child widgets, so the lookups by object name below would find
  // nothing.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setDirectory(ToQString(WideFromPath(dir.Path())));
  // Must be set up before exec, which returns only once the dialog has closed.
  test::WhenModalAppears([&](QWidget* modal) {
    if (pickFilter > 1) {
      // As the user picks it: the combo box changes and reports the activation.
      auto* types = modal->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      // setCurrentIndex alone does not emit activated, as Qt sends that signal only for a user's
      // choice.
      types->setCurrentIndex(pickFilter - 1);
      emit types->activated(pickFilter - 1);
    }
    modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
    static_cast<QDialog*>(modal)->accept();
  });
  // The marker matches no expected name, so a dialog that was not accepted fails the comparison.
  if (dialog.exec() != QDialog::Accepted) return u"<cancelled>";
  return PathFromWide(dialog.FileName()).filename().u16string();
}

// With filter 1 the added extension is "txt", yet "memo.log" stays as typed because it already has
// one.
TEST(CExtFileDialog, TypedNameGetsTheChosenFiltersExtension) {
  struct Case {
    const char* name;
    bool addExt;
    const char* typed;
    int filter;
    std::u16string saved;
  };
  const Case kCases[] = {
      {"memo becomes memo.txt", true, "memo", 1, u"memo.txt"},
      {"own extension kept", true, "memo.log", 1, u"memo.log"},
      {"star filter adds nothing", true, "memo", 2, u"memo"},
      {"setting off", false, "memo", 1, u"memo"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SaveAs(c.addExt, QString::fromUtf8(c.typed), c.filter), c.saved);
  }
}

}  // namespace
}  // namespace taruvo
