// Records merged into a store never share an id (a renumbered record's
// status line follows, so a rebuild agrees), and articles are exported as
// text, as the mail alone or whole.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "foundation/files/BomText.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CopyBuffer.h"
#include "platform/outcome/Outcome.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo::test {
namespace {

class ArticleMergeTest : public RoomFixture {};

std::vector<uint32_t> IdsOf(CTArticleData& store) {
  std::vector<uint32_t> ids;
  for (size_t i = 0; i < store.GetRecordCount(); ++i) ids.push_back(store.GetRecord(i)->id);
  return ids;
}

TEST_F(ArticleMergeTest, EqualIdsAreRenumberedAndSurviveARebuild) {
  MakeRoom(GenerateArticles(5));
  auto store = OpenRoom();
  // Incoming: 3 is taken, 0 is no id, the second 7 repeats the first; given
  // out of order without the sort flag.
  std::vector<GeneratedArticle> incoming = GenerateArticles(5);
  const uint32_t ids[] = {7, 3, 0, 7, 6};
  std::vector<MAILADDATA> block;
  {
    CXXFile log(CTArticleData::kTextBlockSize);
    ASSERT_TRUE(store->OpenTextForUpdate(log));
    for (size_t i = 0; i < incoming.size(); ++i) {
      incoming[i].record.id = ids[i];
      incoming[i].record.number = 1000 + static_cast<uint32_t>(i);
      incoming[i].bytes += "incoming " + std::to_string(i) + "\r\n";
      store->AppendArticle(log, incoming[i].record, incoming[i].bytes);
      block.push_back(incoming[i].record);
    }
    log.Close();
  }
  EXPECT_EQ(store->MergeRecords(block, false), 3u);
  EXPECT_EQ(IdsOf(*store), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_TRUE(store->AreIdsAscending());
  EXPECT_EQ(store->Index().order.size(), 10u) << "the display order covers the merged records";
  // The first 7 kept its id; the renumbered ones carry the changed bit and
  // their own articles.
  EXPECT_EQ(store->FindRecordById(7)->number, 1000u);
  for (const uint32_t id : {8u, 9u, 10u}) {
    const MAILADDATA& r = *store->FindRecordById(id);
    EXPECT_NE(r.flags & MailFlag::kChanged, 0u) << id;
    EXPECT_GE(r.number, 1001u);
    EXPECT_EQ(ArticleBytes(*store, r), incoming[r.number - 1000].bytes);
  }
  EXPECT_EQ(store->FindRecordById(3)->number, 9u) << "the stored 3 is untouched";
  EXPECT_TRUE(store->Unload());

  // The status lines carry the new ids: a rebuild finds the same ten.
  std::filesystem::remove(IndexPath());
  auto rebuilt = OpenRoom();
  EXPECT_EQ(IdsOf(*rebuilt), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(rebuilt->FindRecordById(9)->number, store->FindRecordById(9)->number);
}

TEST_F(ArticleMergeTest, MergesInIdOrderAndFindsFreeIdsAtTheTop) {
  struct Case {
    const char* name;
    std::vector<uint32_t> stored;
    std::vector<uint32_t> block;
    std::vector<uint32_t> want;
    size_t renumbered;
  };
  constexpr uint32_t kTop = std::numeric_limits<uint32_t>::max();
  const Case cases[] = {
      {"interleaved", {2, 4, 6}, {1, 5, 9}, {1, 2, 4, 5, 6, 9}, 0},
      {"into an empty store", {}, {3, 1}, {1, 3}, 0},
      {"all equal", {1, 2}, {1, 2}, {1, 2, 3, 4}, 2},
      {"no room above the top id", {1, 2, kTop}, {2}, {1, 2, 3, kTop}, 1},
      {"top id clashing", {kTop}, {kTop, kTop}, {1, 2, kTop}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTArticleData store;
    for (const uint32_t id : c.stored) {
      MAILADDATA r;
      r.id = id;
      store.Index().records.push_back(r);
    }
    std::vector<MAILADDATA> block;
    for (const uint32_t id : c.block) {
      MAILADDATA r;
      r.id = id;
      block.push_back(r);
    }
    EXPECT_EQ(store.MergeRecords(block, true), c.renumbered);
    EXPECT_EQ(IdsOf(store), c.want);
    EXPECT_TRUE(store.IsChanged());
  }
}

// A store whose readable text and mail range are known, to show what each
// export mode writes.
class KnownTextStore : public CMailArticleData {
 public:
  std::u16string title;
  std::optional<std::u16string> text;
  uint32_t start = 0;
  uint32_t length = 0;

  std::u16string GetTitleText(MAILADDATA&, CXXFile*) override { return title; }
  bool GetArticleDisplayText(MAILADDATA&, CXXFile&, std::u16string& out) override {
    if (!text) return false;
    out = *text;
    return true;
  }
  bool GetBodyRange(MAILADDATA&, CXXFile&, uint32_t& s, uint32_t& l) override {
    s = start;
    l = length;
    return true;
  }
};

class ArticleExportTest : public RoomFixture {
 protected:
  // Exports the first article in the mode; returns the bytes written.
  std::string Export(CTArticleData& store, uint32_t mode) {
    const std::filesystem::path out = m_dir / "export.txt";
    CXXFile source(CTArticleData::kTextBlockSize);
    EXPECT_TRUE(store.OpenTextForRead(source));
    CXXFile destination(4096);
    EXPECT_TRUE(destination.Open(out, CFileMode::modeCreate | CFileMode::modeReadWrite, false));
    destination.Write("<", 1);
    BomTextWriter writer(destination, kTextUtf8, false);
    CopyBuffer copier(32768);
    (void)store.CopyArticleText(mode, *store.GetRecord(0), source, destination, writer, copier);
    destination.Close();
    return ReadFileBytes(out).substr(1);
  }
};

TEST_F(ArticleExportTest, ModesWriteTextMailOrWholeArticle) {
  const std::vector<MAILADDATA> stored = MakeRoom(GenerateArticles(2));
  KnownTextStore store;
  (void)store.Load(kKey, StoreText::kIndexFile);
  const std::string whole = ArticleBytes(store, stored[0]);
  EXPECT_EQ(Export(store, 2), whole);

  store.start = 10;
  store.length = 20;
  EXPECT_EQ(Export(store, 1), whole.substr(10, 20));
  store.length = 1u << 30;
  EXPECT_EQ(Export(store, 1), whole.substr(10)) << "a range past the article is cut to it";

  store.title = u"件名";
  store.text = u"本文";
  EXPECT_EQ(Export(store, 0), "件名\r\n本文\r\n");
  store.title.clear();
  EXPECT_EQ(Export(store, 0), "本文\r\n");
  store.text.reset();
  EXPECT_EQ(Export(store, 0), "");

  // The mail store's mail begins after the internal lines.
  auto plain = OpenRoom();
  EXPECT_EQ(Export(*plain, 1), whole.substr(whole.find("\r\n\r\n") + 4));
}

}  // namespace
}  // namespace taruvo::test
