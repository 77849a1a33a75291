// The prompt of an end nobody watches: every question takes its default
// answer at once, and what was asked goes to standard error.
#include <gtest/gtest.h>

#include <string>

#include "platform/services/UserPrompt.h"

namespace taruvo {
namespace {

TEST(UnattendedPromptTest, QuestionsTakeTheirDefaultsAndAreWrittenToStandardError) {
  struct Row {
    const char* name;
    bool (*ask)(UserPrompt&);
    bool answer;
    const char* written;
  };
  const Row rows[] = {
      {"yes by default", [](UserPrompt& p) { return p.YesNo(u"keep it?", true); }, true, "keep it? -> yes"},
      {"no by default", [](UserPrompt& p) { return p.YesNo(u"discard it?", false); }, false, "discard it? -> no"},
      {"ok or cancel", [](UserPrompt& p) { return p.OkCancel(u"go on?"); }, false, "go on? -> cancel"},
      {"file in use", [](UserPrompt& p) { return p.SharingViolation(u"/a/b", u""); }, false, "/a/b  -> give up"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::internal::CaptureStderr();
    EXPECT_EQ(row.ask(UnattendedPrompt()), row.answer);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(row.written), std::string::npos);
  }
  testing::internal::CaptureStderr();
  UnattendedPrompt().Message(u"保存できません", UserPrompt::Kind::Error);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "保存できません\n");
}

}  // namespace
}  // namespace taruvo
