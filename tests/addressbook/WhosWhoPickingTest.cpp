// The Rid'o Zed dialog's logic apart from its widgets: picked addresses,
// the automatic adding of a mail's addresses, and WHOSDLG.DAT.
#include "addressbook/WhosWhoPicking.h"

#include <gtest/gtest.h>

#include "addressbook/WhosWhoDialogLayout.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {
namespace {

// Exercises the picking rules, the automatic adding and the stored dialog layout on plain objects,
// with no window open. AutoAddScript plays the user: its two callbacks answer AutoAddToWhosWho
// from a queue and record what was asked, and MarkedAddresses then reads back which entries the
// call left marked. Only the layout test touches the disk, through a temporary folder.
TEST(WhosWhoPickingTest, PickedAddressesSplitTheAddressText) {
  CWhosWhoData two(u"", u"Team", u"a@x, \"b,c\" <b@x>,,d@x");
  CWhosWhoData one(u"", u"Bob", u"bob@x");
  const std::vector<ADDRESS_NAME> picked = PickedAddresses({&two, &one});
  // The first text cuts at commas outside quotes into a@x, "b,c" <b@x>, an empty piece and d@x.
  // The empty piece is dropped, so 3 addresses plus Bob's one make 4.
  ASSERT_EQ(picked.size(), 4u);
  EXPECT_EQ(picked[0].displayName, u"Team");
  EXPECT_EQ(picked[0].address, u"a@x");
  // The entry's name goes with its first address; the second one carries none.
  EXPECT_EQ(picked[1].displayName, u"");
  // Pieces are not trimmed, so the blank after the comma stays.
  EXPECT_EQ(picked[1].address, u" \"b,c\" <b@x>");
  EXPECT_EQ(picked[2].address, u"d@x");
  EXPECT_EQ(picked[3].displayName, u"Bob");
  EXPECT_EQ(WhosWhoFilterText(one), u"\bBob\bbob@x");
}

struct AutoAddScript {
  std::vector<AutoAddAnswer> answers;
  std::vector<std::u16string> asked;
  int edits = 0;
  bool editAccepts = true;
  std::u16string group = u"G";
  // The callbacks capture this, so the script must stay alive and in place while the questions are
  // in use.
  AutoAddQuestions Questions() {
    AutoAddQuestions q;
    q.ask = [this](std::u16string_view text) {
      asked.emplace_back(text);
      // A question beyond the scripted answers gets No, and its text still lands in asked, where
      // the tests count it.
      const AutoAddAnswer a = answers.empty() ? AutoAddAnswer::kNo : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return a;
    };
    q.editEntries = [this](const std::vector<CWhosWhoData*>& entries) {
      ++edits;
      for (CWhosWhoData* e : entries) e->SetGroup(group);
      return editAccepts;
    };
    return q;
  }
};

std::vector<std::u16string> MarkedAddresses(const CWhosWhoList& list) {
  std::vector<std::u16string> out;
  for (const auto& e : list.Entries()) {
    if (e->marked) out.push_back(e->address + u"/" + e->Name());
  }
  return out;
}

TEST(WhosWhoPickingTest, AutoAddOneAddress) {
  struct Row {
    const char* name;
    std::u16string text;
    std::vector<AutoAddAnswer> answers;
    bool result;
    size_t count;
    std::vector<std::u16string> marked;
    size_t questions;
  };
  // Each text is an address, then \b and a name if there is one. The list starts with 2 entries,
  // so a count of 3 means one was added.
  const Row rows[] = {
      {"known with the name", u"bob@x\bBob", {}, true, 2, {u"bob@x/Bob"}, 0},
      {"known, other name, yes", u"BOB@x\bRobert", {AutoAddAnswer::kYes}, true, 3, {u"BOB@x/Robert"}, 1},
      {"known, other name, no", u"bob@x\bRobert", {AutoAddAnswer::kNo}, true, 2, {u"bob@x/Bob"}, 1},
      {"known without a name takes it", u"anon@x\bAnn", {}, true, 2, {u"anon@x/Ann"}, 0},
      {"unknown, yes", u"new@x", {AutoAddAnswer::kYes}, true, 3, {u"new@x/"}, 1},
      {"unknown, cancel", u"new@x", {AutoAddAnswer::kCancel}, false, 2, {}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CWhosWhoList list;
    list.AddEntry(std::make_unique<CWhosWhoData>(u"", u"Bob", u"bob@x"));
    list.AddEntry(std::make_unique<CWhosWhoData>(u"", u"", u"anon@x"));
    AutoAddScript script;
    script.answers = row.answers;
    EXPECT_EQ(AutoAddToWhosWho(list, {row.text}, script.Questions()), row.result);
    EXPECT_EQ(list.GetCount(), row.count);
    EXPECT_EQ(MarkedAddresses(list), row.marked);
    EXPECT_EQ(script.asked.size(), row.questions);
  }
}

TEST(WhosWhoPickingTest, AutoAddSeveralAsksEachQuestionOnceAndSharesTheGroup) {
  CWhosWhoList list;
  list.AddEntry(std::make_unique<CWhosWhoData>(u"", u"Bob", u"bob@x"));
  AutoAddScript script;
  script.answers = {AutoAddAnswer::kYes};
  ASSERT_TRUE(AutoAddToWhosWho(list, {u"one@x\bOne", u"bob@x", u"two@x\bTwo"}, script.Questions()));
  // Two of the three addresses are unknown, yet one question covers both. A second question would
  // show up here as a second text.
  EXPECT_EQ(script.asked, std::vector<std::u16string>{std::u16string(kAutoAddManyUnknownQuestion)});
  EXPECT_EQ(script.edits, 1) << "the group is chosen once";
  ASSERT_EQ(list.GetCount(), 3u);
  EXPECT_EQ(list.Entries()[1]->Group(), u"G");
  EXPECT_EQ(list.Entries()[2]->Group(), u"G");
  // The known bob@x is marked along with the two new entries, in list order.
  EXPECT_EQ(MarkedAddresses(list), (std::vector<std::u16string>{u"bob@x/Bob", u"one@x/One", u"two@x/Two"}));
}

TEST(WhosWhoPickingTest, DialogLayoutFile) {
  WhosWhoDialogLayout layout;
  layout.hasRect = true;
  layout.rect = {10, 20, 610, 420};
  layout.groupWidth = 80;
  layout.nameWidth = 150;
  layout.addrWidth = 250;
  layout.sortColumn = 1;
  layout.descending = 1;
  layout.memoHeight = 90;
  layout.memoHeightWanted = 95;
  layout.showMemo = 0;
  EXPECT_EQ(layout.ToText(),
            u"RectWindow=10 20 610 420\nGroupWidth=80\nNameWidth=150\nAddrWidth=250\nSortCol=1 1\n"
            u"MemoHeight=90\nMemoHeightWanted=95\nShowMemo=0\n");
  TempDir dir;
  ASSERT_TRUE(layout.Save(dir.Path()));
  WhosWhoDialogLayout read;
  read.Load(dir.Path());
  // Comparing the two texts compares every stored value at once.
  EXPECT_EQ(read.ToText(), layout.ToText());

  WhosWhoDialogLayout partial;
  // A value other than the one in the text, so that a wrongly applied SortCol=1 would show.
  partial.sortColumn = 2;
  partial.ReadText(u"SortCol=1\nRectWindow=1 2 3\nshowmemo=0\nNameWidth=77\n");
  EXPECT_EQ(partial.sortColumn, 2) << "SortCol needs two numbers";
  // RectWindow has only three of its four numbers, so the rectangle is not taken.
  EXPECT_FALSE(partial.hasRect);
  EXPECT_EQ(partial.showMemo, 1) << "keys are exact case";
  EXPECT_EQ(partial.nameWidth, 77);
}

}  // namespace
}  // namespace taruvo::test
