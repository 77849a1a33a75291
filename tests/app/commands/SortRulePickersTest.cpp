// The rule editor's account choice through the account picker, offscreen:
// nothing chosen gives an empty array (and an empty condition), the chosen
// lines come in list order, and an address whose quoted local part holds a
// quotation mark stays one pattern of the condition.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "foundation/ui/QtText.h"
#include "options/CSelectAccountDialog.h"
#include "sort/rules/SortRuleDescription.h"
#include "sort/ui/CMailSortDataDialog.h"
#include "tests/support/ui/QtChildren.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo::test {
namespace {

// Drives the rule editor and the modal account picker together, once for each case. The editor
// calls `pickers.accounts`, which runs the picker and hands its choice back, and the test then
// reads the condition from the editor's text field.
TEST(SortRulePickers, TheAccountPickerFillsTheOwnAccountCondition) {
  const std::vector<std::u16string> addresses = {u"me@example.com", u"\"a\\\"b OR c\"@example.net", u"x@y"};
  struct Case {
    const char* name;
    std::vector<int> rows;
    std::u16string condition;
  };
  // Each address becomes one quoted pattern with its inner quotation marks doubled and its
  // backslash kept: "a\"b OR c"@example.net turns into """a\""b OR c""@example.net", so its OR
  // does not separate two patterns.
  const Case cases[] = {
      {"none", {}, u""},
      {"two, chosen backwards", {2, 0}, u"\"me@example.com\" OR \"x@y\""},
      {"a quotation mark inside", {1}, u"\"\"\"a\\\"\"b OR c\"\"@example.net\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SortRulePickers pickers;
    // The stale entry makes the size check fail in the "none" case if the picker never runs or is
    // not accepted.
    std::vector<std::u16string> picked{u"stale"};
    pickers.accounts = [&addresses, &picked]() -> std::optional<std::vector<std::u16string>> {
      CSelectAccountDialog dialog(addresses);
      if (dialog.exec() != QDialog::Accepted) return std::nullopt;
      picked = dialog.Chosen();
      return dialog.Chosen();
    };
    CMailSortData rule;
    rule.destination = u"box";
    // An old condition is present so that an empty choice has to clear the field, not merely leave
    // it empty.
    rule.ownAccount = u"\"old\"";
    CMailSortDataDialog editor(rule, {u"box"}, pickers);
    ChildNamed<QCheckBox>(editor, CMailSortDataDialog::kOwnAccountId)->click();
    // Must be set up before the click below, since `exec()` blocks until the picker closes.
    WhenDialogNamed(QString::number(CSelectAccountDialog::kDialogId), [&c](QWidget* dialog) {
      auto* list = dialog->findChild<QListWidget*>(QStringLiteral("Accounts"));
      ASSERT_EQ(list->count(), 3);
      EXPECT_TRUE(list->selectedItems().isEmpty()) << "nothing preselected";
      for (int row : c.rows) list->item(row)->setSelected(true);
      ChildNamed<QPushButton>(*dialog, 1)->click();
    });
    ChildNamed<QPushButton>(editor, CMailSortDataDialog::kPickAccountsId)->click();
    EXPECT_EQ(picked.size(), c.rows.size());
    const auto* condition = ChildNamed<QLineEdit>(editor, CMailSortDataDialog::kOwnAccountTextId);
    const std::u16string text = FromQString(condition->text());
    EXPECT_EQ(text, c.condition);
    // An empty condition is a valid outcome here, so only non-empty text goes through the syntax
    // check.
    if (!text.empty()) {
      std::u16string error;
      EXPECT_TRUE(CheckSortCondition(text, error));
    }
  }
}

}  // namespace
}  // namespace taruvo::test
