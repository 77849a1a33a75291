// The distribution-group command as the program adds it: off while an
// access runs, on again once it has ended.
#include "app/commands/DistributionGroupsCommand.h"

#include <gtest/gtest.h>

#include "app/router/CommandTarget.h"
#include "appcore/CommandIds.h"
#include "tests/app/commands/HeldAccess.h"

namespace taruvo {
namespace {

TEST(DistributionGroupsCommandTest, OffWhileAnAccessRuns) {
  test::HeldAccess access;
  CommandTable table;
  int ran = 0;
  AddDistributionGroupsCommand(table, access.control, [&ran] { ++ran; });
  CommandState state;
  ASSERT_TRUE(table.UpdateCommand(kCmdDistributionGroups, state));
  EXPECT_TRUE(state.enabled);
  table.RunCommand(kCmdDistributionGroups);
  EXPECT_EQ(ran, 1);
  access.Start();
  ASSERT_TRUE(table.UpdateCommand(kCmdDistributionGroups, state));
  EXPECT_FALSE(state.enabled);
  access.End();
  ASSERT_TRUE(table.UpdateCommand(kCmdDistributionGroups, state));
  EXPECT_TRUE(state.enabled);
}

}  // namespace
}  // namespace taruvo
