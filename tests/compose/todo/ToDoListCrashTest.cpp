// TODOLIST.DAT under SIGKILL: a child saving the list is killed at every
// write and sync of the two-generation commit; afterwards the list reads
// back as the old one or the new one, never damaged or empty.
#include <gtest/gtest.h>

#include <csignal>

#include "compose/todo/CToDoList.h"
#include "compose/todo/ToDoListFile.h"
#include "foundation/settings/GenerationFiles.h"
#include "platform/outcome/Outcome.h"
#include "tests/support/ComposeTestEnvironment.h"
#include "tests/support/KillInChild.h"
#include "tests/support/KillingGenerationIo.h"

namespace taruvo {
namespace {

// A list of count items whose titles carry the round.
void FillCrashList(CToDoList& list, int round, int count) {
  for (int i = 0; i < count; ++i) {
    auto item = std::make_unique<CSendMailToDoItem>();
    item->Title = u"round " + std::u16string(1, static_cast<char16_t>(u'A' + round % 26)) + std::u16string(3000, u'x');
    list.AddItem(std::move(item));
  }
}

TEST(ToDoListCrashTest, AKilledSaveLeavesTheOldOrTheNewList) {
  test::ComposeTestEnvironment env;
  {
    CToDoList first;
    FillCrashList(first, 0, 30);
    ASSERT_TRUE(SaveToDoList(first, env.Data()));
  }
  std::u16string before;
  {
    CToDoList loaded;
    (void)LoadToDoList(loaded, env.Data());
    before = FormatToDoListText(loaded);
  }
  int completed = 0;
  for (int step = 1; step < 300; ++step) {
    SCOPED_TRACE(step);
    CToDoList next;
    FillCrashList(next, step, 30 + step % 3);
    const std::u16string after = FormatToDoListText(next);
    const int status = test::RunInChild([&] {
      test::KillingGenerationIo io;
      GenerationIo* previous = SetGenerationIo(&io);
      test::ChooseKillStep(step);
      const bool saved = static_cast<bool>(SaveToDoList(next, env.Data()));
      SetGenerationIo(previous);
      return saved ? 0 : 1;
    });
    CToDoList loaded;
    ASSERT_TRUE(LoadToDoList(loaded, env.Data()).fileRead);
    const std::u16string now = FormatToDoListText(loaded);
    ASSERT_TRUE(now == before || now == after);
    before = now;
    if (status == 0) {
      // Past the last kill point: every step of the save was tried.
      EXPECT_EQ(now, after);
      completed = step;
      break;
    }
    ASSERT_EQ(status, -SIGKILL);
  }
  EXPECT_GT(completed, 4) << "the save ran through without reaching its kill points";
}

}  // namespace
}  // namespace taruvo
