#include "codec/DecoderReport.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/AccessThread.h"
#include "tests/support/ScriptedPrompt.h"

namespace taruvo {
namespace {

// A decoder asks nobody from an access thread or when made quiet for a
// worker; the text is handed back for the caller's record either way.
TEST(DecoderReportTest, ShownOnlyWhereTheUserCanBeAsked) {
  test::ScriptedPrompt prompt;
  EXPECT_EQ(ReportDecoderMessage(u"quiet", true), u"quiet");
  EXPECT_TRUE(prompt.History().empty());

  std::u16string onAccessThread;
  std::thread worker([&] {
    AccessThreadScope scope;
    onAccessThread = ReportDecoderMessage(u"access", false);
  });
  worker.join();
  EXPECT_EQ(onAccessThread, u"access");
  EXPECT_TRUE(prompt.History().empty());

  EXPECT_EQ(ReportDecoderMessage(u"shown", false), u"shown");
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, u"shown");
}

}  // namespace
}  // namespace taruvo
