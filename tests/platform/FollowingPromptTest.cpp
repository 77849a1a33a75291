// The prompt a long-lived service keeps: each call reaches the prompt
// installed at that moment, so the unattended end's prompt takes over from
// the one installed when the service was made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/UserPrompt.h"

namespace taruvo {
namespace {

class CountingPrompt final : public UserPrompt {
 public:
  void Message(std::u16string_view text, Kind) override { asked.emplace_back(text); }
  bool YesNo(std::u16string_view text, bool) override {
    asked.emplace_back(text);
    return true;
  }
  bool OkCancel(std::u16string_view text) override {
    asked.emplace_back(text);
    return true;
  }
  bool SharingViolation(std::u16string_view first, std::u16string_view) override {
    asked.emplace_back(first);
    return true;
  }
  std::vector<std::u16string> asked;
};

TEST(FollowingPromptTest, EachCallReachesThePromptInstalledAtThatMoment) {
  UserPrompt& kept = FollowingPrompt();
  CountingPrompt dialogs;
  UserPrompt* previous = SetCurrentPrompt(&dialogs);
  EXPECT_TRUE(kept.YesNo(u"discard it?", false));
  kept.Message(u"saved", UserPrompt::Kind::Information);
  EXPECT_EQ(dialogs.asked, (std::vector<std::u16string>{u"discard it?", u"saved"}));

  (void)SetCurrentPrompt(&UnattendedPrompt());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(kept.YesNo(u"discard it?", false));
  EXPECT_FALSE(kept.OkCancel(u"go on?"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("discard it? -> no"), std::string::npos);
  EXPECT_EQ(dialogs.asked.size(), 2u);
  (void)SetCurrentPrompt(previous);
}

}  // namespace
}  // namespace taruvo
