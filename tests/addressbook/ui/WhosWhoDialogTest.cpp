// The Rid'o Zed dialog offscreen: filters, sorting with WHOSDLG.DAT, memo
// editing, add and delete, pick mode, automatic adding and the import.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <algorithm>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "addressbook/WhosWhoTextFile.h"
#include "addressbook/ui/CTWhosWhoDialog.h"
#include "addressbook/ui/CWhosWhoAddDialog.h"
#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "platform/text/WideText.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

// Runs the address list dialog without a user. Each test fills a WhosWhoDialogContext with the
// shared list and the data folder, works the widgets by id, and looks at the shown names, at the
// list itself or at WHOSDLG.DAT, which is read back after reject() has closed the dialog.
// Follow-up dialogs are callbacks that a test replaces, and messages go to ScriptedPrompt. Where a
// built-in callback is itself under test, WhenModalAppears is set up first and then works the
// modal dialog once it opens, because the call that opens it blocks.
template <typename Widget>
Widget* WhosWhoChild(QWidget& dialog, int id) {
  auto* widget = dialog.findChild<Widget*>(IdName(id));
  EXPECT_NE(widget, nullptr) << id;
  return widget;
}

struct WhosWhoDialogTest : testing::Test {
  test::TempDir dir;
  CWhosWhoList list;
  void SetUp() override {
    // The entries are added in an order that matches none of the sorts used below, so a shown
    // order can only come from sorting. Alice holds two addresses for the pick test.
    list.AddEntry(std::make_unique<CWhosWhoData>(u"友人", u"山田", u"yamada@example.jp"));
    list.AddEntry(std::make_unique<CWhosWhoData>(u"会社", u"Bob", u"bob@example.com"));
    list.AddEntry(std::make_unique<CWhosWhoData>(u"会社", u"Alice", u"alice@example.com,a2@example.com"));
  }
  // The context carries a pointer to the fixture's list, so a dialog changes that list directly
  // and the fixture has to outlive it.
  WhosWhoDialogContext Context() {
    WhosWhoDialogContext context;
    context.list = &list;
    context.dataFolder = dir.Path();
    // A plain substring stands in for the match expressions here.
    context.compileFilter = [](std::u16string_view expression, std::u16string& error) -> WhosWhoMatcher {
      // A broken expression is reported by an error text together with a null matcher.
      if (expression == u"(") {
        error = u"式に誤りがあります。";
        return nullptr;
      }
      // The matcher keeps its own copy of the expression, as it is called after the view passed to
      // compileFilter may have gone.
      return [word = std::u16string(expression)](std::u16string_view text) {
        return text.find(word) != std::u16string_view::npos;
      };
    };
    return context;
  }
  // Gives the names in the order the dialog shows them, after filter and sort.
  static std::vector<std::u16string> Names(const CTWhosWhoDialog& dialog) {
    std::vector<std::u16string> names;
    for (const CWhosWhoData* e : dialog.ShownEntries()) names.push_back(e->Name());
    return names;
  }
  // Makes the given rows the whole selection. They are rows as shown, not places in the list: in
  // the opening order 0 is Alice, 1 is Bob and 2 is 山田.
  static void Select(CTWhosWhoDialog& dialog, std::initializer_list<int> rows) {
    auto* tree = WhosWhoChild<QTreeWidget>(dialog, CTWhosWhoDialog::kListId);
    tree->clearSelection();
    for (int row : rows) tree->topLevelItem(row)->setSelected(true);
  }
};

TEST_F(WhosWhoDialogTest, FiltersAndReset) {
  test::ScriptedPrompt prompt;
  CTWhosWhoDialog dialog(Context());
  EXPECT_EQ(Names(dialog), (std::vector<std::u16string>{u"Alice", u"Bob", u"山田"})) << "group order";
  auto* groups = WhosWhoChild<QComboBox>(dialog, CTWhosWhoDialog::kGroupFilterId);
  // The row for no filter plus the two different groups; 会社 appears once although two entries have
  // it.
  ASSERT_EQ(groups->count(), 3);
  EXPECT_EQ(groups->itemText(0), QStringLiteral("(フィルタなし)"));
  groups->setCurrentIndex(groups->findText(QStringLiteral("友人")));
  // Qt sends activated only when a user chooses, not on setCurrentIndex, so the test has to send
  // it itself.
  emit groups->activated(groups->currentIndex());
  EXPECT_EQ(Names(dialog), std::vector<std::u16string>{u"山田"});

  groups->setCurrentIndex(0);
  emit groups->activated(0);
  // The blanks around the word must be cut off. The matcher looks for the plain substring and
  // would find nothing with them.
  WhosWhoChild<QLineEdit>(dialog, CTWhosWhoDialog::kFilterEditId)->setText(QStringLiteral(" example.com "));
  WhosWhoChild<QPushButton>(dialog, CTWhosWhoDialog::kApplyFilterId)->click();
  EXPECT_EQ(Names(dialog), (std::vector<std::u16string>{u"Alice", u"Bob"}));

  WhosWhoChild<QLineEdit>(dialog, CTWhosWhoDialog::kFilterEditId)->setText(QStringLiteral("("));
  WhosWhoChild<QPushButton>(dialog, CTWhosWhoDialog::kApplyFilterId)->click();
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, u"式に誤りがあります。");
  // The filter before showed 2 entries; the refused expression removes it, so all 3 are back
  // instead of the old result.
  EXPECT_EQ(Names(dialog).size(), 3u) << "no expression filter after an error";

  WhosWhoChild<QPushButton>(dialog, CTWhosWhoDialog::kResetId)->click();
  EXPECT_TRUE(WhosWhoChild<QLineEdit>(dialog, CTWhosWhoDialog::kFilterEditId)->text().isEmpty());
}

TEST_F(WhosWhoDialogTest, SortingIsStoredInTheLayoutFile) {
  {
    CTWhosWhoDialog dialog(Context());
    auto* header = WhosWhoChild<QTreeWidget>(dialog, CTWhosWhoDialog::kListId)->header();
    // Column 1 is the name. The first click sorts it ascending and the second one turns the order
    // round.
    emit header->sectionClicked(1);
    EXPECT_EQ(Names(dialog), (std::vector<std::u16string>{u"Alice", u"Bob", u"山田"}));
    emit header->sectionClicked(1);
    EXPECT_EQ(Names(dialog), (std::vector<std::u16string>{u"山田", u"Bob", u"Alice"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    WhosWhoChild<QCheckBox>(dialog, CTWhosWhoDialog::kShowMemoId)->setChecked(false);
    // Closes the dialog, which stores the sort and the memo choice that are loaded below.
    dialog.reject();
  }
  WhosWhoDialogLayout stored;
  stored.Load(dir.Path());
  EXPECT_EQ(stored.sortColumn, 1);
  EXPECT_EQ(stored.descending, 1);
  EXPECT_EQ(stored.showMemo, 0);
  // A second dialog on the same folder starts with what the first one stored.
  CTWhosWhoDialog again(Context());
  EXPECT_EQ(Names(again), (std::vector<std::u16string>{u"山田", u"Bob", u"Alice"})) << "the stored sort";
  EXPECT_FALSE(WhosWhoChild<QCheckBox>(again, CTWhosWhoDialog::kShowMemoId)->isChecked());
}

// Without WHOSDLG.DAT the memo box starts as WhosWhoInfo2 says; once the
// file remembers a choice, the file's choice holds.
TEST_F(WhosWhoDialogTest, TheMemoStartsAsTheSettingSaysUntilTheFileRemembersAChoice) {
  for (const bool show : {true, false}) {
    SCOPED_TRACE(show);
    WhosWhoDialogContext context = Context();
    context.initialShowMemo = show;
    // Neither round closes its dialog through reject(), so the first leaves no remembered choice
    // for the second.
    CTWhosWhoDialog dialog(context);
    EXPECT_EQ(WhosWhoChild<QCheckBox>(dialog, CTWhosWhoDialog::kShowMemoId)->isChecked(), show);
  }
  {
    CTWhosWhoDialog dialog(Context());
    WhosWhoChild<QCheckBox>(dialog, CTWhosWhoDialog::kShowMemoId)->setChecked(true);
    dialog.reject();
  }
  WhosWhoDialogContext context = Context();
  context.initialShowMemo = false;
  CTWhosWhoDialog again(context);
  // The setting says no and the file says yes; the file wins.
  EXPECT_TRUE(WhosWhoChild<QCheckBox>(again, CTWhosWhoDialog::kShowMemoId)->isChecked());
}

// The dialog opens where WHOSDLG.DAT says it was, so that closing it again
// keeps that place instead of overwriting it with wherever it appeared.
TEST_F(WhosWhoDialogTest, TheStoredPlaceIsRestoredAndKept) {
  WhosWhoDialogLayout placed;
  placed.hasRect = true;
  placed.rect = {120, 90, 1020, 690};
  ASSERT_TRUE(placed.Save(dir.Path()));
  {
    CTWhosWhoDialog dialog(Context());
    // The file keeps left, top, right and bottom, while QRect takes width and height: 1020 - 120 =
    // 900 and 690 - 90 = 600.
    EXPECT_EQ(dialog.geometry(), QRect(120, 90, 900, 600));
    dialog.reject();
  }
  WhosWhoDialogLayout stored;
  stored.Load(dir.Path());
  EXPECT_TRUE(stored.hasRect);
  // The extra parentheses keep the preprocessor from splitting the macro's argument at the commas.
  EXPECT_EQ(stored.rect, (std::array<int32_t, 4>{120, 90, 1020, 690}));
}

TEST_F(WhosWhoDialogTest, MemoFollowsTheSelection) {
  CTWhosWhoDialog dialog(Context());
  auto* memo = WhosWhoChild<QPlainTextEdit>(dialog, CTWhosWhoDialog::kMemoId);
  auto* modify = WhosWhoChild<QPushButton>(dialog, CTWhosWhoDialog::kModifyId);
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("(選択されていません)"));
  EXPECT_FALSE(modify->isEnabled());
  Select(dialog, {0, 1, 2});
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("(複数選択されています。)"));
  // With several entries selected the box shows a notice instead of a memo, so it must not take
  // typing.
  EXPECT_TRUE(memo->isReadOnly());
  Select(dialog, {1});
  EXPECT_FALSE(memo->isReadOnly());
  EXPECT_TRUE(modify->isEnabled());
  // Setting the text counts as an edit and goes straight into the selected entry; no button is
  // needed to store it.
  memo->setPlainText(QStringLiteral("会った: 2026年"));
  EXPECT_EQ(dialog.SelectedEntries()[0]->memo, u"会った: 2026年");
  EXPECT_TRUE(dialog.Changed());
}

TEST_F(WhosWhoDialogTest, AddUnderAFilterShowsTheNewEntrySelected) {
  CTWhosWhoDialog dialog(Context());
  auto* groups = WhosWhoChild<QComboBox>(dialog, CTWhosWhoDialog::kGroupFilterId);
  // The filter shows only 友人, while the new entry will get the group 家族. Unless the filter is
  // dropped, the entry just added would be hidden.
  groups->setCurrentIndex(groups->findText(QStringLiteral("友人")));
  emit groups->activated(groups->currentIndex());
  // The dialog passes the new entry for editing; this fills it in and returns true, as OK would.
  dialog.editEntries = [](const std::vector<CWhosWhoData*>& entries) {
    entries[0]->SetGroup(u"家族");
    entries[0]->SetName(u"Carol");
    entries[0]->address = u"carol@example.jp";
    return true;
  };
  WhosWhoChild<QPushButton>(dialog, CTWhosWhoDialog::kAddId)->click();
  EXPECT_EQ(list.GetCount(), 4u);
  EXPECT_EQ(Names(dialog).size(), 4u) << "the filters went";
  ASSERT_EQ(dialog.SelectedEntries().size(), 1u);
  EXPECT_EQ(dialog.SelectedEntries()[0]->Name(), u"Carol");
  // Row 0 is the one for no filter and findText gives -1 for a missing text, so above 0 means the
  // new group has its own row.
  EXPECT_EQ(groups->findText(QStringLiteral("家族")) > 0, true);
}

// The list's context menu: "追加...", "修正...", "削除", the last two
// greyed without a selection, each doing what its button does.
TEST_F(WhosWhoDialogTest, TheListsMenuHasItsOwnTexts) {
  test::ScriptedPrompt prompt;
  CTWhosWhoDialog dialog(Context());
  auto* tree = WhosWhoChild<QTreeWidget>(dialog, CTWhosWhoDialog::kListId);
  EXPECT_EQ(tree->contextMenuPolicy(), Qt::ActionsContextMenu);
  // With this policy Qt builds the context menu from the widget's own actions, so these are the
  // menu items in order.
  const QList<QAction*> items = tree->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->text(), QStringLiteral("追加..."));
  EXPECT_EQ(items[1]->text(), QStringLiteral("修正..."));
  EXPECT_EQ(items[2]->text(), QStringLiteral("削除"));
  tree->clearSelection();
  EXPECT_TRUE(items[0]->isEnabled());
  EXPECT_FALSE(items[1]->isEnabled());
  EXPECT_FALSE(items[2]->isEnabled());
  Select(dialog, {1});
  EXPECT_TRUE(items[1]->isEnabled());
  EXPECT_TRUE(items[2]->isEnabled());
  // Answering No keeps the list as it is; only the question matters here.
  prompt.Answer(false);
  items[2]->trigger();
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, u"選択されているデータをリストから削除します。よろしいですか？");
}

TEST_F(WhosWhoDialogTest, DeleteAsksFirst) {
  test::ScriptedPrompt prompt;
  CTWhosWhoDialog dialog(Context());
  // Rows 0 and 2 are Alice and 山田, which leaves Bob.
  Select(dialog, {0, 2});
  prompt.Answer(false);
  WhosWhoChild<QPushButton>(dialog, CTWhosWhoDialog::kDeleteId)->click();
  EXPECT_EQ(list.GetCount(), 3u);
  prompt.Answer(true);
  // Nothing is selected again in between: after No the selection still stands, and the same two
  // entries go now.
  WhosWhoChild<QPushButton>(dialog, CTWhosWhoDialog::kDeleteId)->click();
  EXPECT_EQ(list.GetCount(), 1u);
  EXPECT_EQ(Names(dialog), std::vector<std::u16string>{u"Bob"});
}

TEST_F(WhosWhoDialogTest, PickModeReturnsSplitAddresses) {
  test::ScriptedPrompt prompt;
  std::vector<ADDRESS_NAME> picked;
  WhosWhoDialogContext context = Context();
  // Setting pickList puts the dialog into pick mode. It points to a local vector, which is
  // declared before the dialog and so outlives it.
  context.pickList = &picked;
  context.sendCaption = QStringLiteral("OK");
  CTWhosWhoDialog dialog(context);
  EXPECT_EQ(WhosWhoChild<QPushButton>(dialog, CTWhosWhoDialog::kSendId)->text(), QStringLiteral("OK"));
  EXPECT_TRUE(WhosWhoChild<QPushButton>(dialog, CTWhosWhoDialog::kSendId)->isDefault());
  Select(dialog, {0});
  WhosWhoChild<QPushButton>(dialog, CTWhosWhoDialog::kSendId)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // One selected entry gives two results, because Alice's address text is split at its comma; her
  // name stays with the first.
  ASSERT_EQ(picked.size(), 2u);
  EXPECT_EQ(picked[0].displayName, u"Alice");
  EXPECT_EQ(picked[1].address, u"a2@example.com");
  EXPECT_EQ(picked[1].displayName, u"");
}

TEST_F(WhosWhoDialogTest, AutoAddCancelledEndsWithoutShowing) {
  WhosWhoDialogContext context = Context();
  context.autoAdd = {u"stranger@example.org\bStranger"};
  CTWhosWhoDialog dialog(context);
  dialog.askYesNoCancel = [](std::u16string_view) { return AutoAddAnswer::kCancel; };
  // The automatic adding runs before the dialog is shown, and Cancel ends exec() there. If the
  // dialog did open, exec() would wait for a user who never comes.
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_EQ(list.GetCount(), 3u);
}

TEST_F(WhosWhoDialogTest, AutoAddSelectsTheAddedEntry) {
  WhosWhoDialogContext context = Context();
  context.autoAdd = {u"stranger@example.org\bStranger"};
  CTWhosWhoDialog dialog(context);
  dialog.askYesNoCancel = [](std::u16string_view) { return AutoAddAnswer::kYes; };
  // Returns OK without touching the entry, so the name found below comes from the text after \b.
  dialog.editEntries = [](const std::vector<CWhosWhoData*>&) { return true; };
  // Called directly, so the outcome can be read from the dialog without entering the event loop of
  // exec().
  ASSERT_TRUE(dialog.RunAutoAdd());
  ASSERT_EQ(dialog.SelectedEntries().size(), 1u);
  EXPECT_EQ(dialog.SelectedEntries()[0]->Name(), u"Stranger");
  EXPECT_TRUE(dialog.Changed());
}

TEST_F(WhosWhoDialogTest, ImportTwiceAddsOnceAndSelectsTheMatches) {
  test::ScriptedPrompt prompt;
  // Two entries in layout 0, both without a group: one line starts with a TAB, the other says
  // (なし).
  test::WriteFileBytes(dir / "in.txt", "\xEF\xBB\xBF" "\tCarol\tcarol@example.jp\r\n(なし)\tDan\tdan@example.jp\r\n");
  CTWhosWhoDialog dialog(Context());
  dialog.chooseOperation = [](bool, bool, int& operation) {
    // Operation 0 is the import; the export tests below use 2.
    operation = 0;
    return true;
  };
  dialog.chooseFormat = [](bool, int& format, int&) {
    format = 0;
    return true;
  };
  dialog.chooseFile = [this](bool) { return dir / "in.txt"; };
  for (int round = 0; round < 2; ++round) {
    WhosWhoChild<QPushButton>(dialog, CTWhosWhoDialog::kImportExportId)->click();
    // The first round makes 3 + 2 = 5 entries. In the second both lines match what is there, so
    // the count stays at 5 and the two matches are selected again.
    EXPECT_EQ(list.GetCount(), 5u) << round;
    EXPECT_EQ(dialog.SelectedEntries().size(), 2u) << round;
  }
}

// The import's file dialog offers text files as "テキストファイル (*.TXT)",
// which lists a file named in lower case too, then every file.
TEST_F(WhosWhoDialogTest, TheImportDialogOffersTextFilesOfEitherCase) {
  test::WriteFileBytes(dir / "in.txt", "\tCarol\tcarol@example.jp\r\n");
  // A file the text filter has to hide; without it the list would look the same with no filter at
  // all.
  test::WriteFileBytes(dir / "notes.dat", "");
  CTWhosWhoDialog dialog(Context());
  QStringList filters;
  QStringList listed;
  // Set up before chooseFile is called, because that call returns only after the file dialog has
  // closed.
  test::WhenModalAppears([&](QWidget* widget) {
    auto* files = qobject_cast<QFileDialog*>(widget);
    // A wrong dialog is recorded as a failure and closed, since leaving it open would hang the
    // test.
    if (files == nullptr) {
      ADD_FAILURE() << "no file dialog";
      static_cast<QDialog*>(widget)->reject();
      return;
    }
    filters = files->nameFilters();
    files->setDirectory(ToQString(WideFromPath(dir.Path())));
    // listView and fileNameEdit are object names inside Qt's own file dialog, so this relies on
    // that dialog and not on the platform's.
    auto* view = files->findChild<QListView*>(QStringLiteral("listView"));
    const auto names = [view] {
      QStringList shown;
      const QModelIndex root = view->rootIndex();
      for (int row = 0; row < view->model()->rowCount(root); ++row) {
        shown << view->model()->index(row, 0, root).data().toString();
      }
      return shown;
    };
    // Qt reads the folder in the background, so the rows turn up some time after setDirectory.
    EXPECT_TRUE(test::WaitUntil([&] { return !names().isEmpty(); }));
    listed = names();
    files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("in.txt"));
    // QFileDialog makes accept() protected, while QDialog has it public; the cast is what allows
    // the call.
    static_cast<QDialog*>(files)->accept();
    // A refusal fails the test on the path below rather than hanging it.
    if (files->isVisible()) static_cast<QDialog*>(files)->reject();
  });
  EXPECT_EQ(dialog.chooseFile(false), dir / "in.txt");
  EXPECT_EQ(filters, (QStringList{QStringLiteral("テキストファイル (*.TXT)"), QStringLiteral("すべてのファイル (*)")}));
  EXPECT_EQ(listed, QStringList{QStringLiteral("in.txt")});
}

TEST_F(WhosWhoDialogTest, ExportStartsFromTheKeptEncodingAndKeepsTheChoice) {
  test::ScriptedPrompt prompt;
  // Serves both ways: the export reads its starting encoding from here and writes the chosen one
  // back.
  int kept = kTextUtf8;
  WhosWhoDialogContext context = Context();
  context.outputEncoding = &kept;
  CTWhosWhoDialog dialog(context);
  dialog.chooseOperation = [](bool, bool, int& operation) {
    operation = 2;
    return true;
  };
  int offered = -1;
  dialog.chooseFormat = [&](bool exporting, int& format, int& encoding) {
    EXPECT_TRUE(exporting);
    // Read before it is overwritten, so it holds the encoding the dialog was going to offer.
    offered = encoding;
    format = 1;
    encoding = kTextUtf16BE;
    return true;
  };
  dialog.chooseFile = [this](bool) { return dir / "out.txt"; };
  WhosWhoChild<QPushButton>(dialog, CTWhosWhoDialog::kImportExportId)->click();
  EXPECT_EQ(offered, kTextUtf8);
  EXPECT_EQ(kept, kTextUtf16BE);
  // The file starts with FE FF, so the choice was used for this export and not just kept for the
  // next.
  EXPECT_EQ(test::ReadFileBytes(dir / "out.txt").substr(0, 2), std::string("\xFE\xFF")) << "UTF-16 big endian";
}

// The format dialog of an export: the three line formats and the shared
// encoding box under "文字コード(&E)", on the encoding the export starts from.
TEST_F(WhosWhoDialogTest, TheFormatDialogOffersTheSharedEncodingBox) {
  CTWhosWhoDialog dialog(Context());
  QStringList rows;
  QString label;
  QString selected;
  test::WhenModalAppears([&](QWidget* format) {
    EXPECT_EQ(format->objectName(), IdName(330));
    auto* box = format->findChild<QComboBox*>(IdName(1332));
    ASSERT_NE(box, nullptr);
    for (int i = 0; i < box->count(); ++i) rows << box->itemText(i);
    selected = box->currentText();
    for (auto* shown : format->findChildren<QLabel*>()) {
      // The label is found as the one whose buddy is the box, which also shows that the E shortcut
      // leads there.
      if (shown->buddy() == box) label = shown->text();
    }
    // Differs from the starting encoding, so the returned value must come from the box.
    box->setCurrentIndex(box->findText(QStringLiteral("Shift-JIS")));
    static_cast<QDialog*>(format)->accept();
  });
  // Starts at -1, which is no format, so the 0 at the end shows that the dialog wrote its choice.
  int format = -1;
  int encoding = kTextUtf16LE;
  ASSERT_TRUE(dialog.chooseFormat(true, format, encoding));
  EXPECT_EQ(rows, (QStringList{QStringLiteral("Unicode"), QStringLiteral("Unicode big endian"),
                               QStringLiteral("UTF-8"), QStringLiteral("Shift-JIS")}));
  EXPECT_EQ(selected, QStringLiteral("Unicode"));
  EXPECT_EQ(label, QStringLiteral("文字コード(&E)"));
  EXPECT_EQ(format, 0);
  EXPECT_EQ(encoding, kTextShiftJis);
}

// The export as the program runs it: the save dialog adds ".txt" to a typed
// name (AddExt on), and a file that has text brings the shared question of
// every output (dialog 258): overwrite, then append.
TEST_F(WhosWhoDialogTest, ExportNamesTheFileAndAsksTheSharedQuestion) {
  test::ScriptedPrompt prompt;
  WhosWhoDialogContext context = Context();
  context.addExt = true;
  CTWhosWhoDialog dialog(context);
  dialog.chooseOperation = [](bool, bool, int& operation) {
    operation = 2;
    return true;
  };
  dialog.chooseFormat = [](bool, int& format, int& encoding) {
    format = 1;
    encoding = kTextUtf8;
    return true;
  };
  // The question comes after the file dialog: its answer waits for it.
  const char* answer = nullptr;
  // Keeps a copy of the built-in function before it is replaced, because the replacement calls it.
  const auto chooseFile = dialog.chooseFile;
  dialog.chooseFile = [&](bool save) {
    test::WhenModalAppears([&](QWidget* modal) {
      auto* files = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(files, nullptr);
      files->setDirectory(ToQString(WideFromPath(dir.Path())));
      modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("members"));
      static_cast<QDialog*>(modal)->accept();
    });
    // Blocks until the handler above has accepted the file dialog. Only after that is the second
    // handler set up, so it cannot catch the file dialog by mistake.
    const std::filesystem::path chosen = chooseFile(save);
    if (answer != nullptr) {
      // The button's name is copied into the handler, which runs after this function has returned.
      test::WhenModalAppears([button = QString::fromLatin1(answer)](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), QStringLiteral("258"));
        if (auto* pressed = modal->findChild<QPushButton*>(button)) pressed->click();
      });
    }
    return chosen;
  };
  const auto exportWith = [&](const char* button) {
    answer = button;
    WhosWhoChild<QPushButton>(dialog, CTWhosWhoDialog::kImportExportId)->click();
  };
  // Counts line ends, one for each exported entry.
  const auto lines = [this] {
    const std::string text = test::ReadFileBytes(dir / "members.txt");
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  };
  // No answer is prepared: the file does not exist yet, so no question may come.
  exportWith(nullptr);
  ASSERT_TRUE(std::filesystem::exists(dir / "members.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "members"));
  EXPECT_EQ(lines(), 3u);
  exportWith("797");  // 上書きする
  EXPECT_EQ(lines(), 3u);
  exportWith("796");  // 追加する
  // Overwriting left 3 lines and appending adds the 3 entries again, which makes 6.
  EXPECT_EQ(lines(), 6u);
}

TEST_F(WhosWhoDialogTest, EntryDialogChecksAndNormalisesTheAddress) {
  test::ScriptedPrompt prompt;
  CWhosWhoData entry;
  CWhosWhoAddDialog empty(list, {&entry});
  // The entry has no address, so accept() gives a message and the dialog stays unaccepted.
  empty.accept();
  EXPECT_EQ(empty.result(), QDialog::Rejected);
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, u"アドレスが指定されていません。");

  CWhosWhoAddDialog dialog(list, {&entry});
  // An address without @ is accepted here and its letters are put in upper case: abc12345 becomes
  // ABC12345.
  WhosWhoChild<QLineEdit>(dialog, CWhosWhoAddDialog::kAddressId)->setText(QStringLiteral("abc12345"));
  WhosWhoChild<QLineEdit>(dialog, CWhosWhoAddDialog::kNameId)->setText(QStringLiteral("Member"));
  // The text for no group is stored as an empty group, not as the words themselves.
  WhosWhoChild<QComboBox>(dialog, CWhosWhoAddDialog::kGroupId)->setEditText(QStringLiteral("(なし)"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(entry.address, u"ABC12345");
  EXPECT_EQ(entry.Name(), u"Member");
  EXPECT_EQ(entry.Group(), u"");
}

}  // namespace
}  // namespace taruvo
