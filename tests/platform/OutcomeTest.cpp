/*
 * Checks that a failure travels as a plain value: a function returns a Failure inside an Outcome,
 * the caller tests it as a bool, and the prompt is reached only when the caller passes the error
 * to ShowFailure.
 */
#include "platform/outcome/Outcome.h"

#include <gtest/gtest.h>

#include "platform/services/UserPrompt.h"
#include "tests/support/ScriptedPrompt.h"

namespace taruvo {
namespace {

Outcome OpenSomething(bool works) {
  // The text brings its own leading space; the expected message has just that one between path and
  // text.
  if (!works) return Failure{"/data/メール.dat", u" ファイルを開けません。\r\n"};
  return {};
}

TEST(Outcome, FailureNamesItsFileAndTheCallerDecidesToShowIt) {
  test::ScriptedPrompt prompt;
  EXPECT_TRUE(OpenSomething(true));
  const Outcome failed = OpenSomething(false);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.Error().path, std::filesystem::path("/data/メール.dat"));
  EXPECT_EQ(failed.Error().Message(), u"/data/メール.dat ファイルを開けません。\r\n");
  const Failure withoutPath{{}, u"宛先がありません。"};
  EXPECT_EQ(withoutPath.Message(), u"宛先がありません。") << "no path, no prefix";
  EXPECT_TRUE(prompt.History().empty()) << "failing shows nothing";

  ShowFailure(failed.Error());
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, u"/data/メール.dat ファイルを開けません。\r\n");
}

TEST(Outcome, ARefusalWithoutTextIsNotShown) {
  test::ScriptedPrompt prompt;
  // An empty Failure still makes the Outcome false, so the caller stops without a message box.
  const Outcome refused = Failure{};
  ASSERT_FALSE(refused);
  ShowFailure(refused.Error());
  EXPECT_TRUE(prompt.History().empty());
}

}  // namespace
}  // namespace taruvo
