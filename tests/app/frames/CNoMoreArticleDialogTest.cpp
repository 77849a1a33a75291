// The no-more-article dialog: its text for each direction under its control
// id, and none at all with NoArticleMessage off.
#include "app/frames/CNoMoreArticleDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

namespace taruvo {
namespace {

TEST(CNoMoreArticleDialogTest, TextByDirectionAndNoneWhenTurnedOff) {
  // A null `text` marks a row where no dialog may come back; otherwise it is the exact label text
  // expected for the direction in `back`.
  struct Case { const char* name; bool back; bool message; const char16_t* text; };
  const Case kCases[] = {
      {"going back", true, true, u"前のアーティクルはありません。"},
      {"going forward", false, true, u"次のアーティクルはありません。"},
      {"turned off: only the sound", false, false, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CNoMoreArticleDialog* dialog = ShowNoMoreArticleDialog(c.back, c.message, nullptr);
    if (c.text == nullptr) {
      EXPECT_EQ(dialog, nullptr);
      continue;
    }
    // A null here ends the whole test, later rows included, because the checks below dereference
    // the dialog.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("320"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("タルボ"));
    // Modal, yet the call that showed it has already returned, so the test itself can press the
    // button.
    EXPECT_TRUE(dialog->isModal());
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("330"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromStdU16String(c.text));
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("1"));
    ASSERT_NE(ok, nullptr);
    // click() runs directly connected slots before it returns, so the dialog can be checked at
    // once without turning the event loop.
    ok->click();
    EXPECT_FALSE(dialog->isVisible());
  }
}

}  // namespace
}  // namespace taruvo
