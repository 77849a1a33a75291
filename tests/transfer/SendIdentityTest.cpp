// The identity file beside a draft: what is written is read back, and a
// damaged file is no identity (the next attempt makes and writes a new one).
#include "transfer/smtp/SendIdentity.h"

#include <gtest/gtest.h>

#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

TEST(SendIdentityTest, WrittenIsReadBackAndDamageIsNoIdentity) {
  test::TempDir dir;
  const std::filesystem::path path = SendIdentityPath(dir / "25030709050000.STX");
  EXPECT_EQ(path.filename(), "25030709050000.ID$");
  EXPECT_FALSE(LoadSendIdentity(path));

  const SendIdentity whole{"HWMZbd4a.NTJK17a63f6f.KZNW29c1", "joe.example.org", "GGGG0001.HJKL0002.ZZZZ0003",
                           "joe.example.org", 1700000000};
  ASSERT_TRUE(SaveSendIdentity(path, whole));
  EXPECT_EQ(test::ReadFileBytes(path),
            "Message-ID-Local: HWMZbd4a.NTJK17a63f6f.KZNW29c1\r\nMessage-ID-Domain: joe.example.org\r\n"
            "Partial-ID-Local: GGGG0001.HJKL0002.ZZZZ0003\r\nPartial-ID-Domain: joe.example.org\r\n"
            "Date: 1700000000\r\n");
  const std::optional<SendIdentity> read = LoadSendIdentity(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->messageIdLocal, whole.messageIdLocal);
  EXPECT_EQ(read->messageIdDomain, whole.messageIdDomain);
  EXPECT_EQ(read->partialIdLocal, whole.partialIdLocal);
  EXPECT_EQ(read->partialIdDomain, whole.partialIdDomain);
  EXPECT_EQ(read->date, whole.date);

  // A value that would break its line is never written.
  SendIdentity broken = whole;
  broken.messageIdDomain = "x\r\nDate: 1";
  EXPECT_FALSE(SaveSendIdentity(path, broken));
  EXPECT_TRUE(LoadSendIdentity(path));

  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case damaged[] = {
      {"empty", ""},
      {"no date", "Message-ID-Local: a\r\nMessage-ID-Domain: b\r\n"},
      {"no Message-ID", "Date: 1700000000\r\n"},
      {"cut short", "Message-ID-Local: a\r\nDate: 1700000000"},
      {"date not a number", "Message-ID-Local: a\r\nDate: 17x\r\n"},
      {"date zero", "Message-ID-Local: a\r\nDate: 0\r\n"},
      {"unknown line", "Message-ID-Local: a\r\nDate: 1700000000\r\nX: y\r\n"},
      {"bare LF", "Message-ID-Local: a\nDate: 1700000000\n"},
      {"too long", "Message-ID-Local: " + std::string(5000, 'a') + "\r\nDate: 1700000000\r\n"},
  };
  for (const Case& c : damaged) {
    SCOPED_TRACE(c.name);
    test::WriteFileBytes(path, c.bytes);
    EXPECT_FALSE(LoadSendIdentity(path));
  }
}

}  // namespace
}  // namespace taruvo
