// The mailbox properties sheet: the target text, how agreeing and
// differing rules show, the days entry's checks, the own-settings switch
// in its three states, and what reaches ROOMINFO.DAT.
#include "store/registry/RoomInfoLoad.h"
#include "ui/controlcenter/CTCCPropertySheet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "appcore/settings/SettingsFile.h"
#include "foundation/settings/AppSettings.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/TabPageKeysCheck.h"
#include "ui/controlcenter/CTCCPropAutoDel.h"
#include "ui/controlcenter/CTCCPropInfo.h"
#include "ui/controlcenter/MailboxProperties.h"

namespace taruvo {
namespace {

TEST(MailboxProperties, TargetTextStopsOnceItIsPastEightyCharacters) {
  CRoomInfo a, b, c, d;
  a.name = std::u16string(50, u'a');
  b.name = std::u16string(40, u'b');
  c.name = u"c";
  d.name = u"d";
  std::vector<CRoomInfo*> none;
  EXPECT_EQ(PropertiesTargetText(none), u"選択されていません");
  std::vector<CRoomInfo*> short2{&c, &d};
  EXPECT_EQ(PropertiesTargetText(short2), u"c, d");
  // The 50 and 40 letters with ", " between them make 92 characters. After the first name the text
  // is still under 80, so the second is added whole; then it is past the limit, and "..." stands
  // for the third.
  std::vector<CRoomInfo*> long3{&a, &b, &c};
  EXPECT_EQ(PropertiesTargetText(long3), std::u16string(50, u'a') + u", " + std::u16string(40, u'b') + u"...");
}

TEST(MailboxProperties, DaysEntriesTakeDigitsUpTo32767) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::optional<int16_t> days;
  };
  // Only plain digits count, so a sign, a leading blank or a trailing letter refuses the whole
  // text instead of yielding the part that is readable. 32767 is the largest int16_t, and 32768
  // must come back as no value, not wrapped to a negative one.
  const Case cases[] = {
      {"digits", u"21", 21},       {"zero", u"0", 0},          {"the most", u"32767", 32767},
      {"too many", u"32768", {}},  {"letters after", u"1a", {}}, {"empty", u"", {}},
      {"a sign", u"-1", {}},       {"blank", u" 5", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseDaysText(c.text), c.days);
  }
}

TEST(MailboxProperties, RulesShowWhatTheyAgreeOn) {
  // The third rule keeps its defaults, which do not delete automatically. It is used below as the
  // one that disagrees with a rule that has days.
  AutoDeleteRule fourteen, thirty, never;
  fourteen.titleOnlyDays = 14;
  thirty.titleOnlyDays = 30;
  thirty.newFullMarking = 5;
  const std::vector<const AutoDeleteRule*> differing{&fourteen, &thirty};
  // An empty optional means that the rules differ. Whether to delete and after how many days are
  // compared separately: 14 and 30 agree on deleting but not on the number, so the switch has a
  // value and the days have none.
  const AutoDeleteView v = ViewOfRules(differing);
  EXPECT_EQ(v.titleAuto, true) << "both delete automatically: する";
  EXPECT_TRUE(v.titleDaysEnabled);
  EXPECT_EQ(v.titleDays, std::nullopt) << "the days differ: the edit stays empty";
  EXPECT_EQ(v.fullMarking, std::nullopt);
  EXPECT_EQ(v.fullAuto, false);
  EXPECT_FALSE(v.fullDaysEnabled);
  const std::vector<const AutoDeleteRule*> mixed{&fourteen, &never};
  EXPECT_EQ(ViewOfRules(mixed).titleAuto, std::nullopt);
  EXPECT_FALSE(ViewOfRules(mixed).titleDaysEnabled);

  std::vector<AutoDeleteRule*> targets{&never, &thirty};
  SetAutoDelete(targets, true, true);
  EXPECT_EQ(never.titleOnlyDays, 14) << "switched on without days: 14";
  EXPECT_EQ(thirty.titleOnlyDays, 30);
  // Switching off stores -1 in place of the 30, so the number of days is lost and switching on
  // again would start from 14.
  SetAutoDelete(targets, true, false);
  EXPECT_EQ(thirty.titleOnlyDays, -1);
}

struct PropertySheetFixture : testing::Test {
  test::TempDir dir;
  test::ScriptedPrompt prompt;
  CRoomInfoArray rooms;
  CRoomInfoArray* previousRooms = nullptr;
  AppSettings settings;
  std::unique_ptr<CTCCPropertySheet> sheet;

  void SetUp() override {
    // The data folder is a temporary one, set before anything is loaded or saved, so the room file
    // of these tests is written there.
    ASSERT_TRUE(SetDataFolder(dir.Path()));
    previousRooms = SetRoomRegistry(&rooms);
    ResetSettings(settings);
    // The common rule has 60 days and room 2 has 30 of its own, so a test can tell from the number
    // which rule a value came from. Room 3 has no own rule.
    rooms.commonRule.titleOnlyDays = 60;
    CRoomInfo* own = rooms.GetRoom(2, true);
    own->name = u"own";
    own->ownRule = 1;
    own->rule.titleOnlyDays = 30;
    rooms.GetRoom(3, true)->name = u"plain";
    sheet = std::make_unique<CTCCPropertySheet>(settings, nullptr);
  }
  void TearDown() override {
    // The sheet is destroyed before the previous registry returns, so it never sees another room
    // list than the one it was opened on.
    sheet.reset();
    SetRoomRegistry(previousRooms);
  }
  // The casts rely on the order of the sheet's pages: 0 is the automatic deletion and 1 the
  // details.
  CTCCPropAutoDel& AutoDel() const { return static_cast<CTCCPropAutoDel&>(*sheet->Page(0)); }
  CTCCPropInfo& Info() const { return static_cast<CTCCPropInfo&>(*sheet->Page(1)); }
  template <typename T>
  T* Control(QWidget& page, int id) const {
    // Controls carry their numeric id as object name. The result is null if the page has no
    // control of that type with the id.
    return page.findChild<T*>(QString::number(id));
  }
  // Typing: the edit's text changes one character at a time.
  void Type(QLineEdit* edit, const QString& text) {
    // For "1a" the entry becomes empty, then "1", then "1a". Each step is a change of its own to
    // the code that checks the entry, as it would be for a user typing.
    edit->clear();
    for (qsizetype i = 1; i <= text.size(); ++i) edit->setText(text.left(i));
  }
};

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages with the focus on the sheet's
// buttons, as in the other sheets.
TEST_F(PropertySheetFixture, CtrlTabTurnsThePagesWhereverTheFocusIs) {
  sheet->AddRoom(2);
  sheet->Open();
  test::ExpectCtrlTabTurnsThePages(sheet->Tabs(), sheet->findChild<QPushButton*>());
}

TEST_F(PropertySheetFixture, OwnSettingsSwitchInItsThreeStates) {
  sheet->AddRoom(2);
  sheet->AddRoom(3);
  sheet->Open();
  auto* own = Control<QCheckBox>(AutoDel(), CTCCPropAutoDel::kOwnSwitch);
  ASSERT_NE(own, nullptr);
  // Room 2 has its own rule and room 3 has not, so the box shows neither on nor off.
  EXPECT_EQ(own->checkState(), Qt::PartiallyChecked);
  EXPECT_FALSE(AutoDel().Own().titleDays->isEnabled()) << "mixed: the own group is off";
  EXPECT_EQ(Control<QLineEdit>(AutoDel(), CTCCPropAutoDel::kTarget)->text(), QStringLiteral("own, plain"));
  EXPECT_EQ(AutoDel().Common().titleDays->text(), QStringLiteral("60"));

  // The first click turns the mixed state into on for both rooms. Only the room that had no own
  // rule gets a copy of the common one, so room 2 keeps 30 and room 3 receives 60.
  own->click();
  EXPECT_EQ(own->checkState(), Qt::Checked);
  EXPECT_EQ(rooms.GetRoom(2, false)->rule.titleOnlyDays, 30) << "a room with its own rule keeps it";
  EXPECT_EQ(rooms.GetRoom(3, false)->rule.titleOnlyDays, 60) << "the other takes the common rule";
  EXPECT_EQ(rooms.GetRoom(3, false)->ownRule, 1u);
  EXPECT_EQ(AutoDel().Own().titleAuto->currentIndex(), 1) << "both delete: する";
  EXPECT_EQ(AutoDel().Own().titleDays->text(), QString()) << "30 and 60 differ";

  // Switching off clears only ownRule and leaves the stored days alone.
  own->click();
  EXPECT_EQ(own->checkState(), Qt::Unchecked);
  EXPECT_EQ(rooms.GetRoom(2, false)->ownRule, 0u);
  EXPECT_EQ(rooms.GetRoom(2, false)->rule.titleOnlyDays, 30) << "the rule stays for the next switch";
}

// Every change of a days entry is taken at once; text that is no number of
// at most 32767 is told at each change and stores nothing, and an emptied
// entry stores nothing.
TEST_F(PropertySheetFixture, DaysEntriesAreCheckedAtEveryChangeAndReachRoomInfo) {
  sheet->AddRoom(2);
  sheet->Open();
  QLineEdit* days = AutoDel().Own().titleDays;
  Type(days, QStringLiteral("1a"));
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kDaysInvalidMessage);
  EXPECT_EQ(rooms.GetRoom(2, false)->rule.titleOnlyDays, 1) << "\"1\" was taken before \"1a\" was refused";
  EXPECT_EQ(days->text(), QStringLiteral("1a")) << "the typed text stays";
  // The steps 4, 40, 400 and 4000 are each stored, and 40000 is refused. That adds one message to
  // the earlier one and leaves 4000 as the last valid value.
  Type(days, QStringLiteral("40000"));
  EXPECT_EQ(prompt.History().size(), 2u) << "only the fifth digit passes 32767";
  EXPECT_EQ(rooms.GetRoom(2, false)->rule.titleOnlyDays, 4000);
  days->clear();
  EXPECT_EQ(rooms.GetRoom(2, false)->rule.titleOnlyDays, 4000) << "an emptied entry is no value";
  Type(days, QStringLiteral("0"));
  EXPECT_EQ(rooms.GetRoom(2, false)->rule.titleOnlyDays, 0) << "0 days is taken as typed";
  Type(days, QStringLiteral("21"));
  // Still two messages: neither emptying the entry nor the valid steps in between caused another
  // one.
  EXPECT_EQ(prompt.History().size(), 2u);
  EXPECT_EQ(rooms.GetRoom(2, false)->rule.titleOnlyDays, 21);

  sheet->close();
  ASSERT_TRUE(rooms.Save());
  // A second array loaded from the file shows what was really written, not what the first one
  // still holds in memory.
  CRoomInfoArray reread;
  (void)reread.Load();
  ASSERT_NE(reread.GetRoom(2, false), nullptr);
  EXPECT_EQ(reread.GetRoom(2, false)->ownRule, 1u);
  EXPECT_EQ(reread.GetRoom(2, false)->rule.titleOnlyDays, 21);
}

TEST_F(PropertySheetFixture, DetailsShowThePathsAndChangeTheTreeView) {
  sheet->AddRoom(2);
  sheet->Open();
  sheet->Tabs().setCurrentIndex(1);
  EXPECT_EQ(settings.TCC[3], 1) << "the page is remembered";
  const QString text = Control<QLineEdit>(Info(), CTCCPropInfo::kTextPath)->text();
  // The file name holds the room number padded to seven digits, so room 2 becomes L0000002.
  EXPECT_TRUE(text.endsWith(QStringLiteral("LOG/L0000002.DAT"))) << text.toStdString();
  EXPECT_TRUE(Control<QLineEdit>(Info(), CTCCPropInfo::kCachePath)->text().endsWith(QStringLiteral("L0000002.TARUVOUC")));
  EXPECT_EQ(Control<QLineEdit>(Info(), CTCCPropInfo::kTreeView)->text(), QStringLiteral("許可"));

  int askedWith = -1;
  // This replaces the question to the user. It notes the choice offered as the current one and
  // answers 2, which ends up as threading 0 and the text 禁止; the 1 it was offered belongs to 許可.
  Info().SetTreeViewChoice([&askedWith](int initial) {
    askedWith = initial;
    return 2;
  });
  Info().ChangeTreeView();
  EXPECT_EQ(askedWith, 1);
  EXPECT_EQ(rooms.GetRoom(2, false)->threading, 0u);
  EXPECT_EQ(Control<QLineEdit>(Info(), CTCCPropInfo::kTreeView)->text(), QStringLiteral("禁止"));
  // There is no Save before this load, so the 0 can only come from the file if ChangeTreeView
  // wrote it itself.
  CRoomInfoArray reread;
  (void)reread.Load();
  EXPECT_EQ(reread.GetRoom(2, false)->threading, 0u) << "saved at once";

  sheet->AddRoom(3);
  // The page is already open when the second room is added, so it has to be refreshed before its
  // texts cover both rooms.
  sheet->RefreshActivePage();
  EXPECT_EQ(Control<QLineEdit>(Info(), CTCCPropInfo::kIndexPath)->text(), QStringLiteral("複数選択されています"));
  EXPECT_EQ(Control<QLineEdit>(Info(), CTCCPropInfo::kTreeView)->text(), QString()) << "the rooms differ";
}

}  // namespace
}  // namespace taruvo
