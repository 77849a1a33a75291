// The toolbar catalogue, TOOLBARS.DAT and the upgrade of older layouts.
#include "appcore/settings/CToolBarCustomizeData.h"

#include <gtest/gtest.h>

#include "appcore/startup/ArchiveClasses.h"
#include "platform/archive/CArchive.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using Layout = CToolBarCustomizeData;

// Entries hold catalogue indexes, so each is turned back into its id here and the expected lists
// can use the same numbers as the Button= lines.
std::vector<std::uint32_t> Ids(const Layout& layout) {
  std::vector<std::uint32_t> ids;
  for (int e : layout.Entries()) ids.push_back(Layout::GetButtonId(e));
  return ids;
}

// Starts from the default layout; button lines replace its 37 entries rather than add to them, so
// one Button=32793 under Version=2 leaves one entry.
Layout Read(const std::vector<std::u16string>& lines) {
  Layout layout;
  layout.ReadLines(lines);
  return layout;
}

TEST(CToolBarCustomizeDataTest, CatalogueLookups) {
  EXPECT_EQ(Layout::GetButtonId(0), 32910u);
  // Index 52 still has a button, while 53 and -1 fall outside the catalogue and give 0. That is
  // also the separator's id, so 0 alone does not tell a separator from a bad index.
  EXPECT_EQ(Layout::GetButtonId(52), 34011u);
  EXPECT_EQ(Layout::GetButtonId(Layout::kBreak), 33001u);
  EXPECT_EQ(Layout::GetButtonId(53), 0u);
  EXPECT_EQ(Layout::GetButtonId(-1), 0u);
  EXPECT_EQ(Layout::GetButtonText(10), u"表示-Rid'o Zed");
  EXPECT_EQ(Layout::GetButtonText(99), u"");
  EXPECT_EQ(Layout::FindButton(0), Layout::kSeparator);
  EXPECT_EQ(Layout::FindButton(33001), Layout::kBreak);
  EXPECT_EQ(Layout::FindButton(32954), 20);
  EXPECT_EQ(Layout::FindButton(12345), 0) << "an unknown id becomes the first entry";
  Layout fresh;
  EXPECT_EQ(fresh.Entries().size(), 37u);
  EXPECT_EQ(fresh.Bars().size(), 1u);
}

TEST(CToolBarCustomizeDataTest, LegacyLayoutGetsTreeForwardAndFontButtons) {
  // Without a Version line the layout counts as older than version 1 and gets every upgrade. Here
  // 32772 lands before 32885, 32843 after 32787, and the font pair 32863, 32864 before 57669,
  // behind the separator.
  const Layout layout = Read({u"ButtonSize=0", u"Button=32910", u"Button=32885", u"Button=32789",
                              u"Button=32787", u"Button=0", u"Button=57669"});
  EXPECT_EQ(Ids(layout), (std::vector<std::uint32_t>{32910, 32772, 32885, 32789, 32787, 32843, 0, 32863,
                                                     32864, 57669}));
  const std::u16string text = layout.FormatText();
  // The upgraded layout is written as Version=2, so reading it back does not insert the buttons a
  // second time.
  EXPECT_TRUE(text.starts_with(u"Version=2\nButtonSize=0\nButton=32910\nButton=32772\n"));
  EXPECT_TRUE(text.ends_with(u"Button=57669\nBarPosition=0 0 0 0 0\n"));
}

TEST(CToolBarCustomizeDataTest, UpgradeFallbacks) {
  struct Case {
    const char* name;
    std::vector<std::u16string> lines;
    std::vector<std::uint32_t> ids;
  };
  // In these rows the tree button 32772 goes after the last 32861, else before 57669, else to the
  // end. The font pair goes before 57669 or to the end, and 32843 is added only where 32789 is
  // present.
  const Case cases[] = {
      {"tree after search", {u"Button=32861", u"Button=32789"}, {32861, 32772, 32789, 32843, 32863, 32864}},
      {"tree before help, no reply", {u"Button=57669"}, {32772, 32863, 32864, 57669}},
      {"tree at the end", {u"Button=32793"}, {32793, 32772, 32863, 32864}},
      {"version 1 gets fonts only", {u"Version=1", u"Button=57669", u"Button=32793"},
       {32863, 32864, 57669, 32793}},
      {"version 2 as read", {u"Version=2", u"Button=32793"}, {32793}},
      {"last duplicate counts", {u"Version=0", u"Button=32861", u"Button=57669", u"Button=32861"},
       {32861, 32863, 32864, 57669, 32861, 32772}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Ids(Read(c.lines)), c.ids);
  }
}

TEST(CToolBarCustomizeDataTest, BoundsOfOutsideInput) {
  // The first id fits in 32 unsigned bits but is unknown, the second does not fit at all. Neither
  // line is dropped: each becomes entry 0 and keeps its place.
  const Layout unknown = Read({u"Version=2", u"Button=4000000000", u"Button=99999999999999"});
  EXPECT_EQ(unknown.Entries(), (std::vector<int>{0, 0}));

  Layout positions;
  positions.barPositions = {1, 2, 3, 0, 1};
  // Four numbers are one short, so the whole line is ignored and the earlier positions stay; none
  // of the 3s is taken over.
  positions.ReadLines({u"Version=2", u"BarPosition=3 3 3 3"});
  EXPECT_EQ(positions.barPositions, (std::array<std::int32_t, 5>{1, 2, 3, 0, 1}));
  positions.ReadLines({u"Version=2", u"BarPosition=3 2 1 0 3"});
  EXPECT_EQ(positions.barPositions, (std::array<std::int32_t, 5>{3, 2, 1, 0, 3}));

  // Sizes 7 and -3 both fall back to 0 instead of being clamped to the nearest valid size.
  EXPECT_EQ(Read({u"Version=2", u"ButtonSize=7"}).ButtonSize(), 0);
  EXPECT_EQ(Read({u"Version=2", u"ButtonSize=1"}).ButtonSize(), 1);
  EXPECT_EQ(Read({u"Version=2", u"ButtonSize=-3"}).ButtonSize(), 0);

  std::vector<std::u16string> many;
  for (int i = 0; i < 10000; ++i) many.push_back(u"Button=32793");
  // Without the limit the upgrade would add three entries to a list of only 32793, as in "tree at
  // the end" above.
  EXPECT_EQ(Read(many).Entries().size(), 128u) << "the legacy upgrades insert nothing beyond 128";
  // Version=2 switches the upgrades off, so this count shows the limit on the lines read by
  // itself.
  many.insert(many.begin(), u"Version=2");
  EXPECT_EQ(Read(many).Entries().size(), 128u);
}

TEST(CToolBarCustomizeDataTest, BarsSplitAtBreaksSkipEmptyBarsAndStopAtSixteen) {
  std::vector<std::u16string> lines{u"Version=2", u"Button=0", u"Button=33001"};  // separator-only bar
  // This makes 42 entries, well under the 128 limit, so it is the limit on bars that cuts the
  // twenty button bars to 16. The separator-only bar in front is not counted, which is why bars[0]
  // holds the first real button.
  for (int i = 0; i < 20; ++i) {
    lines.push_back(u"Button=32793");
    lines.push_back(u"Button=33001");
  }
  const Layout layout = Read(lines);
  const auto bars = layout.Bars();
  ASSERT_EQ(bars.size(), 16u);
  EXPECT_EQ(bars[0], (std::vector<int>{Layout::FindButton(32793)}));
}

TEST(CToolBarCustomizeDataTest, FileRoundTripAndDamage) {
  test::TempDir dir;
  Layout layout = Read({u"Version=2", u"ButtonSize=1", u"Button=32910", u"Button=33001", u"Button=57669",
                        u"BarPosition=1 2 3 0 0"});
  ASSERT_TRUE(SaveToolBars(dir.Path(), layout));
  Layout read;
  ASSERT_TRUE(LoadToolBars(dir.Path(), read));
  EXPECT_EQ(read.Entries(), layout.Entries());
  EXPECT_EQ(read.ButtonSize(), 1);
  EXPECT_EQ(read.barPositions, layout.barPositions);

  // Both numbered files are overwritten so that no good copy is left to load; the call then
  // returns false and the layout keeps its 37 default entries.
  test::WriteFileBytes(dir / "TOOLBARS.DAT0", "damaged");
  test::WriteFileBytes(dir / "TOOLBARS.DAT1", "damaged too");
  Layout fallback;
  EXPECT_FALSE(LoadToolBars(dir.Path(), fallback));
  EXPECT_EQ(fallback.Entries().size(), 37u);
}

// An archive names the layout by its class and carries the whole layout;
// an old layout in it is upgraded as TOOLBARS.DAT's would be.
TEST(CToolBarCustomizeDataTest, ALayoutTravelsThroughAnArchiveByName) {
  RegisterAllArchiveClasses();
  Layout layout = Read({u"Version=2", u"ButtonSize=1", u"Button=32910", u"Button=0", u"Button=33001",
                        u"Button=57634", u"BarPosition=2 1 0 3 0"});
  std::string image;
  {
    // The inner scope ends the storing archive before the image is opened for loading.
    CArchive out = CArchive::ForStoring(image);
    out.WriteObject(&layout);
  }
  CArchive in = CArchive::ForLoading(image);
  std::unique_ptr<CObject> back = in.ReadOwnedObject(&Layout::kRuntimeClass);
  ASSERT_TRUE(back);
  // A cast to a reference throws if the archive gave back another class, so the checks below
  // cannot run on a wrong object.
  const auto& read = dynamic_cast<const Layout&>(*back);
  EXPECT_EQ(read.FormatText(), layout.FormatText());
  EXPECT_EQ(Ids(read), (std::vector<std::uint32_t>{32910, 0, 33001, 57634}));
  EXPECT_EQ(read.ButtonSize(), 1);
  EXPECT_EQ(read.barPositions[0], 2);
}

}  // namespace
}  // namespace taruvo
