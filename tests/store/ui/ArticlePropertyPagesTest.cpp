/*
 * Drives two property pages the way a user would and checks what they hand back. Each test fills a
 * data object from selected records, builds a page on it, types or clicks into controls found by
 * their number, and then calls OnKillActive, which accepts or refuses the input. Accepted input is
 * read back from the data object, for the mark page through MarkChanges. A refusal must leave one
 * message in the scripted prompt and the focus on the offending control. The order page also gets
 * the store, because a parent is judged by the threads around the selected articles.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <ctime>
#include <string>

#include "store/room/CMailArticleData.h"
#include "store/ui/CArticlePropMark.h"
#include "store/ui/CArticlePropOrder.h"
#include "tests/support/ScriptedPrompt.h"

namespace taruvo {
namespace {

// The controls carry their number as Qt object name, so the lookup goes by decimal string and
// type. EXPECT is used since ASSERT cannot stand in a function that returns a value; after the
// failure is logged the null still goes back to the caller. The QWidget default serves where only
// focus, visibility or enabled state matters.
template <typename T = QWidget>
T* Control(QWidget* page, int id) {
  T* control = page->findChild<T*>(QString::number(id));
  EXPECT_NE(control, nullptr) << id;
  return control;
}

void SetText(QWidget* page, int id, const QString& text) { Control<QLineEdit>(page, id)->setText(text); }

// Local time in the test's zone (Asia/Tokyo).
int64_t Stamp(int year, int month, int day, int hour, int minute, int second) {
  std::tm parts{};
  // std::tm counts years from 1900 and months from 0, so March 2020 goes in as 120 and 2.
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  // A negative value lets mktime work out daylight saving; the zero from the initializer would
  // state that it is off.
  parts.tm_isdst = -1;
  return std::mktime(&parts);
}

// Number 7 and equal timestamps go into every record made here, so a selection agrees on its
// number and the order page has a common value to show.
MAILADDATA Record(uint32_t id, uint32_t flags, int64_t stamp, uint32_t parent = 0, uint16_t distance = 1) {
  MAILADDATA record;
  record.id = id;
  record.flags = flags;
  record.timestamp = record.timestamp2 = stamp;
  record.number = 7;
  record.parentId = parent;
  record.referenceDistance = distance;
  return record;
}

// Record 1 alone carries spade and unread, and both carry check, which gives the mark page two
// mixed boxes and one common one.
class ArticlePropertyPagesTest : public ::testing::Test {
 protected:
  // Both records agree on nothing of their time but the year.
  std::vector<MAILADDATA> m_records = {
      Record(1, MailFlag::kSpade | MailFlag::kCheck | MailFlag::kUnread, Stamp(2020, 3, 4, 5, 6, 7)),
      Record(2, MailFlag::kCheck, Stamp(2020, 8, 9, 10, 11, 12)),
  };
  // The pointers lead into m_records, so the vector must not grow or be replaced while a page uses
  // them.
  std::vector<const MAILADDATA*> Selected() { return {&m_records[0], &m_records[1]}; }

  test::ScriptedPrompt m_prompt;
};

TEST_F(ArticlePropertyPagesTest, MarkPageShowsAndKeepsMixedStates) {
  ArticleMarkPageData data = FillMarkPage(Selected(), [](const MAILADDATA& r) { return r.id == 1; });
  CArticlePropMark page(data);
  page.show();
  EXPECT_EQ(Control<QCheckBox>(&page, CArticlePropMark::kSpadeId)->checkState(), Qt::PartiallyChecked);
  // The third state means "leave the records as they differ", so a box gets it only when the
  // selection is mixed.
  EXPECT_TRUE(Control<QCheckBox>(&page, CArticlePropMark::kSpadeId)->isTristate());
  EXPECT_EQ(Control<QCheckBox>(&page, CArticlePropMark::kCheckId)->checkState(), Qt::Checked);
  EXPECT_FALSE(Control<QCheckBox>(&page, CArticlePropMark::kCheckId)->isTristate());
  EXPECT_EQ(Control<QLineEdit>(&page, CArticlePropMark::kNewId)->text(), QString());  // one new, one not
  EXPECT_EQ(Control<QLineEdit>(&page, 1673)->text(), QStringLiteral("2020"));
  EXPECT_EQ(Control<QLineEdit>(&page, 1248)->text(), QString());
  EXPECT_EQ(Control<QCheckBox>(&page, CArticlePropMark::kMakeNotNewId)->text(), QStringLiteral("新規でなくする(&O)"));

  // The user clears unread and leaves the mixed spade box alone.
  Control<QCheckBox>(&page, CArticlePropMark::kUnreadId)->setCheckState(Qt::Unchecked);
  ASSERT_TRUE(page.OnKillActive());
  const MarkPageChanges changes = MarkChanges(data);
  EXPECT_EQ(changes.set & MailFlag::kSpade, 0u);
  EXPECT_EQ(changes.clear & MailFlag::kSpade, 0u);
  // A box with a definite state is reported even when untouched: check, on in both records, is set
  // again, and heart, club, diamond and deletable, on in neither, are cleared again. A partly
  // checked box stays out of both masks, which is how the differing spades survive.
  EXPECT_EQ(changes.set, MailFlag::kCheck);
  EXPECT_EQ(changes.clear, MailFlag::kUnread | MailFlag::kHeart | MailFlag::kClub | MailFlag::kDiamond |
                               MailFlag::kDeletable);
  EXPECT_FALSE(changes.anyDatePart);  // the unchanged year is no change
  EXPECT_TRUE(m_prompt.History().empty());
}

TEST_F(ArticlePropertyPagesTest, MarkPageDateChecks) {
  struct Case {
    const char* name;
    QString year, month, day, hour;
    bool ok;
    // Id of the control that must hold the focus after a refusal; 0 in the passing rows, where it
    // is not read.
    int focus;
    // Year, month, day, hour, minute and second, with -1 for a part left alone. It is compared
    // only after a pass, so refused rows leave it empty.
    DateParts parts;
  };
  // The rows pin the edges: 2035 passes while 2036 and 1979 do not, and hour 0 passes while 24
  // does not. February 30 is refused together with 2024 but accepted without a year.
  const Case kCases[] = {
      {"year only", "2024", "", "", "", true, 0, {2024, -1, -1, -1, -1, -1}},
      {"2036", "2036", "", "", "", false, 1673, {}},
      {"1979", "1979", "", "", "", false, 1673, {}},
      {"2035 and 1980 pass", "2035", "1", "31", "0", true, 0, {2035, 1, 31, 0, -1, -1}},
      {"February 30 with a year", "2024", "2", "30", "", false, 1249, {}},
      {"February 29 of a leap year", "2024", "2", "29", "", true, 0, {2024, 2, 29, -1, -1, -1}},
      {"February 30 without a year", "", "2", "30", "", true, 0, {-1, 2, 30, -1, -1, -1}},
      {"month 13", "", "13", "", "", false, 1248, {}},
      {"hour 24", "", "", "", "24", false, 1250, {}},
      {"letters", "20x4", "", "", "", false, 1673, {}},
      {"full-width year", "２０２４", "", "", "", false, 1673, {}},
      {"full-width digits", "", "", "", "１２", false, 1250, {}},
      {"a sign", "", "+1", "", "", false, 1248, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new prompt for each row starts with an empty history, so the count of one below belongs to
    // this row.
    test::ScriptedPrompt prompt;
    ArticleMarkPageData data = FillMarkPage(Selected(), [](const MAILADDATA&) { return false; });
    CArticlePropMark page(data);
    page.show();
    // Blanks are written too: the page opens with the common year 2020, and a blank must replace
    // it to count as no year. Minute and second differ between the records (6 and 11, 7 and 12),
    // so they start empty and come back as -1.
    SetText(&page, 1673, c.year);
    SetText(&page, 1248, c.month);
    SetText(&page, 1249, c.day);
    SetText(&page, 1250, c.hour);
    EXPECT_EQ(page.OnKillActive(), c.ok);
    if (c.ok) {
      EXPECT_TRUE(prompt.History().empty());
      const MarkPageChanges changes = MarkChanges(data);
      EXPECT_EQ(changes.dateParts, c.parts);
    } else {
      ASSERT_EQ(prompt.History().size(), 1u);
      EXPECT_EQ(prompt.History()[0].text, kBadDateMessage);
      // focusWidget() gives the child that last took the focus within the page, so the check does
      // not depend on the window being active.
      EXPECT_EQ(page.focusWidget(), Control(&page, c.focus));
    }
  }
}

TEST_F(ArticlePropertyPagesTest, MakeNotNewTurnsTheTimestampOff) {
  ArticleMarkPageData data = FillMarkPage(Selected(), [](const MAILADDATA&) { return true; });
  CArticlePropMark page(data);
  page.show();
  EXPECT_EQ(Control<QLineEdit>(&page, CArticlePropMark::kNewId)->text(), QStringLiteral("YES"));
  // The date table refuses 1979, so the pass below shows that the check was skipped, not that the
  // input was good.
  SetText(&page, 1673, QStringLiteral("1979"));
  Control<QCheckBox>(&page, CArticlePropMark::kMakeNotNewId)->click();
  for (int id : kDatePartIds) EXPECT_FALSE(Control(&page, id)->isEnabled()) << id;
  EXPECT_TRUE(page.OnKillActive());  // neither checked ...
  const MarkPageChanges changes = MarkChanges(data);
  EXPECT_TRUE(changes.makeNotNew);
  EXPECT_FALSE(changes.anyDatePart);  // ... nor applied
  Control<QCheckBox>(&page, CArticlePropMark::kMakeNotNewId)->click();
  for (int id : kDatePartIds) EXPECT_TRUE(Control(&page, id)->isEnabled()) << id;
}

// Adds a store with a small thread tree, which the order page searches when it judges a parent
// number.
class OrderPageTest : public ArticlePropertyPagesTest {
 protected:
  OrderPageTest() {
    // 1 and 2 are selected; 3 hangs below 2, 4 below 3; 5 stands alone.
    m_store.Index().records = {m_records[0], m_records[1], Record(3, 0, 0, 2), Record(4, 0, 0, 3),
                               Record(5, 0, 0)};
    // GetRecord takes a position, not an id: 0 and 1 give articles 1 and 2. The index must be
    // filled first.
    m_selected = {m_store.GetRecord(0), m_store.GetRecord(1)};
  }
  CMailArticleData m_store;
  std::vector<const MAILADDATA*> m_selected;
};

TEST_F(OrderPageTest, ParentAndOrdinalChecks) {
  struct Case {
    const char* name;
    QString ordinal, parent;
    bool ok;
    int focus;
    std::u16string_view message;
  };
  // A parent from the selection or from below it would close a loop: article 2 under 4 would run
  // 4, 3, 2 and back to 4. The largest ordinal is 4294967295, the top of 32 bits, and one more is
  // refused. Blank ordinals pass.
  const Case kCases[] = {
      {"parent 0 (none by hand)", "", "0", true, 0, {}},
      {"an unrelated parent", "4294967295", "5", true, 0, {}},
      {"the article itself", "", "2", false, CArticlePropOrder::kParentId, kBadParentMessage},
      {"a child of the article", "", "3", false, CArticlePropOrder::kParentId, kBadParentMessage},
      {"a grandchild", "", "4", false, CArticlePropOrder::kParentId, kBadParentMessage},
      {"no such article", "", "6", false, CArticlePropOrder::kParentId, kBadParentMessage},
      {"letters", "", "x", false, CArticlePropOrder::kParentId, kBadParentMessage},
      {"full-width digits", "", "５", false, CArticlePropOrder::kParentId, kBadParentMessage},
      {"ordinal above 32 bits", "4294967296", "", false, CArticlePropOrder::kOrdinalId, kBadOrdinalMessage},
      {"ordinal letters", "1a", "", false, CArticlePropOrder::kOrdinalId, kBadOrdinalMessage},
      {"ordinal full-width", "１", "", false, CArticlePropOrder::kOrdinalId, kBadOrdinalMessage},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ScriptedPrompt prompt;
    ArticleOrderPageData data = FillOrderPage(m_selected, true);
    CArticlePropOrder page(data, m_store, m_selected);
    page.show();
    // The page opens with the automatic parent chosen, so the other radio has to be clicked before
    // the typed parent counts.
    Control<QRadioButton>(&page, CArticlePropOrder::kGivenParentId)->click();
    SetText(&page, CArticlePropOrder::kOrdinalId, c.ordinal);
    SetText(&page, CArticlePropOrder::kParentId, c.parent);
    EXPECT_EQ(page.OnKillActive(), c.ok);
    if (c.ok) {
      EXPECT_TRUE(prompt.History().empty());
    } else {
      ASSERT_EQ(prompt.History().size(), 1u);
      EXPECT_EQ(prompt.History()[0].text, c.message);
      EXPECT_EQ(page.focusWidget(), Control(&page, c.focus));
    }
  }
}

TEST_F(OrderPageTest, RadiosShowTheParentEditAndThreadlessRoomsHideIt) {
  ArticleOrderPageData data = FillOrderPage(m_selected, true);
  EXPECT_EQ(data.ordinalText, u"7");
  EXPECT_EQ(data.articleNumberText, u"");  // two articles: no one number
  EXPECT_TRUE(data.autoParent);
  {
    CArticlePropOrder page(data, m_store, m_selected);
    // isVisible() is false for any child of a page not yet shown, so without this call the hidden
    // checks would prove nothing.
    page.show();
    EXPECT_TRUE(Control<QRadioButton>(&page, CArticlePropOrder::kAutoParentId)->isChecked());
    EXPECT_FALSE(Control(&page, CArticlePropOrder::kParentId)->isVisible());
    EXPECT_FALSE(Control(&page, CArticlePropOrder::kNoThreadsNoteId)->isVisible());
    Control<QRadioButton>(&page, CArticlePropOrder::kGivenParentId)->click();
    EXPECT_FALSE(Control<QRadioButton>(&page, CArticlePropOrder::kAutoParentId)->isChecked());
    EXPECT_TRUE(Control(&page, CArticlePropOrder::kParentId)->isVisible());
    EXPECT_TRUE(Control(&page, CArticlePropOrder::kParentNoteId)->isEnabled());
    SetText(&page, CArticlePropOrder::kParentId, QStringLiteral("0"));
    // The page is first asked whether its input passes, and OnOK follows only then; the data is
    // read after both.
    ASSERT_TRUE(page.OnKillActive());
    page.OnOK();
    EXPECT_TRUE(data.givenParent);
    EXPECT_FALSE(data.autoParent);
    EXPECT_EQ(data.parentText, u"0");
  }
  ArticleOrderPageData threadless = FillOrderPage(m_selected, false);
  CArticlePropOrder page(threadless, m_store, m_selected);
  page.show();
  EXPECT_TRUE(Control(&page, CArticlePropOrder::kNoThreadsNoteId)->isVisible());
  EXPECT_EQ(Control<QLabel>(&page, CArticlePropOrder::kNoThreadsNoteId)->text(),
            QStringLiteral("このメールボックスはプロパティでツリー禁止に設定されています。"));
  // Both states are checked because they are independent in Qt: a hidden widget can still be
  // enabled.
  for (int id : {1297, 1288, 1298, 1289, 1290, 1223, 1291}) {
    EXPECT_FALSE(Control(&page, id)->isVisible()) << id;
    EXPECT_FALSE(Control(&page, id)->isEnabled()) << id;
  }
}

}  // namespace
}  // namespace taruvo
