// The string search dialog offscreen: its target list, which controls show
// for which condition, refusals that keep it open, and a search it runs
// over real mailboxes through to the result window.
#include "sort/ui/CTStringSearchDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "codec/decode/DecoderTempFiles.h"
#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "sort/searcher/CStringSearcherList.h"
#include "sort/stringsearch/SearchHistory.h"
#include "sort/ui/CTFoundDialog.h"
#include "tests/support/sort/RecordingSearchResultWindows.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/services/MailboxTree.h"
#include "tests/codec/DecoderTempFolderScope.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/sort/SearchRooms.h"

namespace taruvo {
namespace {

// Runs the string search dialog with no user at it: a test hands mailboxes to Prepare(), sets
// controls found by id, calls accept() and reads what came out. ShowFound receives the finished
// search; the override keeps copies of its arguments and builds the result window just long enough
// to read its message. The fixture passes pointers to its own state through Context(), so what one
// dialog leaves there, such as the default condition, reaches the next dialog of the same test.
class RecordingSearchDialog : public CTStringSearchDialog {
 public:
  using CTStringSearchDialog::CTStringSearchDialog;
  void ShowFound(const StringSearchResult& result, const std::u16string& expressionText, bool exclude) override {
    shown.push_back({result, expressionText, exclude});
    // The window itself is built once, to be sure it takes the result.
    CTFoundDialog window(result, expressionText, exclude);
    const auto* message = window.findChild<QLabel*>(IdName(CTFoundDialog::kMessageId));
    // The question mark stands for a window without a message label, which must not look like the
    // empty message of a search with hits.
    messages.push_back(message ? FromQString(message->text()) : u"?");
  }
  struct Shown {
    StringSearchResult result;
    std::u16string expressionText;
    bool exclude;
  };
  std::vector<Shown> shown;
  // Runs parallel to shown: messages[i] was read from the window built for shown[i].
  std::vector<std::u16string> messages;
};

class CTStringSearchDialogTest : public test::SearchFolderFixture {
 protected:
  void SetUp() override {
    SearchFolderFixture::SetUp();
    SetSearchResultWindows(&m_windows);
    // The numbers expected further down come from these rooms: 3 + 2 mails, with "apple" in one
    // mail of each room.
    MakeRoom(1, {{"apple pie"}, {"banana"}, {"検索の例"}});
    MakeRoom(2, {{"apple"}, {"cherry"}});
  }
  void TearDown() override {
    // m_windows dies with the fixture, so the installed pointer to it has to be taken back first.
    SetSearchResultWindows(nullptr);
    SearchFolderFixture::TearDown();
  }

  StringSearchContext Context() {
    // The fields are filled by position, so this order has to follow StringSearchContext.
    return {m_dir.Path(), &m_rooms, &m_tree, &m_last, &m_searchers, &m_condition, 4, &m_html};
  }
  std::vector<CRoomInfo*> Rooms(std::initializer_list<uint32_t> ids) {
    std::vector<CRoomInfo*> rooms;
    // With false, an id that has no room gives null and creates nothing, so a test has to call
    // MakeRoom for an id before passing it here.
    for (const uint32_t id : ids) rooms.push_back(m_rooms.GetRoom(id, false));
    return rooms;
  }
  template <class T>
  static T* Control(QWidget& dialog, int id) {
    // A missing control is reported with its id, but null is still returned: the fatal ASSERT
    // macros work only in functions returning void.
    T* control = dialog.findChild<T*>(IdName(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
  static QStringList TargetTexts(QWidget& dialog) {
    QStringList texts;
    auto* list = Control<QComboBox>(dialog, CTStringSearchDialog::kTargetId);
    for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
    return texts;
  }

  test::RecordingSearchResultWindows m_windows;
  // With -1 a new dialog starts with ignore case, width and blanks ticked. The default button
  // writes the ticked bits over it.
  int32_t m_condition = -1;
  bool m_html = false;
};

TEST_F(CTStringSearchDialogTest, TargetListAndControlsByCondition) {
  RecordingSearchDialog dialog(Context());
  dialog.Prepare(Rooms({1, 2}), u"line one\r\nwith \"quote\"", true, true);
  EXPECT_EQ(TargetTexts(dialog), (QStringList{"room1, room2", "すべての新規アーティクル", "すべての未読アーティクル"}));
  auto* text = Control<QComboBox>(dialog, CTStringSearchDialog::kTextId);
  // The text handed over becomes one quoted phrase: the line break vanishes without leaving a
  // blank, giving "line onewith", and each inner quote is doubled.
  EXPECT_EQ(FromQString(text->currentText()), u"\"line onewith \"\"quote\"\"\"");
  auto* target = Control<QComboBox>(dialog, CTStringSearchDialog::kTargetId);
  auto* selected = Control<QRadioButton>(dialog, CTStringSearchDialog::kSelectedArticlesId);
  EXPECT_EQ(target->currentIndex(), 0);
  // isHidden() tells whether a control was hidden explicitly. isVisible() would be false for all
  // of them, as the dialog itself is never shown.
  EXPECT_FALSE(selected->isHidden());
  EXPECT_TRUE(selected->isChecked());
  // Single articles can be selected only in the mailboxes handed over, so leaving entry 0 takes
  // the choice away.
  target->setCurrentIndex(1);
  EXPECT_TRUE(selected->isHidden());
  // click() acts as a user would and emits clicked(), which setChecked() does not. The third
  // condition has no use for a target, and going back to the second brings the list back.
  Control<QRadioButton>(dialog, CTStringSearchDialog::kConditionIds[2])->click();
  EXPECT_TRUE(target->isHidden());
  Control<QRadioButton>(dialog, CTStringSearchDialog::kConditionIds[1])->click();
  EXPECT_FALSE(target->isHidden());
  EXPECT_TRUE(Control<QCheckBox>(dialog, CTStringSearchDialog::kIgnoreCaseId)->isChecked());
}

TEST_F(CTStringSearchDialogTest, NothingHandedOverSelectsAllNewAndSameAsLastNeedsTwoMailboxes) {
  // Room 77 does not exist: its id must drop out of the label, and building the label must not
  // create the room.
  m_last = {0, {1, 2, 77}};
  RecordingSearchDialog dialog(Context());
  dialog.Prepare({}, u"", false, false);
  EXPECT_EQ(TargetTexts(dialog), (QStringList{"選択されていません", "すべての新規アーティクル", "すべての未読アーティクル",
                                               "前回と同じ(room1, room2)"}));
  // Entry 0 only says that nothing is selected, so the dialog starts on the one after it.
  EXPECT_EQ(Control<QComboBox>(dialog, CTStringSearchDialog::kTargetId)->currentIndex(), 1);
  EXPECT_EQ(m_rooms.GetRoom(77, false), nullptr);
  // One remembered mailbox is too few for the "same as last" entry, which leaves the three fixed
  // ones. The new value gets to the second dialog through the pointer in its context.
  m_last = {0, {1}};
  RecordingSearchDialog single(Context());
  single.Prepare({}, u"", false, false);
  EXPECT_EQ(TargetTexts(single).size(), 3);
}

TEST_F(CTStringSearchDialogTest, RoomNamesAreCutAfterEightyCharacters) {
  CRoomInfo a, b, c;
  a.name = std::u16string(50, u'a');
  b.name = std::u16string(40, u'b');
  c.name = u"c";
  EXPECT_EQ(JoinSearchRoomNames({&a, &c}), a.name + u", c");
  // The first two names make 50 + 2 + 40 = 92 characters, past the limit of 80. Names are not cut
  // in the middle: the second stays whole and the third gives way to the dots.
  EXPECT_EQ(JoinSearchRoomNames({&a, &b, &c}), a.name + u", " + b.name + u"...");
  EXPECT_EQ(JoinSearchRoomNames({}), u"");
}

TEST_F(CTStringSearchDialogTest, RefusalsKeepTheDialogOpenAndTheTextInTheHistory) {
  struct Refusal {
    const char* name;
    std::u16string text, from, to;
    std::u16string message;
  };
  const std::u16string dateMessage = u"日付を「年/月/日」で指定するか、または、指定しない場合は空欄にしてください。";
  // Each row has one fault, so the message shows which check refused. In the last row both dates
  // are valid alone, but the first lies one day after the second.
  const Refusal cases[] = {
      {"faulty expression", u"a OR", u"", u"", u"式に誤りがあります。"},
      {"negative month", u"apple", u"2024/-1/5", u"", dateMessage},
      {"bad to date", u"apple", u"", u"2024/13/1", dateMessage},
      {"from after to", u"apple", u"2024/2/1", u"2024/1/31", dateMessage},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh prompt for each row keeps the count of messages below to that row.
    test::ScriptedPrompt prompt;
    RecordingSearchDialog dialog(Context());
    dialog.Prepare(Rooms({1}), u"", false, false);
    Control<QComboBox>(dialog, CTStringSearchDialog::kTextId)->setEditText(ToQString(c.text));
    Control<QLineEdit>(dialog, CTStringSearchDialog::kFromDateId)->setText(ToQString(c.from));
    Control<QLineEdit>(dialog, CTStringSearchDialog::kToDateId)->setText(ToQString(c.to));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].text, c.message);
    EXPECT_TRUE(dialog.shown.empty());
    // The text enters the history before it is checked, so even a faulty expression can be picked
    // again.
    EXPECT_EQ(dialog.History().GetAt(0), c.text);
  }
}

TEST_F(CTStringSearchDialogTest, OkRunsTheSearchAndReports) {
  RecordingSearchDialog dialog(Context());
  dialog.Prepare(Rooms({1, 2}), u"", false, false);
  // Full-width capitals match the plain "apple" only with case and width both ignored, as they are
  // by default.
  Control<QComboBox>(dialog, CTStringSearchDialog::kTextId)->setEditText(QStringLiteral("ＡＰＰＬＥ"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0].result.found, 2);
  EXPECT_EQ(dialog.shown[0].result.processed, 5);
  // The window gets the word as a quoted expression, while the history below keeps it as typed.
  EXPECT_EQ(dialog.shown[0].expressionText, u"\"ＡＰＰＬＥ\"");
  EXPECT_EQ(dialog.messages[0], u"");
  EXPECT_EQ(m_searchers.GetCount(), 1u);
  EXPECT_EQ(m_windows.resets, 1);
  ASSERT_EQ(m_windows.shown.size(), 1u);
  EXPECT_EQ(m_windows.shown[0], (std::pair<uint32_t, int>{2, 2}));
  EXPECT_EQ(m_rooms.GetRoom(1, false)->Count(RoomCount::SearchHits), 1u);
  CHistoryStringArray stored;
  // Read back from the folder, which shows that the history was written and not just kept in the
  // dialog.
  LoadSearchHistory(m_dir.Path(), stored);
  ASSERT_EQ(stored.GetSize(), 1u);
  EXPECT_EQ(stored.GetAt(0), u"ＡＰＰＬＥ");

  RecordingSearchDialog none(Context());
  none.Prepare(Rooms({1, 2}), u"", false, false);
  Control<QComboBox>(none, CTStringSearchDialog::kTextId)->setEditText(QStringLiteral("durian"));
  none.accept();
  ASSERT_EQ(none.shown.size(), 1u);
  EXPECT_EQ(none.messages[0], u"指定された文字列が見つかりませんでした。");
  // A search without hits still reports through ShowFound, but opens no second result window.
  EXPECT_EQ(m_windows.shown.size(), 1u);
}

// A mail searched only in part, for want of a temporary file for its long
// text, is named with the counts, not in a message box of its own.
TEST_F(CTStringSearchDialogTest, AMailSearchedInPartIsTold) {
  // The word stands behind 3,145,728 letters, which makes the text long enough to need a temporary
  // file.
  MakeRoom(3, {{std::string(3 * 1024 * 1024, 'z') + " apple"}});
  test::WriteFileBytes(m_dir / "plain-file", "x");
  // No folder can be made below a plain file, so creating the temporary file fails even for a user
  // with full rights.
  test::DecoderTempFolderScope scope(m_dir / "plain-file" / "sub");
  test::ScriptedPrompt prompt;
  RecordingSearchDialog dialog(Context());
  dialog.Prepare(Rooms({3}), u"", false, false);
  Control<QComboBox>(dialog, CTStringSearchDialog::kTextId)->setEditText(QStringLiteral("apple"));
  dialog.accept();
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_TRUE(prompt.History().empty());
  const std::vector<Failure>& failures = dialog.shown[0].result.failures;
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].Message().find(u"のアーティクル 1 は一部しか検索できませんでした。"), std::u16string::npos);
  // The window built in ShowFound is gone by now, so another is made from the recorded result to
  // read its list of failures.
  CTFoundDialog window(dialog.shown[0].result, u"apple", false);
  const auto* told = window.findChild<QPlainTextEdit*>(IdName(CTFoundDialog::kFailuresId));
  ASSERT_NE(told, nullptr);
  EXPECT_TRUE(told->toPlainText().contains(QStringLiteral("一時ファイルを作れません")));
}

TEST_F(CTStringSearchDialogTest, DefaultsAndClearedHistory) {
  RecordingSearchDialog dialog(Context());
  dialog.Prepare(Rooms({1}), u"", false, false);
  Control<QCheckBox>(dialog, CTStringSearchDialog::kIgnoreCaseId)->setChecked(false);
  Control<QCheckBox>(dialog, CTStringSearchDialog::kHtmlPartsId)->setChecked(false);
  Control<QPushButton>(dialog, CTStringSearchDialog::kSetDefaultId)->click();
  // Two boxes were cleared, so the bits for width and blanks remain.
  EXPECT_EQ(m_condition, CTStringSearchDialog::kIgnoreWidthBit | CTStringSearchDialog::kIgnoreBlanksBit);
  Control<QComboBox>(dialog, CTStringSearchDialog::kTextId)->setEditText(QStringLiteral("kept"));
  Control<QPushButton>(dialog, CTStringSearchDialog::kClearHistoryId)->click();
  EXPECT_EQ(dialog.History().GetSize(), 0u);
  // Clearing the history empties the list but must leave what is being typed.
  EXPECT_EQ(Control<QComboBox>(dialog, CTStringSearchDialog::kTextId)->currentText(), QStringLiteral("kept"));
  // Prepare() is not called here: the constructor alone sets the boxes from the stored condition.
  RecordingSearchDialog next(Context());
  EXPECT_FALSE(next.findChild<QCheckBox*>(IdName(CTStringSearchDialog::kIgnoreCaseId))->isChecked());
  EXPECT_TRUE(next.findChild<QCheckBox*>(IdName(CTStringSearchDialog::kIgnoreWidthId))->isChecked());
}

}  // namespace
}  // namespace taruvo
