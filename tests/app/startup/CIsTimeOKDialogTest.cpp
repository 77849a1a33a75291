#include "app/startup/CIsTimeOKDialog.h"

#include <gtest/gtest.h>

#include "tests/support/ui/SentenceFit.h"

namespace taruvo {
namespace {

// The question's sentences are not broken inside a word.
TEST(CIsTimeOKDialog, TheQuestionWrapsOnlyBetweenSentences) {
  CIsTimeOKDialog dialog([] { return std::time_t{1700000000}; });
  EXPECT_EQ(test::ExpectSentencesFit(dialog), 1);
}

}  // namespace
}  // namespace taruvo
