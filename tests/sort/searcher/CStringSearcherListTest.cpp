// SSC.DAB: the list of the last search's searchers written and read back,
// and a file of the oldest form (schema 0, no kana switch) built by hand.
#include "sort/searcher/CStringSearcherList.h"

#include <gtest/gtest.h>

#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GuardedObjectFile.h"
#include "tests/support/HexBytes.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

class CStringSearcherListTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterSortClasses(); }
  test::TempDir m_dir;
};

TEST_F(CStringSearcherListTest, RoundTrip) {
  CStringSearcherList list;
  auto first = std::make_unique<CStringSearcher>();
  ASSERT_TRUE(first->Compile(u"検索", true, false, true, true));
  auto second = std::make_unique<CStringSearcher>();
  ASSERT_TRUE(second->Compile(u"カタカナ", false, true, false, false));
  list.AddTail(std::move(first));
  list.AddTail(std::move(second));
  ASSERT_TRUE(CStringSearcherList::Save(m_dir.Path(), list));
  const auto loaded = CStringSearcherList::Load(m_dir.Path());
  ASSERT_EQ(loaded->GetCount(), 2u);
  const CStringSearcher& a = *loaded->Searchers()[0];
  const CStringSearcher& b = *loaded->Searchers()[1];
  EXPECT_EQ(a.GetPattern(), u"検索");
  EXPECT_TRUE(a.IsCaseSensitive());
  EXPECT_FALSE(a.IsWidthSensitive());
  EXPECT_TRUE(a.IgnoresBlanks());
  EXPECT_TRUE(a.IsKanaSensitive());
  EXPECT_EQ(b.GetPattern(), u"カタカナ");
  EXPECT_FALSE(b.IsKanaSensitive());
  EXPECT_TRUE(b.Search(u"かたかな"));
}

TEST_F(CStringSearcherListTest, MissingFileGivesEmptyList) {
  EXPECT_EQ(CStringSearcherList::Load(m_dir.Path())->GetCount(), 0u);
}

TEST_F(CStringSearcherListTest, SchemaZeroFixtureLoadsKanaSensitive) {
  // u32 0; count 1; new class "CStringSearcher" schema 0; then the searcher:
  // u32 schema 0, pattern "ab" in the 8-bit form, case 0, width 1, blanks 0.
  const std::string image = test::HexBytes(
      "00000000 | 0100 | ffff 0000 0f00 'CStringSearcher' |"
      "00000000 | 02 'ab' | 00000000 | 01000000 | 00000000");
  GenerationHeader header{};
  ASSERT_TRUE(WriteGuardedObjectGeneration(GenerationPath(m_dir / "SSC.DAB", 0), header, image));
  const auto loaded = CStringSearcherList::Load(m_dir.Path());
  ASSERT_EQ(loaded->GetCount(), 1u);
  const CStringSearcher& s = *loaded->Searchers()[0];
  EXPECT_EQ(s.GetPattern(), u"ab");
  EXPECT_FALSE(s.IsCaseSensitive());
  EXPECT_TRUE(s.IsWidthSensitive());
  EXPECT_FALSE(s.IgnoresBlanks());
  EXPECT_TRUE(s.IsKanaSensitive());
  EXPECT_TRUE(s.Search(u"xABy"));
}

}  // namespace
}  // namespace taruvo
