// The identity file beside a draft: what is written is read back, and a
// damaged file is no identity (the next attempt makes and writes a new one).
#include "transfer/smtp/SendIdentity.h"

#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/PipeInPlace.h"
#include "tests/support/Sha1Oracle.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

constexpr std::string_view kDigest = "0123456789abcdef0123456789abcdef01234567";

TEST(SendIdentityTest, WrittenIsReadBackAndDamageIsNoIdentity) {
  test::TempDir dir;
  const std::filesystem::path path = SendIdentityPath(dir / "25030709050000.STX");
  EXPECT_EQ(path.filename(), "25030709050000.ID$");
  EXPECT_FALSE(LoadSendIdentity(path));

  const SendIdentity whole{"HWMZbd4a.NTJK17a63f6f.KZNW29c1", "joe.example.org", "GGGG0001.HJKL0002.ZZZZ0003",
                           "joe.example.org", 1700000000, std::string(kDigest)};
  ASSERT_TRUE(SaveSendIdentity(path, whole));
  EXPECT_EQ(test::ReadFileBytes(path),
            "Message-ID-Local: HWMZbd4a.NTJK17a63f6f.KZNW29c1\r\nMessage-ID-Domain: joe.example.org\r\n"
            "Partial-ID-Local: GGGG0001.HJKL0002.ZZZZ0003\r\nPartial-ID-Domain: joe.example.org\r\n"
            "Date: 1700000000\r\nDraft-Digest: " + std::string(kDigest) + "\r\n");
  const std::optional<SendIdentity> read = LoadSendIdentity(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->messageIdLocal, whole.messageIdLocal);
  EXPECT_EQ(read->messageIdDomain, whole.messageIdDomain);
  EXPECT_EQ(read->partialIdLocal, whole.partialIdLocal);
  EXPECT_EQ(read->partialIdDomain, whole.partialIdDomain);
  EXPECT_EQ(read->date, whole.date);
  EXPECT_EQ(read->draftDigest, whole.draftDigest);

  // A value that would break its line is never written.
  SendIdentity broken = whole;
  broken.messageIdDomain = "x\r\nDate: 1";
  EXPECT_FALSE(SaveSendIdentity(path, broken));
  EXPECT_TRUE(LoadSendIdentity(path));

  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::string digestLine = "Draft-Digest: " + std::string(kDigest) + "\r\n";
  const auto file = [&](const std::string& local, const std::string& domain, const std::string& date) {
    return "Message-ID-Local: " + local + "\r\nMessage-ID-Domain: " + domain + "\r\nDate: " + date + "\r\n" +
           digestLine;
  };
  // The rows' baseline is sound: each row breaks one thing.
  test::WriteFileBytes(path, file("a", "b", "1700000000"));
  EXPECT_TRUE(LoadSendIdentity(path));
  const Case damaged[] = {
      {"empty", ""},
      {"no date", "Message-ID-Local: a\r\nMessage-ID-Domain: b\r\n" + digestLine},
      {"no Message-ID", "Date: 1700000000\r\n" + digestLine},
      {"no digest", "Message-ID-Local: a\r\nDate: 1700000000\r\n"},
      {"digest too short", "Message-ID-Local: a\r\nDate: 1700000000\r\nDraft-Digest: 0123abcd\r\n"},
      {"digest not hex", "Message-ID-Local: a\r\nDate: 1700000000\r\nDraft-Digest: " + std::string(40, 'g') +
                             "\r\n"},
      {"cut short", "Message-ID-Local: a\r\nDate: 1700000000"},
      {"date not a number", file("a", "b", "17x")},
      {"date zero", file("a", "b", "0")},
      {"date in year 3,170,843", file("a", "b", "100000000000000")},
      {"date after year 9999", file("a", "b", "253402300800")},
      {"unknown line", file("a", "b", "1700000000") + "X: y\r\n"},
      {"bare LF", "Message-ID-Local: a\nDate: 1700000000\n" + digestLine},
      {"lone LF in the id", file("a\nb", "b", "1700000000")},
      {"space in the id", file("a b", "b", "1700000000")},
      {"NUL in the id", file(std::string("a\0b", 3), "b", "1700000000")},
      {"space in the domain", file("a", "ex ample.org", "1700000000")},
      {"bracket in the id", file("a>b", "b", "1700000000")},
      {"at sign in the local part", file("a@b", "b", "1700000000")},
      {"8-bit byte in the id", file("a\xE3\x81\x82", "b", "1700000000")},
      {"id of thousands of bytes", file(std::string(3000, 'a'), "b", "1700000000")},
      {"file too long", "Message-ID-Local: " + std::string(5000, 'a') + "\r\nDate: 1700000000\r\n"},
  };
  for (const Case& c : damaged) {
    SCOPED_TRACE(c.name);
    test::WriteFileBytes(path, c.bytes);
    EXPECT_FALSE(LoadSendIdentity(path));
  }
}

// The digest changes with any byte of the draft and with the files
// attached (their paths and the digests of their bytes), and with nothing
// else.
TEST(SendIdentityTest, TheDraftDigestFollowsTheDraftAndItsAttachments) {
  const std::string draft = "To: amy@example.net\r\nSubject: hi\r\n\r\nHello.\r\n";
  const std::string digest = DraftDigest(draft, {});
  EXPECT_EQ(digest.size(), 40u);
  EXPECT_EQ(DraftDigest(draft, {}), digest);
  std::string edited = draft;
  edited[edited.size() - 3] = '!';
  EXPECT_NE(DraftDigest(edited, {}), digest);
  const AttachedBytes a{"/home/joe/a.pdf", std::string(kDigest)};
  EXPECT_NE(DraftDigest(draft, {a}), digest);
  EXPECT_EQ(DraftDigest(draft, {a}), DraftDigest(draft, {{"/home/joe/a.pdf", std::string(kDigest)}}));
  EXPECT_NE(DraftDigest(draft, {a}), DraftDigest(draft, {{"/home/joe/b.pdf", std::string(kDigest)}}));
  std::string otherBytes(kDigest);
  otherBytes[0] = '1';
  EXPECT_NE(DraftDigest(draft, {a}), DraftDigest(draft, {{"/home/joe/a.pdf", otherBytes}}));
  // Names are kept apart: two names are not one joined name.
  EXPECT_NE(DraftDigest(draft, {{"ab", ""}, {"c", ""}}), DraftDigest(draft, {{"a", ""}, {"bc", ""}}));
}

// The digest identity files held before the attachments' bytes counted,
// written out by hand: the draft, then each attached file's path, a NUL,
// its size and modification time, a NUL (nothing between the NULs for a
// file that cannot be looked at).
TEST(SendIdentityTest, TheEarlierDigestIsTheDraftWithEachFilesSizeAndTime) {
  test::TempDir dir;
  const std::string draft = "To: amy@example.net\r\nSubject: hi\r\n\r\nHello.\r\n";
  const std::filesystem::path file = dir / "a.txt";
  test::WriteFileBytes(file, "abc");
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::from_sys(
                                             std::chrono::sys_seconds(std::chrono::seconds(1'700'000'000))));
  const std::filesystem::path missing = dir / "gone.txt";
  const std::string text = draft + file.native() + std::string(1, '\0') + "3 1700000000.0" + std::string(1, '\0') +
                           missing.native() + std::string(2, '\0');
  EXPECT_EQ(StampedDraftDigest(draft, {file, missing}), test::Sha1Hex(text));
  EXPECT_EQ(StampedDraftDigest(draft, {}), DraftDigest(draft, {}));
}

// What is no regular file at the identity's name is no identity, and a pipe
// there never holds the access thread.
TEST(SendIdentityTest, OnlyARegularFileIsReadAndAPipeIsNotWaitedFor) {
  test::TempDir dir;
  const std::string sound = "Message-ID-Local: a\r\nMessage-ID-Domain: b\r\nDate: 1700000000\r\nDraft-Digest: " +
                            std::string(kDigest) + "\r\n";
  struct Case {
    const char* name;
    test::PathMaker make;  // empty: a pipe with no writer
    bool identity;
  };
  const Case kCases[] = {
      {"pipe", {}, false},
      {"folder", test::MakeFolderAt, false},
      {"dangling link", test::MakeDanglingLinkAt, false},
      {"oversized", test::MakeFileWith(std::string(4097, '\n')), false},
      {"ordinary", test::MakeFileWith(sound), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = SendIdentityPath(dir / (std::string(c.name) + ".STX"));
    std::optional<SendIdentity> read;
    EXPECT_TRUE(test::EndsWithMadeAt(path, c.make, [&] { read = LoadSendIdentity(path); })) << "waited on the pipe";
    EXPECT_EQ(read.has_value(), c.identity);
  }
}

}  // namespace
}  // namespace taruvo
