// SRCHSTR.DAT: the search strings, most recent first, at most 30.
#include "sort/stringsearch/SearchHistory.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"
#include "tests/support/ContainerText.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

TEST(SearchHistoryTest, TopTrimAndRoundTrip) {
  test::TempDir dir;
  test::ScriptedPrompt prompt;
  CHistoryStringArray history;
  for (int i = 0; i < 35; ++i) PutSearchTextOnTop(history, u"text" + std::u16string(1, static_cast<char16_t>(u'A' + i)));
  PutSearchTextOnTop(history, u"textC");
  ASSERT_EQ(history.GetSize(), 30u);
  EXPECT_EQ(history.GetAt(0), u"textC");
  EXPECT_EQ(history.GetCurrentIndex(), 0);
  ASSERT_TRUE(SaveSearchHistory(dir.Path(), history));
  CHistoryStringArray loaded;
  LoadSearchHistory(dir.Path(), loaded);
  EXPECT_EQ(loaded.Entries(), history.Entries());
  CHistoryStringArray none;
  LoadSearchHistory(dir / "missing", none);
  EXPECT_EQ(none.GetSize(), 0u);
  EXPECT_TRUE(prompt.History().empty());
}

// A history no generation of which reads is told with the file's path
// alone, and the history starts empty.
TEST(SearchHistoryTest, ADamagedFileIsToldByItsPathAndGivesAnEmptyHistory) {
  test::TempDir dir;
  test::ScriptedPrompt prompt;
  for (int generation : {0, 1}) test::WriteFileBytes(GenerationPath(dir / kSearchHistoryFileName, generation), "no file");
  CHistoryStringArray history;
  LoadSearchHistory(dir.Path(), history);
  EXPECT_EQ(history.GetSize(), 0u);
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, test::ContainerDamageMessage(dir / kSearchHistoryFileName));
}

// An entry far longer than any search (a pasted page of half-width kana,
// three bytes each in the file) is cut when it enters and when it is read,
// so that it comes back from the file as one entry, not split in pieces.
TEST(SearchHistoryTest, AVeryLongEntryIsCutAndComesBackWhole) {
  test::TempDir dir;
  const std::u16string kana(50000, u'\uFF76');
  CHistoryStringArray history;
  PutSearchTextOnTop(history, u"short");
  PutSearchTextOnTop(history, kana);
  ASSERT_EQ(history.GetSize(), 2u);
  EXPECT_EQ(history.GetAt(0), kana.substr(0, kMaxSearchHistoryEntryUnits));
  ASSERT_TRUE(SaveSearchHistory(dir.Path(), history));
  CHistoryStringArray loaded;
  LoadSearchHistory(dir.Path(), loaded);
  EXPECT_EQ(loaded.Entries(), history.Entries());

  // A file written elsewhere with such a line.
  CTripleFile file;
  ASSERT_TRUE(file.Open(dir / kSearchHistoryFileName, 1, u""));
  file.WriteText(kana + u"\nshort\n");
  ASSERT_TRUE(file.Commit());
  CHistoryStringArray read;
  LoadSearchHistory(dir.Path(), read);
  ASSERT_TRUE(SaveSearchHistory(dir.Path(), read));
  CHistoryStringArray again;
  LoadSearchHistory(dir.Path(), again);
  EXPECT_EQ(again.Entries(), read.Entries());
  ASSERT_FALSE(read.Entries().empty());
  EXPECT_EQ(read.Entries().back(), u"short");
}

// A UTF-16 file written elsewhere may hold an unpaired surrogate, which a
// save writes as U+FFFD: it is read as U+FFFD already, so the history saves
// and loads back alike.
TEST(SearchHistoryTest, WhatASaveCannotWriteBackIsReadAsItWouldBe) {
  test::TempDir dir;
  CTripleFile file;
  ASSERT_TRUE(file.Open(dir / kSearchHistoryFileName, 1, u""));
  file.WriteText(u"x");
  ASSERT_TRUE(file.Commit());
  // The same container with a UTF-16BE body: "a", an unpaired high surrogate, "b".
  test::WriteFileBytes(GenerationPath(dir / kSearchHistoryFileName, 0),
                       BuildTextGeneration({}, std::string("\xFE\xFF\x00\x61\xDB\x3B\x00\x62\x00\x0A", 10)));
  std::filesystem::remove(GenerationPath(dir / kSearchHistoryFileName, 1));
  CHistoryStringArray read;
  LoadSearchHistory(dir.Path(), read);
  ASSERT_EQ(read.Entries(), std::vector<std::u16string>{u"a\uFFFDb"});
  // A Ctrl-Z, which the reader drops only as the file's last byte, is no
  // text of an entry either.
  test::WriteFileBytes(GenerationPath(dir / kSearchHistoryFileName, 0),
                       BuildTextGeneration({}, std::string("\n\n\x1A\rz\x1A\n", 7)));
  CHistoryStringArray controls;
  LoadSearchHistory(dir.Path(), controls);
  EXPECT_EQ(controls.Entries(), std::vector<std::u16string>{u"z"});
  ASSERT_TRUE(SaveSearchHistory(dir.Path(), read));
  CHistoryStringArray again;
  LoadSearchHistory(dir.Path(), again);
  EXPECT_EQ(again.Entries(), read.Entries());
}

}  // namespace
}  // namespace taruvo
