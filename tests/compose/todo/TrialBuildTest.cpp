// The trial build at reservation time: through the real builder and
// splitter into trial files beside the draft, which go when it succeeded
// and stay for the exit clean-up when it failed.
#include <gtest/gtest.h>

#include "codec/outgoing/CMailSplitter.h"
#include "compose/todo/ToDoItem.h"
#include "platform/outcome/Outcome.h"
#include "tests/support/ComposeTestEnvironment.h"

namespace taruvo {
namespace {

struct TrialFixture {
  test::ComposeTestEnvironment env;
  CSendMailToDoItem item;
  TrialFixture() {
    item.Acnt = 1;
    item.SetFile(u"25030709050000.STX");
  }
  std::filesystem::path Trial(const char* extension) const {
    return env.Upload() / (std::string("25030709050000") + extension);
  }
};

TEST(TrialBuildTest, ABuildableDraftLeavesNoTrialFiles) {
  TrialFixture f;
  std::u16string body;
  for (int i = 0; i < 200; ++i) body += u"本文の行です。これは分割される長さのメールです。\r\n";
  struct Case {
    const char* name;
    uint32_t frgsz;
    std::u16string attach;
  };
  std::filesystem::create_directory(f.env.Upload() / "25030709050000");
  test::WriteFileBytes(f.env.Upload() / "25030709050000" / "note.txt", "attached\n");
  const Case cases[] = {
      {"whole", 0, u""},
      {"split into pieces", 4, u""},
      {"with an attachment", 0, (f.env.Upload() / "25030709050000" / "note.txt").u16string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.item.Frgsz = c.frgsz;
    f.item.Attach.clear();
    if (!c.attach.empty()) f.item.Attach.push_back(c.attach);
    std::u16string error;
    EXPECT_TRUE(f.item.TestBuild(u"To: 宛先 <to@example.jp>\r\nSubject: 件名\r\n\r\n" + body, error))
        << std::string(error.begin(), error.end());
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(f.Trial(".SN$")));
    EXPECT_FALSE(std::filesystem::exists(f.Trial(".LG$")));
  }
}

TEST(TrialBuildTest, ParseMessagesAreAddedAndBuildAndSplitFailuresReplaceTheText) {
  TrialFixture f;
  std::u16string error = u"前の文。\r\n";
  EXPECT_FALSE(f.item.TestBuild(u"To: <a@b> <c@d>\r\n\r\nbody", error));
  EXPECT_EQ(error, u"前の文。\r\n複数の宛先を指定する場合は、行を分けるか半角カンマで区切ってください。(1行目)\r\n");

  // No recipient: the builder refuses and its text is the whole answer.
  error = u"前の文。\r\n";
  EXPECT_FALSE(f.item.TestBuild(u"Subject: s\r\n\r\nbody", error));
  EXPECT_NE(error, u"前の文。\r\n");
  EXPECT_EQ(error.find(u"前の文。"), std::u16string::npos);

  // A piece of 1 KB cannot hold a header this long.
  std::u16string references;
  f.item.References.clear();
  for (int i = 0; i < 10; ++i) f.item.References.push_back("<" + std::string(90, static_cast<char>('a' + i)) + "@example.jp>");
  f.item.Frgsz = 1;
  error.clear();
  EXPECT_FALSE(f.item.TestBuild(u"To: to@example.jp\r\nSubject: s\r\n\r\n" + std::u16string(3000, u'x'), error));
  ASSERT_TRUE(std::filesystem::exists(f.Trial(".SN$")));
  EXPECT_TRUE(std::filesystem::exists(f.Trial(".LG$")));
  CMailSplitter splitter;
  const Outcome direct = splitter.Split(f.Trial(".SN$"), 1024, "<trial@example.jp>");
  ASSERT_FALSE(direct);
  EXPECT_EQ(error, direct.Error().Message());
}

// The trial builds as the access does: a 1,000-byte line makes the body
// Base64, so a split at 1 KB that the access will make succeeds at
// reservation too; and the user's own Message-ID, where allowed, is the
// one the trial copy carries.
TEST(TrialBuildTest, TheTrialBuildsWithTheAccessesOptionsAndMessageId) {
  TrialFixture f;
  f.item.Frgsz = 1;
  std::u16string error;
  const std::u16string longLine(1000, u'x');
  EXPECT_TRUE(f.item.TestBuild(u"To: to@example.jp\r\nSubject: s\r\n\r\n" + longLine + u"\r\nend\r\n", error))
      << std::string(error.begin(), error.end());
  EXPECT_FALSE(std::filesystem::exists(f.Trial(".SN$")));

  // A header too long for a piece keeps the trial copy, whose Message-ID
  // shows what the trial was given.
  for (int i = 0; i < 10; ++i) f.item.References.push_back("<" + std::string(90, static_cast<char>('a' + i)) + "@example.jp>");
  for (bool allowed : {true, false}) {
    SCOPED_TRACE(allowed ? "allowed" : "not allowed");
    f.env.Env().userMessageIdAllowed = allowed;
    error.clear();
    EXPECT_FALSE(f.item.TestBuild(u"To: to@example.jp\r\nMessage-ID: <mine@host.example>\r\nSubject: s\r\n\r\nbody\r\n",
                                  error));
    const std::string trial = test::ReadFileBytes(f.Trial(".SN$"));
    EXPECT_EQ(trial.starts_with("Message-ID: <mine@host.example>\r\n"), allowed) << trial;
  }
}

}  // namespace
}  // namespace taruvo
