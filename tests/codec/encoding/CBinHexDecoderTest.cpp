/*
 * Checks the BinHex decoder on complete, damaged and truncated blocks, on the older hexadecimal
 * and compressed forms, and through its file and line functions. DecodeText is the common path: it
 * wraps the text in a source, collects the written pieces and returns them with the result and the
 * name. Data reaches the writer while decoding is still going on, so a failed result can come with
 * data already delivered.
 */
#include "codec/encoding/CBinHexDecoder.h"

#include <gtest/gtest.h>
#include "foundation/files/CFileMode.h"
#include "tests/support/TestPaths.h"

#include <thread>
#include <vector>

namespace taruvo {
namespace {

// Fixtures made with an independent encoder (CRC-16/XMODEM of each part,
// runs of three or more coded with 0x90).
constexpr std::string_view kBinHexHello =
    "Some prose before the block.\r\n"
    "(This file must be converted with BinHex 4.0)\r\n"
    "\r\n"
    ":#@KPE'a[,R4iG!\"849K8G(4iG!#3\"3m!N!6QY%KPE'a[,#\"#D@j)CAJK#Y$&!!!:\r\n";

// Data: 40 "A", three 0x90, "xyz", bytes 0..255; resource "RSRC" three times.
constexpr std::string_view kRuns =
    "(This file must be converted with BinHex 4.0)\r\n"
    "\r\n"
    ":#(*eER-ZBQPZ!&4&@&4dG(Kd!*!%!5i!N!--lBT\"N#L3!*!!N!\"iHAS!!3)$\"!8'\r\n"
    "\"`J*#JX-$3i2%\"%5%a39&KFB'4SE(\"dH(b!K)L-N*5BR+#NU+b`Y,Lm`-6)c0$8f\r\n"
    "0cJj1MXm26ir3%&#3d4&4NG)58T,6%e16e\"48P0899CA@&PD@eaGAPpJB@*MC'9Q\r\n"
    "CfKTDQYXE@j[F(&bFh4eGRGiHATlI(eqIi#\"JS1%KBD(L)Q+Lib0MSq3!*'5Nj59\r\n"
    "PTHBQCUER*fHRk#KSU1NTDDRU+QUUkbYVUq`XE+cY,@fYlLjZVZm[Ekr`-(#`m6&\r\n"
    "aXI)bFV,c-h1cp$4dY28eGEAf0RDfpcGhYrJiH,Mj1AQjqMTkZ[XlHl[m2(bmr6e\r\n"
    "p[IiqIVlr2hqrdEP8P053e*68N058e*$-Rd:\r\n";

// The expected data fork of kRuns, 302 bytes in all. The literal 0x90 bytes matter because 0x90 is
// also the mark of a run, and the last loop adds every byte value once.
std::string RunsData() {
  std::string data(40, 'A');
  data += "\x90\x90\x90xyz";
  for (int i = 0; i < 256; ++i) data.push_back(static_cast<char>(i));
  return data;
}

struct BinHexResult {
  bool ok;
  std::string data;
  std::string name;
};

// Without output the writer stays empty and the decoder only checks the block. The name is fetched
// after Decode, and also when decoding failed.
BinHexResult DecodeText(std::string_view text, bool withOutput = true) {
  BinHexTextSource source(text);
  BinHexResult result{false, {}, {}};
  CBinHexDecoder::Writer writer;
  if (withOutput) writer = [&](std::string_view piece) { result.data += piece; };
  CBinHexDecoder decoder(source, writer);
  result.ok = decoder.Decode();
  result.name = decoder.Name();
  return result;
}

TEST(CBinHexDecoder, DecodesHqxBlocks) {
  struct Case {
    const char* name;
    std::string_view text;
    bool ok;
    std::string data;
    std::string fileName;
  };
  // A wrong data CRC still comes with the full data, since the CRC can be tested only after the
  // bytes have been written. A caller must therefore go by the result and not by the presence of
  // output.
  const Case kCases[] = {
      {"banner, prose before it", kBinHexHello, true, "Hello, BinHex!\n", "hello.txt"},
      {"runs, literal 0x90 and a resource fork", kRuns, true, RunsData(), "runs.bin"},
      {"no banner", ":\"@FZG(Kd!&4&@&4dG(Kd!*!&!`#3\"+3kB@*MRGB!!!:\r\n", true, "abc", "g.txt"},
      {"slash in the name", ":#@%[BLpM,R4iG!\"849K8G(4iG!#3\"3%!N!51SAMrR`!!:\r\n", true, "x", "a_b_c.txt"},
      {"70-byte name keeps 63", ":4Nk34J\"849K8G(4iG!#3\"33!N!3)AQ4KG''(BJ!!:\r\n", true, "data",
       std::string(63, 'N')},
      {"wrong data CRC", ":\"f*KC#jdH(3!9%9B9(4dH(3!N!82!*!%59&)C@aXEb`J3QPZ5'9i)3V3a!!!:\r\n", false,
       "Hello, BinHex!\n", "bad.txt"},
      {"no block at all", "just text\r\nand more\r\n", false, "", ""},
      {"empty", "", false, "", ""},
      {"cut off in the data fork", kBinHexHello.substr(0, kBinHexHello.size() - 30), false, "", "hello.txt"},
      {"colon not at a line start", "text :\"@FZG(Kd!&4&@&4dG(Kd!*!&!`#3\"+3kB@*MRGB!!!:\r\n", false, "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const BinHexResult r = DecodeText(c.text);
    EXPECT_EQ(r.ok, c.ok);
    // A failing case with no expected data is not compared, because a block cut off in the data
    // fork may have delivered some bytes before the end.
    if (c.ok || !c.data.empty()) {
      EXPECT_EQ(r.data, c.data);
    }
    // The name is compared for failing cases too: a block that breaks behind its header still
    // reports it.
    EXPECT_EQ(r.name, c.fileName);
  }
}

TEST(CBinHexDecoder, HeaderCrcIsTestedBeforeAnyDataIsWritten) {
  std::string text(kBinHexHello);
  // Change one character inside the header (the name) so that its CRC fails.
  const size_t at = text.find(":#@KPE") + 4;
  // The character found here is the "P", the fourth of the first group, which carries low bits of
  // the "e" in "hello.txt". Changing it leaves the length byte of the name alone, so the header
  // keeps its layout and only the CRC can give the change away.
  text[at] = text[at] == 'E' ? 'F' : 'E';
  const BinHexResult r = DecodeText(text);
  EXPECT_FALSE(r.ok);
  // Unlike a wrong data CRC, a wrong header CRC stops the decoder before the writer is called.
  EXPECT_EQ(r.data, "");
}

TEST(CBinHexDecoder, ValidatesWithoutOutput) {
  // The same checks run without a writer, and the name is still available.
  const BinHexResult r = DecodeText(kRuns, false);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.name, "runs.bin");
}

TEST(CBinHexDecoder, HugeForkLengthFailsQuickly) {
  // Header claiming a data fork of 0xFFFFFFFF bytes, with a correct header CRC:
  // name "x", type/creator/flags zero, lengths FFFFFFFF and 0.
  // Bytes: 01 78 00 | 10 zero bytes | FF FF FF FF 00 00 00 00 | CRC
  const std::string text = ":!AJ!N![rN!3!N!4Aq3:\r\n";
  const BinHexResult r = DecodeText(text);
  // The block ends behind the header, so decoding has to fail for lack of input however large the
  // length claims to be.
  EXPECT_FALSE(r.ok);
  // The header passed its CRC, so its name is kept.
  EXPECT_EQ(r.name, "x");
}

TEST(CBinHexDecoder, ReadsFromAnArrayOfLines) {
  // The lines come with and without a line break at their end, and the source has to accept both.
  const std::vector<std::string_view> lines = {
      "before",
      "(This file must be converted with BinHex 4.0)\r\n",
      "",
      ":#@KPE'a[,R4iG!\"849K8G(4iG!#3\"3m!N!6QY%KPE'a[,#\"#D@j)CAJK#Y$&!!!:",
      "after",
  };
  BinHexLineSource source(lines, 0);
  std::string data;
  CBinHexDecoder decoder(source, [&](std::string_view piece) { data += piece; });
  EXPECT_TRUE(decoder.Decode());
  EXPECT_EQ(data, "Hello, BinHex!\n");
  EXPECT_EQ(source.LineAfterStop(), 4u);
}

TEST(CBinHexDecoder, DecodesTheOlderForms) {
  struct Case {
    const char* name;
    std::string_view text;
    bool ok;
    std::string data;
  };
  // The checksum of the hexadecimal form is the low byte of the sum of the data: 48 + 65 + 6C + 6C
  // + 6F is 1F4 in hexadecimal, hence F4. Decoding stops at the first bad digit, so the lower-case
  // "6c" leaves only "He".
  const Case kCases[] = {
      {"hexadecimal", "#TEXTttxt\r\n***DATA\r\n48656C6C6F\r\n***END\r\n***CHECKSUM:F4\r\n", true, "Hello"},
      {"hexadecimal, wrong checksum", "#TEXTttxt\r\n***DATA\r\n48656C6C6F\r\n***END\r\n***CHECKSUM:F5\r\n",
       false, "Hello"},
      {"hexadecimal, lower-case digit", "#TEXTttxt\r\n***DATA\r\n48656c6C6F\r\n***END\r\n***CHECKSUM:F4\r\n",
       false, "He"},
      {"hexadecimal, no end", "#TEXTttxt\r\n***DATA\r\n48656C6C6F\r\n", false, "Hello"},
      {"compressed, two data lines, a resource line and trailing blanks dropped",
       "#TEXTttxt\r\n***COMPRESSED\r\n***DATA\r\n$4AE;&QO+\"!O;&0@0FEN2&5X\r\n"
       "+2$A(2$A(2$A(2$A(2$A(2$A(2$A(2$A(2$A(2$A(2$A(2$A(2$A(2$A(2$A(0\r\n***END\r\n"
       "***RESOURCE\r\n W)E<P\r\n***END\r\n***CRC:B920\r\n",
       true, "Hello, old BinHex" + std::string(45, '!')},
      {"compressed, wrong CRC",
       "#TEXTttxt\r\n***COMPRESSED\r\n***DATA\r\n$4AE;&QO+\"!O;&0@0FEN2&5X\r\n***END\r\n***CRC:0\r\n", false,
       "Hello, old BinHex"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const BinHexResult r = DecodeText(c.text);
    EXPECT_EQ(r.ok, c.ok);
    // Here the data is compared for the failing cases as well, since the bytes before the error
    // are delivered.
    EXPECT_EQ(r.data, c.data);
    // These forms yield no file name, not even when decoding succeeds.
    EXPECT_EQ(r.name, "");
  }
}

TEST(CBinHexDecoder, ParallelDecodingsAgree) {
  std::vector<BinHexResult> results(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < results.size(); ++i) {
    // Each thread writes only its own element, and the vector keeps its size while they run, so no
    // lock is needed. Neighbouring threads decode different blocks, so any state shared between
    // decoders would mix up the results.
    threads.emplace_back([&results, i] { results[i] = DecodeText(i % 2 ? kRuns : kBinHexHello); });
  }
  // The results may be read only after all threads have been joined.
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(results[i].ok);
    EXPECT_EQ(results[i].data, i % 2 ? RunsData() : "Hello, BinHex!\n");
  }
}

TEST(CBinHexDecoder, FileAndLineFormsDecodeAndName) {
  test::TempDir dir;
  // The block stands between other text lines, so the functions must find its start and stop at
  // its end.
  const std::string text = std::string("Dear reader,\r\n") + std::string(kRuns) + "-- \r\nsignature\r\n";
  test::WriteFileBytes(dir / "mail.txt", text);
  CXXFile in(65536);
  ASSERT_TRUE(in.Open(dir / "mail.txt", CFileMode::modeRead));
  std::string name;
  ASSERT_TRUE(BinHexGetName(in, in.GetLength(), name));
  EXPECT_EQ(name, "runs.bin");
  // Reading the name moves the file position, so it is set back before the next call reads the
  // block again.
  in.SeekToBegin();
  {
    CXXFile out(65536);
    ASSERT_TRUE(out.Open(dir / "runs.bin", CFileMode::modeCreate | CFileMode::modeWrite));
    ASSERT_TRUE(BinHexDecoder(in, in.GetLength(), out));
    out.Close();
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "runs.bin"), RunsData());
  in.SeekToBegin();
  // The coded text starts at offset 14 + 47 + 2 = 63, behind the greeting, the banner and the
  // blank line, so 100 falls inside its first line.
  EXPECT_FALSE(BinHexGetName(in, 100, name));  // the block runs past the end offset

  std::vector<std::string_view> lines;
  for (size_t at = 0; at < text.size();) {
    // Each line keeps its line break. The text ends with one, so find always succeeds here. The
    // views point into text, which must outlive them.
    const size_t end = text.find('\n', at) + 1;
    lines.push_back(std::string_view(text).substr(at, end - at));
    at = end;
  }
  size_t line = 0;
  std::u16string wideName;
  ASSERT_TRUE(BinHexPeekName(lines, line, wideName));
  EXPECT_EQ(wideName, u"runs.bin");
  // The index is an in-out argument: it goes in as the line to start from and comes back as the
  // line behind the block.
  EXPECT_EQ(lines[line], "-- \r\n");
  // The index is moved back to the start, or the search would begin behind the block.
  line = 0;
  CXXFile out(65536);
  ASSERT_TRUE(out.Open(dir / "extract.bin", CFileMode::modeCreate | CFileMode::modeWrite));
  ASSERT_TRUE(BinHexExtract(lines, line, out));
  out.Close();
  EXPECT_EQ(test::ReadFileBytes(dir / "extract.bin"), RunsData());
}

}  // namespace
}  // namespace taruvo
