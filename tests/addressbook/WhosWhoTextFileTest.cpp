// Rid'o Zed text files: export and import in every encoding and layout,
// appending, the end-of-file mark, re-import, and hostile files.
#include "addressbook/WhosWhoTextFile.h"

#include <gtest/gtest.h>

#include "foundation/text/TextConversion.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PipeInPlace.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {
namespace {

// Takes address entries out to text and back: entries become lines, lines become encoded bytes in
// a file, and reading yields new entries that a merge moves into a list. The exporter borrows
// pointers while the importer hands over owned objects, so the samples stay owned by the test and
// Pointers gives the exporter its view of them. Refused appends and failed imports are checked for
// their message and for leaving the file, or the entries, as they were.
std::vector<const CWhosWhoData*> Pointers(const std::vector<std::unique_ptr<CWhosWhoData>>& entries) {
  std::vector<const CWhosWhoData*> out;
  for (const auto& e : entries) out.push_back(e.get());
  return out;
}

// The samples cover the awkward cases: Japanese text, an entry without a group, one without a
// name, and an address field holding two addresses with a comma, which must come back as one
// field.
std::vector<std::unique_ptr<CWhosWhoData>> SamplePeople() {
  std::vector<std::unique_ptr<CWhosWhoData>> people;
  people.push_back(std::make_unique<CWhosWhoData>(u"友人", u"山田 太郎", u"yamada@example.jp"));
  people.push_back(std::make_unique<CWhosWhoData>(u"", u"Bob", u"bob@example.com"));
  people.push_back(std::make_unique<CWhosWhoData>(u"会社", u"", u"a@b.c,d@e.f"));
  return people;
}

TEST(WhosWhoTextFileTest, ExportThenImportRoundTripsInEveryEncodingAndLayout) {
  const struct {
    const char* name;
    TextFileEncoding encoding;
  } encodings[] = {{"Shift_JIS", kTextShiftJis}, {"UTF-8", kTextUtf8}, {"UTF-16LE", kTextUtf16LE},
                   {"UTF-16BE", kTextUtf16BE}};
  const auto people = SamplePeople();
  for (const auto& enc : encodings) {
    for (int format : {kWhosWhoGroupNameAddress, kWhosWhoNameAddress, kWhosWhoAddressName}) {
      SCOPED_TRACE(std::string(enc.name) + " layout " + std::to_string(format));
      // A fresh folder for each combination, so no export meets the file of the one before.
      TempDir dir;
      ASSERT_TRUE(ExportWhosWhoFile(dir / "out.txt", Pointers(people), format, enc.encoding, false));
      std::vector<std::unique_ptr<CWhosWhoData>> read;
      // The reader is told the layout but not the encoding, which it has to find from the bytes.
      ASSERT_TRUE(ReadWhosWhoImportFile(dir / "out.txt", format, read));
      ASSERT_EQ(read.size(), people.size());
      for (size_t i = 0; i < people.size(); ++i) {
        EXPECT_EQ(read[i]->Name(), people[i]->Name());
        EXPECT_EQ(read[i]->address, people[i]->address);
        // Only the layout with a group column can bring the group back; from the other two it
        // comes back empty.
        EXPECT_EQ(read[i]->Group(), format == kWhosWhoGroupNameAddress ? people[i]->Group() : u"");
      }
    }
  }
}

TEST(WhosWhoTextFileTest, ExportLines) {
  CWhosWhoData noGroup(u"", u"Bob", u"bob@example.com");
  EXPECT_EQ(WhosWhoExportLine(noGroup, kWhosWhoGroupNameAddress), u"\tBob\tbob@example.com")
      << "an entry without group begins with a TAB";
  // A TAB or line break inside a field would be read back as a field or line end. Each such
  // character becomes one blank, so \r\n leaves two.
  CWhosWhoData hostile(u"a\tb", u"Evil\r\nName\tX", u"e@x");
  EXPECT_EQ(WhosWhoExportLine(hostile, kWhosWhoGroupNameAddress), u"a b\tEvil  Name X\te@x");
  EXPECT_EQ(WhosWhoExportLine(hostile, kWhosWhoAddressName), u"e@x\tEvil  Name X");
  // The mark FF FE, then 21 characters of two bytes: 3 for Bob, 1 TAB, 15 for the address and 2
  // for the line end, so 2 + 42 = 44. The length is given because the zero bytes would end the
  // literal early, and the mark is a literal of its own because the B after it would be read as a
  // further hex digit.
  EXPECT_EQ(WhosWhoExportBytes({&noGroup}, kWhosWhoNameAddress, kTextUtf16LE, true),
            std::string("\xFF\xFE" "B\0o\0b\0\t\0b\0o\0b\0@\0e\0x\0a\0m\0p\0l\0e\0.\0c\0o\0m\0\r\0\n\0", 44));
}

TEST(WhosWhoTextFileTest, Appending) {
  CWhosWhoData bob(u"", u"Bob", u"bob@example.com");
  struct Row {
    const char* name;
    std::string existing;
    TextFileEncoding encoding;
    bool accepted;
    std::string after;
  };
  // An accepted append removes the Ctrl-Z at the end, so the new line does not land behind the
  // end-of-file mark, and writes no second byte order mark. A file in another encoding is refused,
  // since mixing two would make it unreadable.
  const Row rows[] = {
      {"UTF-8 ending in Ctrl-Z", "\xEF\xBB\xBF" "x\ty@z\r\n\x1A", kTextUtf8, true,
       "\xEF\xBB\xBF" "x\ty@z\r\nBob\tbob@example.com\r\n"},
      {"Shift_JIS ending in Ctrl-Z", "x\ty@z\r\n\x1A", kTextShiftJis, true, "x\ty@z\r\nBob\tbob@example.com\r\n"},
      {"Shift_JIS into UTF-16", std::string("\xFF\xFE" "x\0", 4), kTextShiftJis, false,
       std::string("\xFF\xFE" "x\0", 4)},
      {"UTF-8 into Shift_JIS", "x\ty@z\r\n", kTextUtf8, false, "x\ty@z\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    WriteFileBytes(dir / "out.txt", row.existing);
    const Outcome written = ExportWhosWhoFile(dir / "out.txt", {&bob}, kWhosWhoNameAddress, row.encoding, true);
    EXPECT_EQ(written.Succeeded(), row.accepted);
    if (!row.accepted) {
      EXPECT_EQ(written.Error().text, kEncodingMismatchMessage);
    }
    // Compared for refused rows too, which must leave every byte as it was. Hex keeps marks and
    // control bytes visible in a failure message.
    EXPECT_EQ(ToHex(ReadFileBytes(dir / "out.txt")), ToHex(row.after));
  }
  TempDir dir;
  WriteFileBytes(dir / "out.txt", "old text");
  // Without appending, the old contents go entirely and the UTF-8 file starts with its mark.
  ASSERT_TRUE(ExportWhosWhoFile(dir / "out.txt", {&bob}, kWhosWhoNameAddress, kTextUtf8, false));
  EXPECT_EQ(ReadFileBytes(dir / "out.txt"), "\xEF\xBB\xBF" "Bob\tbob@example.com\r\n") << "overwritten";
}

TEST(WhosWhoTextFileTest, ImportLines) {
  struct Row {
    const char* name;
    std::u16string text;
    int format;
    std::vector<std::u16string> groupNameAddress;  // three texts per entry
  };
  // The rows also show that (なし) in the group column means no group, that fields after the third
  // are ignored, that a lone CR ends a line, and that an empty line gives no entry.
  const Row rows[] = {
      {"one field in layout 0 has no address", u"only\r\n", kWhosWhoGroupNameAddress, {}},
      {"one field in layout 2 is the address", u"only", kWhosWhoAddressName, {u"", u"", u"only"}},
      {"no group", u"(なし)\tN\ta@x\textra\n", kWhosWhoGroupNameAddress, {u"", u"N", u"a@x"}},
      {"not trimmed, CR ends", u" g \t n \t a@x \rG\tM\tb@x", kWhosWhoGroupNameAddress,
       {u" g ", u" n ", u" a@x ", u"G", u"M", u"b@x"}},
      {"layout 1", u"N\ta@x\n\n", kWhosWhoNameAddress, {u"", u"N", u"a@x"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::unique_ptr<CWhosWhoData>> entries;
    ASSERT_TRUE(ParseWhosWhoImportText(row.text, row.format, 10, entries));
    std::vector<std::u16string> got;
    for (const auto& e : entries) {
      got.push_back(e->Group());
      got.push_back(e->Name());
      got.push_back(e->address);
    }
    // All entries are laid out in one flat list, so a surplus or missing entry fails as well as a
    // wrong field; an empty list means no entry at all.
    EXPECT_EQ(got, row.groupNameAddress);
  }
}

TEST(WhosWhoTextFileTest, ImportFailures) {
  TempDir dir;
  std::vector<std::unique_ptr<CWhosWhoData>> entries;
  const Outcome missing = ReadWhosWhoImportFile(dir / "none.txt", 0, entries);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.Error().text, kCannotOpenMessage);

  WriteFileBytes(dir / "empty.txt", "no address here\r\n");
  // The file opens, but its one line has no TAB and so no address in layout 0. That is reported
  // with a different message from a file that cannot be opened.
  const Outcome nothing = ReadWhosWhoImportFile(dir / "empty.txt", 0, entries);
  ASSERT_FALSE(nothing);
  EXPECT_EQ(nothing.Error().text, kImportNothingMessage);

  // A million lines: refused as a whole with a message, the file untouched.
  std::string big;
  // The longest line is 13 bytes, N, TAB, p999999@x and CR LF, so a million lines stay below 13 MB
  // and fit the 20 MiB reserved here without regrowing.
  big.reserve(20u << 20);
  for (int i = 0; i < 1000000; ++i) big += "N\tp" + std::to_string(i) + "@x\r\n";
  WriteFileBytes(dir / "big.txt", big);
  const Outcome tooMany = ReadWhosWhoImportFile(dir / "big.txt", kWhosWhoNameAddress, entries);
  ASSERT_FALSE(tooMany);
  EXPECT_NE(tooMany.Error().text.find(u"多すぎます"), std::u16string::npos);
  // The refusal hands over nothing, not even the lines read before it.
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(ReadFileBytes(dir / "big.txt").size(), big.size());

  // A named pipe in the file's place is refused at once; nothing writes to
  // it, so a reader that waited would wait for ever.
  Outcome piped;
  EXPECT_TRUE(test::EndsWithPipeInPlace(dir / "pipe.txt", [&] { piped = ReadWhosWhoImportFile(dir / "pipe.txt", 0, entries); }));
  ASSERT_FALSE(piped);
  EXPECT_EQ(piped.Error().text, kCannotOpenMessage);
  // A link to a file is the file the user named.
  WriteFileBytes(dir / "real.txt", "N\tp@x\r\n");
  std::filesystem::create_symlink(dir / "real.txt", dir / "link.txt");
  ASSERT_TRUE(ReadWhosWhoImportFile(dir / "link.txt", kWhosWhoNameAddress, entries));
  EXPECT_EQ(entries.size(), 1u);
}

TEST(WhosWhoTextFileTest, ReimportAddsNothingAndMarksTheMatches) {
  CWhosWhoList list;
  for (auto& person : SamplePeople()) list.AddEntry(std::move(person));
  list.AddEntry(std::make_unique<CWhosWhoData>(u"", u"Other", u"other@example.com"));
  TempDir dir;
  std::vector<const CWhosWhoData*> firstThree;
  for (size_t i = 0; i < 3; ++i) firstThree.push_back(list.Entries()[i].get());
  // Only three of the four entries are exported, so the fourth must stay unmarked after the
  // import.
  ASSERT_TRUE(ExportWhosWhoFile(dir / "out.txt", firstThree, kWhosWhoGroupNameAddress, kTextUtf8, false));

  std::vector<std::unique_ptr<CWhosWhoData>> read;
  ASSERT_TRUE(ReadWhosWhoImportFile(dir / "out.txt", kWhosWhoGroupNameAddress, read));
  // The result counts the added entries. Each read entry matches one already there, which gets
  // marked instead.
  EXPECT_EQ(MergeWhosWhoImport(list, std::move(read)), 0u);
  ASSERT_EQ(list.GetCount(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(list.Entries()[i]->marked, i < 3) << i;

  // A new person and a known address under another name are both added.
  std::vector<std::unique_ptr<CWhosWhoData>> more;
  ASSERT_TRUE(ParseWhosWhoImportText(u"\tCarol\tcarol@x\n\tRobert\tbob@example.com\n\tBob\tBOB@example.com\n",
                                     kWhosWhoGroupNameAddress, 10, more));
  // Carol is new and Robert is a second name for Bob's address, so both are added. The third line
  // differs from Bob's entry only in letter case and counts as the same, so 4 + 2 = 6.
  EXPECT_EQ(MergeWhosWhoImport(list, std::move(more)), 2u);
  EXPECT_EQ(list.GetCount(), 6u);
  EXPECT_TRUE(list.Entries()[1]->marked) << "Bob matched by address without letter case";
  EXPECT_FALSE(list.Entries()[3]->marked);
}

}  // namespace
}  // namespace taruvo::test
