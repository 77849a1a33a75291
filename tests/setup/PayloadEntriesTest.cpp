/*
 * Tests the reader of a payload's entry area, using byte strings built by hand.
 * ExtractPayloadEntries goes through the area from a given start, checks each entry and hands it
 * to a writer, until it meets the end byte. It returns the number of entries, or one code for a
 * defect in the bytes and another for a writer that refused. An entry reaches the writer only
 * after its own checks, so a later defect does not undo what was written before.
 */
#include "setup/PayloadEntries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/PayloadFormat.h"
#include "setup/PayloadSource.h"
#include "tests/setup/PayloadFixtures.h"

namespace taruvo {
namespace {

using test::EndByte;
using test::FirstEntryBytes;
using test::HexBytes;
using test::SecondEntryBytes;

struct WrittenEntry {
  std::u16string name;
  std::string bytes;
  uint64_t fileTime;
};

// What one extraction returned and the entries its writer was given, in order.
struct EntryRun {
  int result = 0;
  std::vector<WrittenEntry> written;
};

EntryRun RunEntries(const std::string& area, bool writerFails = false) {
  EntryRun run;
  const MemoryPayloadSource source(area);
  run.result = ExtractPayloadEntries(source, 0, area.size(), [&](const PayloadEntry& entry) {
    // Copies the bytes, so the record does not depend on the entry after the call. Recording comes
    // before the answer, so a refused entry is listed too.
    run.written.push_back({entry.name, std::string(entry.bytes), entry.fileTime});
    return !writerFails;
  });
  return run;
}

TEST(PayloadEntries, ReadsEveryEntryInOrderWithItsBytesAndTime) {
  // The text behind the end byte lies inside the area but is ignored: reading stops at the end
  // byte.
  const EntryRun run = RunEntries(FirstEntryBytes() + SecondEntryBytes() + EndByte() + "code signature follows");
  ASSERT_EQ(run.result, 2);
  ASSERT_EQ(run.written.size(), 2u);
  EXPECT_EQ(run.written[0].name, u"a.txt");
  EXPECT_EQ(run.written[0].bytes, "hello");
  EXPECT_EQ(run.written[0].fileTime, 116444736000000000ull);
  EXPECT_EQ(run.written[1].name, u"b.md");
  EXPECT_EQ(run.written[1].bytes, "xy");
}

TEST(PayloadEntries, DefectsEndTheExtractionWithMinusOneAfterEarlierEntriesWereWritten) {
  struct Case {
    const char* name;
    std::string second;
    bool endByte = true;  // the end byte follows
    size_t written = 1;   // entries written before the failure
  };
  // Seven bytes come before the size fields: the type, two for the name's length and four for
  // "b.md". Cutting them off with substr(7) lets a case supply its own name and keep the rest
  // sound. Six fields of four bytes and the three stored bytes bring the entry to 34, so a cut at
  // 33 loses only the last byte and a cut at 12 ends inside the fields.
  const Case cases[] = {
      {"type 0x7E instead of 0x7F", SecondEntryBytes("7E")},
      {"method 0x1E with its stored CRC right", SecondEntryBytes("7F", "1E", "99 28 E6 8F", "0E 6D C6 27")},
      {"wrong file CRC", SecondEntryBytes("7F", "1F", "98 28 E6 8F")},
      {"wrong stored CRC", SecondEntryBytes("7F", "1F", "99 28 E6 8F", "39 07 04 27")},
      {"zero-length file",
       HexBytes("7F | 04 00 | 'b.md' | 00 00 00 00 | 00 00 00 00 | 00 00 00 00 | 00 00 00 00 | 01 00 00 00 |"
                "32 AE 6D 9A | 1F")},
      {"stored size not the file size + 1",
       HexBytes("7F | 04 00 | 'b.md' | 01 00 00 00 | 00 00 00 00 | 00 00 00 00 | 8A 97 45 E0 |"
                "03 00 00 00 | 39 07 04 26 | 1F 'xy'")},
      {"name ../x", HexBytes("7F 04 00 '../x'") + SecondEntryBytes().substr(7)},
      {"absolute name /etc", HexBytes("7F 04 00 '/etc'") + SecondEntryBytes().substr(7)},
      {"name with a backslash", HexBytes("7F 04 00 'a\\b.'") + SecondEntryBytes().substr(7)},
      {"name ..", HexBytes("7F 02 00 '..'") + SecondEntryBytes().substr(7)},
      {"name with a control character", HexBytes("7F 04 00 'ab' 0A 'c'") + SecondEntryBytes().substr(7)},
      {"name with a NUL", HexBytes("7F 04 00 'ab' 00 'c'") + SecondEntryBytes().substr(7)},
      {"name that is not UTF-8", HexBytes("7F 04 00 'ab' C0 AF") + SecondEntryBytes().substr(7)},
      {"empty name", HexBytes("7F 00 00") + SecondEntryBytes().substr(7)},
      {"cut in its stored bytes", SecondEntryBytes().substr(0, 33), false},
      {"cut in its fields", SecondEntryBytes().substr(0, 12), false},
      {"no end byte", SecondEntryBytes(), false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EntryRun run = RunEntries(FirstEntryBytes() + c.second + (c.endByte ? EndByte() : ""));
    EXPECT_EQ(run.result, kPayloadFormatError);
    // Without an end byte both entries are sound and written, and the error comes only when the
    // area runs out. The size is asserted because the next line reads the first element.
    ASSERT_EQ(run.written.size(), c.written);
    EXPECT_EQ(run.written[0].name, u"a.txt");
  }
}

TEST(PayloadEntries, TheEndByteAtTheStartGivesNoEntries) {
  EXPECT_EQ(RunEntries(EndByte()).result, 0);
  // An empty area is a defect and not a payload without entries, since even that needs its end
  // byte.
  EXPECT_EQ(RunEntries("").result, kPayloadFormatError);
}

TEST(PayloadEntries, AWriterFailureGivesMinusTwo) {
  const EntryRun run = RunEntries(FirstEntryBytes() + SecondEntryBytes() + EndByte(), true);
  EXPECT_EQ(run.result, kPayloadWriterFailed);
  // The refusal of the first entry ends the run, so the second is never offered.
  EXPECT_EQ(run.written.size(), 1u);
}

TEST(PayloadEntries, NothingIsReadPastTheEntryArea) {
  // The end byte lies just outside the area the header gives: the entries
  // inside are read, the byte behind them is not.
  const std::string bytes = FirstEntryBytes() + EndByte();
  const MemoryPayloadSource source(bytes);
  int calls = 0;
  // Accepts every entry, so a failure below can only come from the bytes or the area's limits.
  const PayloadWriter writer = [&](const PayloadEntry&) { return ++calls > 0; };
  EXPECT_EQ(ExtractPayloadEntries(source, 0, bytes.size() - 1, writer), kPayloadFormatError);
  EXPECT_EQ(ExtractPayloadEntries(source, 0, bytes.size(), writer), 1);
  // A stored size of 4 GB - 1 in a small area is refused before anything of
  // that size is allocated (the sanitizers would report the allocation).
  const std::string huge =
      HexBytes("7F | 01 00 | 'h' | FE FF FF FF | 00 00 00 00 | 00 00 00 00 | 00 00 00 00 | FF FF FF FF |"
               "00 00 00 00 | 1F 'h' 1A");
  // The stored size is the file size plus one for the method byte (4294967294 + 1), so that rule
  // is met and it is the area's limit that must refuse the entry.
  const MemoryPayloadSource hugeSource(huge);
  EXPECT_EQ(ExtractPayloadEntries(hugeSource, 0, huge.size(), writer), kPayloadFormatError);
  // A start beyond the end of the source is refused as well, whatever length is asked for.
  EXPECT_EQ(ExtractPayloadEntries(hugeSource, huge.size() + 1, 10, writer), kPayloadFormatError);
}

TEST(PayloadEntries, DecodeStoredEntryTakesOnlyTheStoredMethod) {
  // The stored bytes must be one longer than the file size: four bytes match a size of 3, but not
  // the size of 2 tried below. An empty input lacks even the method byte.
  EXPECT_EQ(DecodeStoredEntry(HexBytes("1F 'abc'"), 3), std::optional<std::string_view>("abc"));
  EXPECT_FALSE(DecodeStoredEntry(HexBytes("1E 'abc'"), 3));
  EXPECT_FALSE(DecodeStoredEntry(HexBytes("1F 'abc'"), 2));
  EXPECT_FALSE(DecodeStoredEntry("", 0));
}

}  // namespace
}  // namespace taruvo
