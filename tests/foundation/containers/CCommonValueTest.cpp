/*
 * Feeds values one by one into collectors that tell whether they were all the same. Unless there
 * is one shared value, the value reads as 0 or as an empty string.
 */
#include "foundation/containers/CCommonValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace taruvo {
namespace {

TEST(CCommonValue, ReportsOneSharedValueOrMixed) {
  struct Case {
    const char* name;
    std::vector<int> values;
    CommonState state;
    int value;
  };
  // In the last case the third value equals the first again, but a difference once seen must not
  // be forgotten.
  const Case kCases[] = {
      {"nothing", {}, CommonState::Nothing, 0},
      {"all equal", {5, 5, 5}, CommonState::One, 5},
      {"differ", {5, 6}, CommonState::Mixed, 0},
      {"mixed stays mixed", {5, 6, 5}, CommonState::Mixed, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CCommonValue common;
    for (int v : c.values) common.Add(v);
    EXPECT_EQ(common.State(), c.state);
    EXPECT_EQ(common.Value(), c.value);
  }
}

TEST(CCommonStringValue, ComparesExactly) {
  CCommonStringValue same;
  same.Add(u"Inbox");
  same.Add(u"Inbox");
  EXPECT_EQ(same.GetValue(), u"Inbox");
  CCommonStringValue cased;
  cased.Add(u"Inbox");
  cased.Add(u"INBOX");
  EXPECT_EQ(cased.State(), CommonState::Mixed);
  EXPECT_EQ(cased.GetValue(), u"");
  // A collector that was given nothing also returns the empty string.
  EXPECT_EQ(CCommonStringValue().GetValue(), u"");
}

}  // namespace
}  // namespace taruvo
