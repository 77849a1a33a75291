#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec/decode/CSuperMailDecoder.h"
#include "codec/textfile/SiblingFileWrite.h"
#include "tests/codec/StoredMail.h"
#include "tests/support/ScriptedPrompt.h"

namespace taruvo {
namespace {


const std::string kSaveMail =
    "Content-Type: multipart/mixed; boundary=b\r\n\r\n"
    "--b\r\nContent-Type: message/rfc822\r\n\r\nSubject: inner\r\n\r\ninner body\r\n"
    "--b\r\nContent-Type: application/octet-stream; name=a.bin\r\nContent-Transfer-Encoding: base64\r\n\r\nAAECAw==\r\n"
    "--b\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: x-uuencode\r\n\r\n"
    "some words first\r\nbegin 644 b\r\n#86)C\r\n`\r\nend\r\n"
    "--b\r\nContent-Type: text/plain\r\n\r\ntext\r\nbegin 644 c.txt\r\n#>'EZ\r\n`\r\nend\r\nmore\r\n"
    "--b\r\nContent-Type: application/octet-stream; name=broken\r\nContent-Transfer-Encoding: x-uuencode\r\n\r\n"
    "begin 644 d\r\n#86)C\r\n"
    "--b\r\nContent-Type: application/x-last; name=last\r\n\r\nraw last\r\n";

class SavePartTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_stored.Decode(m_decoder)); }
  bool Save(uint32_t index, const std::filesystem::path& target) {
    return m_decoder.SavePart(m_stored.File(), m_stored.Base(), index, target);
  }
  size_t FilesIn(const std::filesystem::path& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
  }

  test::StoredMail m_stored{kSaveMail};
  CSuperMailDecoder m_decoder;
  test::TempDir m_out;
};

TEST_F(SavePartTest, EachKindOfPartIsSavedDecoded) {
  ASSERT_EQ(m_decoder.GetAttachmentCount(), 6u);
  struct Case {
    const char* name;
    uint32_t index;
    bool ok;
    std::string bytes;
  };
  const Case kCases[] = {
      {"message/rfc822 as stored, without the delimiter's line break", 0, true, "Subject: inner\r\n\r\ninner body"},
      {"base64", 1, true, std::string("\x00\x01\x02\x03", 4)},
      {"x-uuencode after words", 2, true, "abc"},
      {"uuencode block inside text", 3, true, "xyz"},
      {"last part keeps its final line break", 5, true, "raw last\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto target = m_out / ("out" + std::to_string(c.index));
    EXPECT_EQ(Save(c.index, target), c.ok);
    EXPECT_EQ(test::ReadFileBytes(target), c.bytes);
  }
  EXPECT_EQ(FilesIn(m_out.Path()), std::size(kCases));  // no temporary file left beside them
}

// A part that does not decode replaces no file already there, but where no
// file had the name it keeps what was decoded up to the error.
TEST_F(SavePartTest, FailedDecodeLeavesAnExistingTargetAndKeepsWhatWasDecodedInANewOne) {
  const auto target = m_out / "existing";
  test::WriteFileBytes(target, "older content");
  EXPECT_FALSE(Save(4, target));
  EXPECT_EQ(test::ReadFileBytes(target), "older content");
  EXPECT_FALSE(Save(4, m_out / "new"));
  EXPECT_EQ(test::ReadFileBytes(m_out / "new"), "abc");
  EXPECT_EQ(FilesIn(m_out.Path()), 2u);  // no temporary file left beside them
}

TEST_F(SavePartTest, SuccessReplacesTheTargetAndNeverWritesThroughALink) {
  test::WriteFileBytes(m_out / "victim", "keep me");
  std::filesystem::create_symlink(m_out / "victim", m_out / "link");
  EXPECT_TRUE(Save(2, m_out / "link"));
  EXPECT_EQ(test::ReadFileBytes(m_out / "victim"), "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink(m_out / "link"));
  EXPECT_EQ(test::ReadFileBytes(m_out / "link"), "abc");
}

TEST_F(SavePartTest, TargetThatCannotBeMadeIsReported) {
  test::ScriptedPrompt prompt;
  CSuperMailDecoder decoder;
  ASSERT_TRUE(m_stored.Decode(decoder));
  EXPECT_FALSE(decoder.SavePart(m_stored.File(), m_stored.Base(), 1, m_out / "missing-folder" / "x"));
  EXPECT_TRUE(prompt.History().empty()) << "the caller decides whether to show it";
  ASSERT_EQ(decoder.Failures().size(), 1u);
  EXPECT_EQ(decoder.Failures()[0].path, m_out / "missing-folder" / "x");
  EXPECT_EQ(decoder.Failures()[0].text, u" ファイルが作れません。");
}

// Saving every part at once gives each target what SavePart gives it: the
// decoded bytes, false and the old content for a part that does not decode
// over a file, false and what was decoded in a new file, false and a failure for a target that cannot be made; no temporary stays.
TEST_F(SavePartTest, SavingEveryPartAtOnceGivesWhatEachSaveGives) {
  test::WriteFileBytes(m_out / "existing", "older content");
  const std::vector<CMailTextDecoder::PartTarget> targets = {
      {0, m_out / "inner"}, {1, m_out / "a.bin"}, {4, m_out / "existing"}, {5, m_out / "missing-folder" / "x"},
      {3, m_out / "c.txt"}, {4, m_out / "new"},
  };
  const std::vector<bool> saved = m_decoder.SaveParts(m_stored.File(), m_stored.Base(), targets);
  EXPECT_EQ(saved, (std::vector<bool>{true, true, false, false, true, false}));
  EXPECT_EQ(test::ReadFileBytes(m_out / "inner"), "Subject: inner\r\n\r\ninner body");
  EXPECT_EQ(test::ReadFileBytes(m_out / "a.bin"), std::string("\x00\x01\x02\x03", 4));
  EXPECT_EQ(test::ReadFileBytes(m_out / "existing"), "older content");
  EXPECT_EQ(test::ReadFileBytes(m_out / "c.txt"), "xyz");
  EXPECT_EQ(test::ReadFileBytes(m_out / "new"), "abc");
  ASSERT_EQ(m_decoder.Failures().size(), 1u);
  EXPECT_EQ(m_decoder.Failures()[0].path, m_out / "missing-folder" / "x");
  EXPECT_EQ(FilesIn(m_out.Path()), 5u);
}

// A mail of thousands of parts saved whole costs the disk syncs of a mail of
// a few: the files are made durable together, not one sync each (which took
// minutes for 20,000 parts on a disk).
TEST(CSuperMailDecoderSaveTest, SavingEveryPartSyncsOnceHoweverManyParts) {
  const auto syncsToSaveAll = [](int parts) {
    std::string mail = "Content-Type: multipart/mixed; boundary=b\r\n\r\n";
    for (int i = 0; i < parts; ++i) {
      mail += "--b\r\nContent-Type: application/x-part\r\n\r\npart " + std::to_string(i) + "\r\n";
    }
    mail += "--b--\r\n";
    test::StoredMail stored(mail);
    CSuperMailDecoder decoder;
    EXPECT_TRUE(stored.Decode(decoder));
    test::TempDir out;
    std::vector<CMailTextDecoder::PartTarget> targets;
    for (uint32_t i = 0; i < decoder.GetAttachmentCount(); ++i) targets.push_back({i, out / std::to_string(i)});
    EXPECT_EQ(targets.size(), static_cast<size_t>(parts));
    const uint64_t before = SiblingSyncCount();
    const std::vector<bool> saved = decoder.SaveParts(stored.File(), stored.Base(), targets);
    const uint64_t syncs = SiblingSyncCount() - before;
    EXPECT_EQ(std::count(saved.begin(), saved.end(), true), parts);
    EXPECT_EQ(test::ReadFileBytes(out / std::to_string(parts - 1)), "part " + std::to_string(parts - 1));
    return syncs;
  };
  const uint64_t few = syncsToSaveAll(3);
  const uint64_t many = syncsToSaveAll(3000);
  EXPECT_EQ(many, few);
  EXPECT_LE(few, 2u);
}

TEST(CSuperMailDecoderSaveTest, QuotedPrintableWithABadEscapeIsSavedButReported) {
  test::StoredMail stored("Content-Type: application/x-y\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\na=3Db=ZZc\r\n");
  CSuperMailDecoder decoder;
  ASSERT_TRUE(stored.Decode(decoder));
  test::TempDir out;
  EXPECT_FALSE(decoder.SavePart(stored.File(), stored.Base(), 0, out / "x"));
  EXPECT_EQ(test::ReadFileBytes(out / "x"), "a=b=ZZc\r\n");
}

}  // namespace
}  // namespace taruvo
