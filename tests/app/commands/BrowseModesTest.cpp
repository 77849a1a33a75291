// Switching the browse mode: by its commands (checked while current) and
// when an access starts; the previous mode is kept and the child frames hear
// of it at the next idle pass.
#include "app/commands/BrowseModes.h"

#include <gtest/gtest.h>

#include "app/router/CommandTarget.h"
#include "appcore/CommandIds.h"
#include "appcore/IdleQueue.h"
#include "appcore/NotificationCodes.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {
namespace {

// Drives the browse modes through a command table and reads the outcome from the process-wide
// mail-window settings and a private idle queue. The fixture puts default settings in force before
// it registers the commands and again when it goes, so a mode set in one test cannot reach the
// next. The tests then compare the current and previous mode and count the messages that wait for
// the child frames.
struct BrowseModesFixture {
  BrowseModesFixture() {
    SetMailWindowSettings(MailWindowSettings{});
    modes.AddCommands(commands);
  }
  ~BrowseModesFixture() { SetMailWindowSettings(MailWindowSettings{}); }
  // How many code-17 messages for the child frames wait in the queue.
  size_t ModeMessages() {
    // Taking the messages empties the queue, so a call counts only what was posted since the call
    // before it.
    size_t count = 0;
    for (const CIdleMessage& m : idle.TakeAll()) {
      count += m.kind == CIdleMessage::kAllChildFrames && m.wParam == kNotifyBrowseModeChanged ? 1 : 0;
    }
    return count;
  }
  bool Checked(uint32_t id) {
    CommandState state;
    EXPECT_TRUE(commands.UpdateCommand(id, state));
    // A command that leaves its check state unset counts as unchecked.
    return state.checked.value_or(false);
  }

  IdleQueue idle;
  // Built with the queue, so it has to be declared after it.
  BrowseModes modes{idle};
  CommandTable commands;
};

TEST(BrowseModesTest, EachCommandSetsItsModeAndIsCheckedWhileCurrent) {
  struct Case { const char* name; uint32_t id; int32_t mode; };
  // Unread stands last because the default settings start in mode 100: run first, it would change
  // nothing and post no message. The walk goes from 100 to 200 and ends from 1000 to 100.
  const Case kCases[] = {
      {"new", kCmdBrowseNew, 200},          {"search results", kCmdBrowseSearchResults, 300},
      {"saved", kCmdBrowseSaved, 500},      {"check", kCmdBrowseChecked, 600},
      {"spade", kCmdBrowseSpade, 700},      {"heart", kCmdBrowseHeart, 800},
      {"club", kCmdBrowseClub, 900},        {"diamond", kCmdBrowseDiamond, 1000},
      {"unread", kCmdBrowseUnread, 100},
  };
  BrowseModesFixture f;
  int32_t previous = CurrentMailWindowSettings().viewModeCurrent;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    f.commands.RunCommand(c.id);
    EXPECT_EQ(CurrentMailWindowSettings().viewModeCurrent, c.mode);
    EXPECT_EQ(CurrentMailWindowSettings().viewModePrev, previous);
    EXPECT_TRUE(f.Checked(c.id));
    EXPECT_EQ(f.ModeMessages(), 1u);
    for (const Case& other : kCases) {
      if (other.id != c.id) {
        EXPECT_FALSE(f.Checked(other.id)) << other.name;
      }
    }
    previous = c.mode;
  }
  // The current mode again changes nothing and tells nobody.
  f.commands.RunCommand(kCmdBrowseUnread);
  // Storing the mode a second time would have put 100 here.
  EXPECT_EQ(CurrentMailWindowSettings().viewModePrev, 1000);
  EXPECT_EQ(f.ModeMessages(), 0u);
}

TEST(BrowseModesTest, AnAccessSwitchesOnlyWhenTheCustomisationAsks) {
  BrowseModesFixture f;
  f.modes.ApplyModeSwitchOnAccess();
  EXPECT_EQ(CurrentMailWindowSettings().viewModeCurrent, 100) << "no mode kept for accesses";
  EXPECT_EQ(f.ModeMessages(), 0u);
  MailWindowSettings settings = CurrentMailWindowSettings();
  settings.accessBrowseMode = 200;
  SetMailWindowSettings(settings);
  f.modes.ApplyModeSwitchOnAccess();
  EXPECT_EQ(CurrentMailWindowSettings().viewModeCurrent, 200);
  EXPECT_EQ(CurrentMailWindowSettings().viewModePrev, 100);
  EXPECT_EQ(f.ModeMessages(), 1u);
  f.modes.ApplyModeSwitchOnAccess();
  EXPECT_EQ(CurrentMailWindowSettings().viewModePrev, 100) << "already in it: nothing";
  EXPECT_EQ(f.ModeMessages(), 0u);
}

}  // namespace
}  // namespace taruvo
