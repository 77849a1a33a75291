/*
 * Searches installer images for the marker that introduces a payload and checks what the search
 * reports. The first three tests build the image in memory and pass it through LocateBytes; the
 * last goes through SetupPayload and real paths. A found payload gives a base just behind the
 * 24-byte marker, where the header starts; EntryStart and entrySize are then what
 * ExtractPayloadEntries needs to walk the entries.
 */
#include "setup/PayloadLocator.h"

#include <gtest/gtest.h>

#include <string>

#include "setup/PayloadEntries.h"
#include "tests/setup/PayloadFixtures.h"
#include "tests/support/PipeInPlace.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using test::EndByte;
using test::FirstEntryBytes;
using test::GoodPayload;
using test::HeaderBytes;
using test::HexBytes;
using test::MarkerBytes;
using test::SecondEntryBytes;

LocatedPayload LocateBytes(const std::string& bytes) { return LocatePayloadIn(MemoryPayloadSource(bytes)); }

TEST(PayloadLocator, FindsTheMarkerAtAMultipleOf256AndReadsTheHeader) {
  const std::string image = std::string(512, 'P') + GoodPayload() + "signature";
  const LocatedPayload found = LocateBytes(image);
  ASSERT_EQ(found.code, kPayloadFound);
  // The marker starts at 512 = 2 * 256 and takes 24 bytes, so the header begins at 536. The bytes
  // after the payload do not disturb the search.
  EXPECT_EQ(found.base, 512u + 24u);
  EXPECT_EQ(found.header.version, u"2.07");
  EXPECT_EQ(found.header.fileCount, 2u);
  EXPECT_EQ(found.header.entryOffset, 52u);
  EXPECT_EQ(found.header.entrySize, 73u);
  EXPECT_TRUE(found.notice.empty());
  const MemoryPayloadSource source(image);
  EXPECT_EQ(ExtractPayloadEntries(source, found.EntryStart(), found.header.entrySize,
                                  [](const PayloadEntry&) { return true; }),
            2);
}

TEST(PayloadLocator, ResultCodesOfDamagedInstallers) {
  struct Case {
    const char* name;
    std::string bytes;
    int code;
  };
  const std::string stub(256, 'P');
  // Without a whole marker at a multiple of 256 that has bytes behind it, the answer is
  // kPayloadNoMarker; behind such a marker, a header, notice or entry area that does not fit in
  // the file is kPayloadDamaged. The size FF FF FF FF also catches 32-bit sums: 52 + 4294967295
  // would wrap to 51 and seem to fit. The notice case claims 0x10000000 bytes at offset 52.
  const Case cases[] = {
      {"marker at 100, not a multiple of 256", std::string(100, 'P') + GoodPayload(), kPayloadNoMarker},
      {"marker at 257", std::string(257, 'P') + GoodPayload(), kPayloadNoMarker},
      {"no marker", stub + HeaderBytes(), kPayloadNoMarker},
      {"a marker of three pieces", stub + MarkerBytes().substr(6) + "xxxxxx" + HeaderBytes(), kPayloadNoMarker},
      {"empty file", "", kPayloadNoMarker},
      {"a file of 23 bytes", std::string(23, '#'), kPayloadNoMarker},
      {"a marker that ends the file", stub + MarkerBytes(), kPayloadNoMarker},
      {"header cut short", stub + MarkerBytes() + HeaderBytes().substr(0, 51), kPayloadDamaged},
      {"entry area cut short", stub + GoodPayload().substr(0, GoodPayload().size() - 1), kPayloadDamaged},
      {"entry area larger than the file", stub + MarkerBytes() + HeaderBytes("02 00 00 00", "FF FF FF FF") +
                                              FirstEntryBytes() + EndByte(), kPayloadDamaged},
      {"notice past the end", stub + MarkerBytes() + HeaderBytes().substr(0, 32) +
                                  HexBytes("34 00 00 00 | 00 00 00 10 | 00 00 00 00 | 34 00 00 00 | 01 00 00 00 | 1A"),
       kPayloadDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LocateBytes(c.bytes).code, c.code);
  }
}

TEST(PayloadLocator, TheFirstMarkerWinsAndTheNoticeIsRead) {
  // Notice "お知らせ" (4 units) and one odd byte, which is ignored.
  const std::string withNotice = MarkerBytes() + HeaderBytes().substr(0, 32) +
                                 HexBytes("34 00 00 00 | 09 00 00 00 | 00 00 00 00 | 3D 00 00 00 | 01 00 00 00") +
                                 HexBytes("4A 30 E5 77 89 30 5B 30 FF") + EndByte();
  const LocatedPayload found = LocateBytes(std::string(256, 'P') + withNotice + std::string(200, 'P') + GoodPayload());
  ASSERT_EQ(found.code, kPayloadFound);
  EXPECT_EQ(found.base, 256u + 24u);
  // The notice takes bytes 52 to 60 after base, so the entries start at 61 (3D); its 9 bytes hold
  // 4 whole units. With no files, the entry area is the end byte alone.
  EXPECT_EQ(found.notice, u"お知らせ");
  EXPECT_EQ(found.header.fileCount, 0u);
}

TEST(PayloadLocator, FilesThatCannotBeOpenedOrHoldNoPayload) {
  test::TempDir dir;
  SetupPayload missing;
  EXPECT_EQ(missing.Locate(dir / "missing"), kPayloadCannotOpen);
  SetupPayload folder;
  EXPECT_EQ(folder.Locate(dir.Path()), kPayloadCannotOpen);
  // A pipe with no writer is refused at once.
  SetupPayload pipe;
  // Starts as a different code, so a callback that never finishes cannot pass.
  int pipeCode = kPayloadFound;
  EXPECT_TRUE(test::EndsWithPipeInPlace(dir / "pipe", [&] { pipeCode = pipe.Locate(dir / "pipe"); }))
      << "waited on the pipe";
  EXPECT_EQ(pipeCode, kPayloadCannotOpen);
  // The test program itself is an installer without a payload; its image
  // holds the marker's piece but never a whole marker.
  SetupPayload own;
  EXPECT_EQ(own.LocateOwn(), kPayloadNoMarker);
  // 1000 + 24 bytes put the marker at 1024 = 4 * 256.
  test::WriteFileBytes(dir / "installer", std::string(1000, 'P') + std::string(24, '\0') + GoodPayload());
  SetupPayload file;
  ASSERT_EQ(file.Locate(dir / "installer"), kPayloadFound);
  EXPECT_EQ(file.Found().base, 1024u + 24u);
  EXPECT_EQ(ExtractPayloadEntries(file.Source(), file.Found().EntryStart(), file.Found().header.entrySize,
                                  [](const PayloadEntry&) { return true; }),
            2);
}

}  // namespace
}  // namespace taruvo
