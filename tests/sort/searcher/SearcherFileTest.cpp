// Searching text written out to files: occurrences planted across the block
// borders of the UTF-16 search, and Shift_JIS text without line feeds.
#include <gtest/gtest.h>

#include <string>

#include "foundation/files/CXXFile.h"
#include "platform/text/Cp932.h"
#include "sort/searcher/CStringSearcher.h"
#include "sort/searcher/CStringSearcherSJIS.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// The block size is given in bytes, and a UTF-16 unit takes two.
constexpr size_t kSearchBlockUnits = CStringSearcher::kFileBlockBytes / 2;

// Copies the units as they lie in memory, so the file gets the machine's byte order and no byte
// order mark.
std::string SearchFileWideBytes(const std::u16string& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

bool SearchWideFile(const std::filesystem::path& path, const CStringSearcher& searcher, uint64_t offset = 0) {
  CXXFile file(0x10000);
  // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
  // returns bool.
  EXPECT_TRUE(file.Open(path, 0));
  return searcher.SearchFile(file, offset, file.GetLength() - offset);
}

TEST(SearcherFileTest, OccurrencesAcrossBothMegabyteBorders) {
  test::TempDir dir;
  CStringSearcher searcher;
  // Two voiced cells: written as base and mark they take four units.
  ASSERT_TRUE(searcher.Compile(u"がぎ", true, true, false, true));
  const std::u16string planted = u"か゛き゛";
  // The second block starts 2 x 2 - 1 units before the first border.
  const size_t secondBorder = kSearchBlockUnits - 3 + kSearchBlockUnits;
  // With N units to a block, the second block starts at N - 3 and ends at 2N - 3. A match at N - 4
  // just fits the first block; one at N - 3 loses its last unit there but is whole in the second.
  // The starts around the second border cut the four units 3+1, 2+2 and 1+3, and the last one lies
  // near the end of the file.
  const size_t starts[] = {kSearchBlockUnits - 4, kSearchBlockUnits - 3, kSearchBlockUnits - 2, kSearchBlockUnits - 1,
                           secondBorder - 3, secondBorder - 2, secondBorder - 1, 3 * kSearchBlockUnits / 2 * 2 - 8};
  std::u16string text(3 * kSearchBlockUnits, u'あ');
  test::WriteFileBytes(dir / "none", SearchFileWideBytes(text));
  EXPECT_FALSE(SearchWideFile(dir / "none", searcher));
  for (const size_t start : starts) {
    SCOPED_TRACE(start);
    std::u16string withOne = text;
    withOne.replace(start, planted.size(), planted);
    test::WriteFileBytes(dir / "one", SearchFileWideBytes(withOne));
    EXPECT_TRUE(SearchWideFile(dir / "one", searcher));
  }
}

TEST(SearcherFileTest, RangeAndOddLength) {
  test::TempDir dir;
  CStringSearcher searcher;
  ASSERT_TRUE(searcher.Compile(u"ab", true, true, false, true));
  // Twelve bytes of UTF-16 and one odd byte. Offsets and lengths are in bytes: from 2, six bytes
  // hold "bxx", while eleven reach the second "ab" and the stray byte. Three bytes hold one unit
  // and a half, too little for a match.
  test::WriteFileBytes(dir / "t", SearchFileWideBytes(u"abxxab") + "z");
  CXXFile file(0x10000);
  ASSERT_TRUE(file.Open(dir / "t", 0));
  EXPECT_TRUE(searcher.SearchFile(file, 0, 4));
  EXPECT_FALSE(searcher.SearchFile(file, 2, 6));
  EXPECT_TRUE(searcher.SearchFile(file, 2, 11));
  EXPECT_FALSE(searcher.SearchFile(file, 0, 3));
}

TEST(SearcherFileTest, ShiftJisOccurrenceAfterLongTextWithoutLineFeeds) {
  test::TempDir dir;
  CStringSearcherSJIS searcher;
  ASSERT_TRUE(searcher.Compile(u"検索ガ", true, true, false));
  struct SjisCase {
    const char* name;
    std::string prefix;
  };
  // 20 * 1024 characters of two bytes make the 40 KiB.
  const std::string kana = Utf16ToCp932(std::u16string(20 * 1024, u'あ'));
  std::string crLines;
  for (int i = 0; i < 700; ++i) crLines += "text of a line with CR only\r";
  const SjisCase cases[] = {
      {"40 KiB of two-byte text", kana},
      {"odd phase: one byte, then two-byte text", "x" + kana},
      {"CR-only line ends", crLines},
      {"half-width kana and ASCII", std::string(41 * 1024, '\xB1')},
  };
  for (const SjisCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Moving the occurrence by 0, 1 and 2 bytes puts its two-byte characters at both even and odd
    // offsets, wherever the search divides the file.
    for (size_t shift = 0; shift < 3; ++shift) {
      const std::string bytes = c.prefix + std::string(shift, 'y') + Utf16ToCp932(u"検索ガ") + "tail";
      test::WriteFileBytes(dir / "s", bytes);
      CXXFile file(0x10000);
      ASSERT_TRUE(file.Open(dir / "s", 0));
      EXPECT_TRUE(searcher.SearchFile(file, 0, file.GetLength()));
      // The range ends where the prefix does, so a hit here would come from the filler or from
      // reading past the range.
      EXPECT_FALSE(searcher.SearchFile(file, 0, c.prefix.size()));
    }
  }
}

}  // namespace
}  // namespace taruvo
