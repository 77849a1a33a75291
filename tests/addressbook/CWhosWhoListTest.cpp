// The Rid'o Zed list: WHOSWHO.DAB against hand-built archive images, the
// orders of its columns, and the name lookup the mail store uses.
#include "addressbook/CWhosWhoList.h"

#include <gtest/gtest.h>

#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"
#include "foundation/settings/GuardedObjectFile.h"
#include "platform/archive/CArchive.h"
#include "platform/text/WideText.h"
#include "tests/support/CrashingGenerationIo.h"
#include "tests/support/HexBytes.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WhosWhoFixture.h"

namespace taruvo::test {
namespace {

// The archive finds the class of an entry by its name, so the classes must be registered before a
// test loads an image. The initialiser of this constant does it before main, and nothing reads the
// value.
[[maybe_unused]] const bool kWhosWhoClassesRegistered = [] {
  RegisterAddressBookClasses();
  return true;
}();

// Reads the bare image, without the guarded file around it and without what Load does to the
// addresses afterwards.
std::unique_ptr<CWhosWhoList> ListFromImage(const std::string& image) {
  auto list = std::make_unique<CWhosWhoList>();
  CArchive ar = CArchive::ForLoading(image);
  list->Serialize(ar);
  return list;
}

// The list cannot be const, because the same Serialize both loads and stores, depending on the
// archive.
std::string ImageOf(CWhosWhoList& list) {
  std::string image;
  CArchive ar = CArchive::ForStoring(image);
  list.Serialize(ar);
  return image;
}

// The list takes ownership. The reference returned lets a test set further fields, such as the
// memo, on the stored entry.
CWhosWhoData& Add(CWhosWhoList& list, std::u16string_view group, std::u16string_view name,
                  std::u16string_view address) {
  return list.AddEntry(std::make_unique<CWhosWhoData>(group, name, address));
}

TEST(CWhosWhoListTest, GoldenImagesLoadAndSaveByteForByte) {
  struct Row {
    const char* name;
    std::string image;
    size_t entries;
  };
  const Row rows[] = {
      {"empty list", HexBytes("01 00 00 00"), 0},
      {"three entries", HexBytes(kThreeWhosWhoImageHex), 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<CWhosWhoList> list = ListFromImage(row.image);
    ASSERT_EQ(list->GetCount(), row.entries);
    // Compared as hex text, so that a difference can be read in the test's output.
    EXPECT_EQ(ToHex(ImageOf(*list)), ToHex(row.image));
  }
  std::unique_ptr<CWhosWhoList> three = ListFromImage(HexBytes(kThreeWhosWhoImageHex));
  const auto& e = three->Entries();
  // The round trip alone would miss a mistake made alike in reading and writing, such as two
  // fields swapped, so the fields are checked by themselves too.
  EXPECT_EQ(e[0]->Group(), u"友人");
  EXPECT_EQ(e[0]->Name(), u"山田");
  EXPECT_EQ(e[1]->memo, u"line1\r\nline2");
  EXPECT_EQ(e[2]->address, u"a@b.c,d@e.f");
}

TEST(CWhosWhoListTest, OldSchemaEntriesLoseNothingAndSaveAsSchemaFour) {
  // Schema 1: group, name, address only, in 8-bit strings; the address in
  // the legacy gateway notation.
  const std::string image = HexBytes(
      "01 00 | 02 00 | FF FF 00 00 0C 00 43 57 68 6F 73 57 68 6F 44 61 74 61 | 01 00"
      "00 | 03 42 6F 62 | 0A 49 4E 45 54 3A 61 40 62 2E 63"
      "01 80 | 01 00 | 02 8D 95 | 00 | 05 53 61 6C 65 73");
  test::TempDir dir;
  // This test goes through a file and not ListFromImage, because it is Load that turns the old
  // address notation into plain addresses.
  ASSERT_TRUE(WriteGuardedObjectGeneration(dir / "WHOSWHO.DAB0", GenerationHeader{}, image));
  // The callback tells Load which addresses are really names of distribution groups. Here only
  // Sales is one.
  std::unique_ptr<CWhosWhoList> list =
      CWhosWhoList::Load(dir.Path(), [](std::u16string_view name) { return name == u"Sales"; });
  ASSERT_EQ(list->GetCount(), 2u);
  const auto& e = list->Entries();
  EXPECT_EQ(e[0]->Name(), u"Bob");
  EXPECT_EQ(e[0]->address, u"a@b.c") << "the gateway prefix goes";
  EXPECT_EQ(e[0]->memo, u"");
  EXPECT_EQ(e[1]->Group(), u"黒");
  EXPECT_EQ(e[1]->address, u"Sales") << "a group name stays";
  // Whatever schema an entry was read from, it is written in the current one: the strings become
  // UTF-16 and each entry gains its memo, empty here.
  const std::string expected = HexBytes(
      "01 00 | 02 00 | FF FF 00 00 0C 00 43 57 68 6F 73 57 68 6F 44 61 74 61 | 04 00"
      "FF FE FF 00 | FF FE FF 03 42 00 6F 00 62 00 | FF FE FF 05 61 00 40 00 62 00 2E 00 63 00 | FF FE FF 00"
      "01 80 | 04 00 | FF FE FF 01 D2 9E | FF FE FF 00 | FF FE FF 05 53 00 61 00 6C 00 65 00 73 00 | FF FE FF 00");
  EXPECT_EQ(ToHex(ImageOf(*list)), ToHex(expected));
}

TEST(CWhosWhoListTest, SaveAndLoadThroughTheGuardedFile) {
  test::TempDir dir;
  CWhosWhoList list;
  Add(list, u"友人", u"山田", u"yamada@example.jp").memo = u"memo";
  ASSERT_TRUE(list.Save(dir.Path()));
  std::unique_ptr<CWhosWhoList> again = CWhosWhoList::Load(dir.Path());
  ASSERT_EQ(again->GetCount(), 1u);
  EXPECT_EQ(again->Entries()[0]->memo, u"memo");
  // Takes the frame of the guarded file off and compares what is left with the bare image, so the
  // file must hold exactly what Serialize writes.
  EXPECT_EQ(ToHex(*ParseObjectGeneration(ReadFileBytes(dir / "WHOSWHO.DAB0"))), ToHex(ImageOf(list)));
}

TEST(CWhosWhoListTest, DamagedFileIsReportedKeptAsideAndGivesAnEmptyList) {
  struct Row {
    const char* name;
    std::string image;
  };
  const Row rows[] = {
      // The count says 1000 entries, the file holds one.
      {"count past the end", HexBytes("01 00 | E8 03 | FF FF 00 00 0C 00 43 57 68 6F 73 57 68 6F 44 61 74 61 | 04 00"
                                      "FF FE FF 00 FF FE FF 00 FF FE FF 00 FF FE FF 00")},
      {"string past the end", HexBytes("01 00 | 01 00 | FF FF 00 00 0C 00 43 57 68 6F 73 57 68 6F 44 61 74 61 | 04 00"
                                       "FF FE FF 40 41 00")},
      {"unknown class", HexBytes("01 00 | 01 00 | FF FF 00 00 05 00 43 57 68 6F 58 | 04 00")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir dir;
    ScriptedPrompt prompt;
    ASSERT_TRUE(WriteGuardedObjectGeneration(dir / "WHOSWHO.DAB0", GenerationHeader{}, row.image));
    // Read back from disk because the file also holds the frame, so it is not equal to the row's
    // image.
    const std::string before = ReadFileBytes(dir / "WHOSWHO.DAB0");
    std::unique_ptr<CWhosWhoList> list = CWhosWhoList::Load(dir.Path(), {}, &prompt);
    EXPECT_EQ(list->GetCount(), 0u);
    // At least two messages are needed, since the first and the last are checked for different
    // texts: the damage, then the start with an empty list.
    ASSERT_GE(prompt.History().size(), 2u);
    EXPECT_NE(prompt.History()[0].text.find(u"ファイルが破損しています。"), std::u16string::npos);
    EXPECT_NE(prompt.History().back().text.find(u"空のリストで始めます。"), std::u16string::npos);
    // The next save may replace the file: its bytes are kept beside it.
    EXPECT_EQ(ReadFileBytes(dir / "WHOSWHO.DAB0.damaged"), before);
  }
}

TEST(CWhosWhoListTest, AbsentFileGivesAnEmptyListSilently) {
  test::TempDir dir;
  ScriptedPrompt prompt;
  // No file is the normal state before the first save, so it must not be reported as damage.
  EXPECT_EQ(CWhosWhoList::Load(dir.Path())->GetCount(), 0u);
  EXPECT_TRUE(prompt.History().empty());
}

// A save cut off after any step of its writing leaves a file that loads as
// the old list or the new one.
TEST(CWhosWhoListTest, InterruptedSaveLeavesTheOldOrTheNewList) {
  // Each round stops the save one step later. The first save that gets through ends the loop, so
  // 40 is only an upper limit.
  for (int step = 0; step < 40; ++step) {
    SCOPED_TRACE(step);
    test::TempDir dir;
    CWhosWhoList list;
    Add(list, u"", u"Old", u"old@example.com");
    // This save runs undisturbed, so there is a complete old list to fall back on.
    ASSERT_TRUE(list.Save(dir.Path()));
    Add(list, u"", u"New", u"new@example.com");
    bool finished = false;
    {
      // Lives only in this block, so the simulated crash does not reach the Load that follows.
      CrashingGenerationIo io(step);
      try {
        finished = list.Save(dir.Path());
      } catch (const SimulatedCrash&) {
      }
    }
    std::unique_ptr<CWhosWhoList> loaded = CWhosWhoList::Load(dir.Path());
    const size_t count = loaded->GetCount();
    // One entry is the old list and two are the new one. An empty list would mean that the
    // interrupted save had destroyed both.
    EXPECT_TRUE(count == 1 || count == 2) << count;
    // A save that reported success must be found on loading; the old list is acceptable only after
    // a crash.
    if (finished) {
      EXPECT_EQ(count, 2u);
      break;
    }
  }
}

TEST(CWhosWhoListTest, ColumnOrders) {
  CWhosWhoList list;
  Add(list, u"b", u"Yamada", u"y@example.jp");
  Add(list, u"B", u"Abe", u"z@example.jp");
  Add(list, u"a", u"Abe", u"x@example.jp");
  Add(list, u"", u"Carl", u"a@example.jp");
  struct Row {
    const char* name;
    int column;
    std::vector<std::u16string> addresses;
  };
  // By group the order is the empty one, a, B, b: B and b fold to the same text, and the exact
  // text then puts B first. By name the two Abe entries tie, and x@ comes before z@ although it
  // was added later, so a tie is not left to the order of adding.
  const Row rows[] = {
      // Letter case folds, and the exact bytes then put upper case first.
      {"group", 0, {u"a@example.jp", u"x@example.jp", u"z@example.jp", u"y@example.jp"}},
      {"name", 1, {u"x@example.jp", u"z@example.jp", u"a@example.jp", u"y@example.jp"}},
      {"address", 2, {u"a@example.jp", u"x@example.jp", u"y@example.jp", u"z@example.jp"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<CWhosWhoData*> sorted;
    list.GetSorted(row.column, sorted);
    std::vector<std::u16string> got;
    for (const CWhosWhoData* e : sorted) got.push_back(e->address);
    EXPECT_EQ(got, row.addresses);
  }
  std::vector<std::u16string> groups;
  list.GetGroupNames(groups);
  // Folding is for the order only: B and b remain two groups, and the empty group is listed as
  // well.
  EXPECT_EQ(groups, (std::vector<std::u16string>{u"", u"a", u"B", u"b"}));
}

TEST(CWhosWhoListTest, NamesOutsideTheCodePageAreOrderedByTheirText) {
  // Group and address are the same in all three, so only the name can decide. None of the three
  // symbols exists in code page 932, and a comparison made after converting to it could not tell
  // them apart.
  CWhosWhoData a(u"", u"x\U0001F600", u"a@example.jp");
  CWhosWhoData b(u"", u"x\U0001F601", u"a@example.jp");
  CWhosWhoData c(u"", u"x\u2603", u"a@example.jp");
  EXPECT_LT(CWhosWhoData::CompareName(a, b), 0);
  EXPECT_GT(CWhosWhoData::CompareName(b, a), 0);
  // Only the difference matters here, so the sign is left open.
  EXPECT_NE(CWhosWhoData::CompareName(a, c), 0);
  EXPECT_EQ(CWhosWhoData::CompareName(a, a), 0);
}

TEST(CWhosWhoListTest, LookupName) {
  CWhosWhoList list;
  Add(list, u"", u"山田", u"Yamada@Example.jp");
  Add(list, u"", u"Bob", u"bob@example.com");
  Add(list, u"", u"", u"noname@example.com");
  struct Row {
    const char* name;
    std::u16string query;
    bool found;
    std::u16string result;
  };
  // An unknown address leaves the caller's string alone, while an entry without a name is found
  // and empties it. Only the return value tells a caller which of the two happened.
  const Row rows[] = {
      {"exact", u"bob@example.com", true, u"Bob"},
      {"other case", u"yamada@EXAMPLE.JP", true, u"山田"},
      {"gateway prefix", u"INET:bob@example.com", true, u"Bob"},
      {"unknown", u"alice@example.com", false, u"kept"},
      {"empty name", u"noname@example.com", true, u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Set anew for each row to a text no entry has, so that an untouched string can be told from
    // an emptied one.
    std::u16string name = u"kept";
    EXPECT_EQ(list.LookupName(row.query, name), row.found);
    EXPECT_EQ(name, row.result);
  }
}

TEST(CWhosWhoListTest, FillNames) {
  CWhosWhoList list;
  Add(list, u"", u"Bob", u"bob@example.com");
  // The three cases are a known address without a name, a known address with another name, and an
  // unknown address.
  std::vector<ADDRESS_NAME> header = {{u"", u"bob@example.com", ""}, {u"Robert", u"bob@example.com", ""},
                                      {u"", u"alice@example.com", ""}};
  std::vector<ADDRESS_NAME> some = header;
  // With false only empty names are filled, so Robert stays as the mail had it. The unknown
  // address stays empty.
  list.FillNames(some, false);
  EXPECT_EQ(some[0].displayName, u"Bob");
  EXPECT_EQ(some[1].displayName, u"Robert");
  EXPECT_EQ(some[2].displayName, u"");
  std::vector<ADDRESS_NAME> every = header;
  // With true the name from the list replaces the one already there.
  list.FillNames(every, true);
  EXPECT_EQ(every[1].displayName, u"Bob");
}

// Lists far beyond the size where a fixed index would stop finding names.
TEST(CWhosWhoListTest, LargeListsFindEveryName) {
  CWhosWhoList list;
  // The names run through the letters, so neighbouring entries differ and a lookup that is off by
  // one gives the wrong name.
  for (int i = 0; i < 20000; ++i) {
    Add(list, u"", u"n" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)),
        u"user" + Utf8ToUtf16(std::to_string(i)) + u"@example.jp");
  }
  // User 8125, for example, must be nN, as 8125 % 26 is 13 and the letter 13 after A is N.
  for (int i : {0, 8124, 8125, 8126, 19999}) {
    std::u16string name;
    EXPECT_TRUE(list.LookupName(u"user" + Utf8ToUtf16(std::to_string(i)) + u"@example.jp", name)) << i;
    EXPECT_EQ(name, u"n" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)));
  }
  // A change rebuilds the index.
  list.Entries()[5]->marked = true;
  // Removing an entry shifts all those behind it, so positions remembered by an earlier lookup no
  // longer fit.
  list.RemoveMarked();
  std::u16string name;
  EXPECT_FALSE(list.LookupName(u"user5@example.jp", name));
  // Added after lookups have already run, so an index built once and kept would not know this
  // address.
  Add(list, u"", u"late", u"late@example.jp");
  EXPECT_TRUE(list.LookupName(u"late@example.jp", name));
  EXPECT_EQ(name, u"late");
}

}  // namespace
}  // namespace taruvo::test
