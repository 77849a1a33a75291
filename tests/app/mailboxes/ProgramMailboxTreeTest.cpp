// What the program's mailbox tree tells the windows after an edit.
#include <gtest/gtest.h>

#include "app/mailboxes/ProgramMailboxTree.h"
#include "appcore/IdleQueue.h"
#include "appcore/NotificationCodes.h"
#include "appcore/datafiles/ReceivedMailImport.h"
#include "appcore/startup/AppContext.h"
#include "appcore/startup/CTaruvoApp.h"
#include "tests/support/AnsweringFrontEnd.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// The idle delivery hands child frames wParam as the notification code and
// lParam as its value: a renamed room's windows must get the retitle code
// with the room's id, not a code made of the id.
TEST(ProgramMailboxTree, ARenamedRoomsWindowsAreToldToRetitle) {
  test::TempDir dir;
  AppContext context(dir.Path(), nullptr);
  test::AnsweringFrontEnd frontEnd;
  StoreReceivedMailImport import;
  CTaruvoApp app(context, frontEnd, import);
  IdleQueue queue;
  ProgramMailboxTree tree(app, context);
  tree.Attach(nullptr, nullptr, &queue);
  tree.RetitleRoom(7);
  const auto messages = queue.TakeAll();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, CIdleMessage::kAllChildFrames);
  EXPECT_EQ(messages[0].wParam, kNotifyRetitleRoom);
  EXPECT_EQ(messages[0].lParam, 7u);
}

}  // namespace
}  // namespace taruvo
