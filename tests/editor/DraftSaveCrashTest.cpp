// A draft save killed at each of its durable steps leaves the old draft or
// the new one (text and line flags), never a torn file, and never new flags
// beside an old text.
#include <gtest/gtest.h>

#include <csignal>

#include "editor/CTediData.h"
#include "editor/DraftFiles.h"
#include "editor/EditorSettings.h"
#include "platform/outcome/Outcome.h"
#include "store/files/KillPoints.h"
#include "tests/editor/EditorTestHost.h"
#include "tests/support/KillInChild.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {
namespace {

TEST(DraftSaveCrashTest, EveryKillPointLeavesAWholeDraft) {
  const EditorSettings settings = EditorSettings::Defaults();
  TempDir dir;
  const auto draft = dir / "26121505120001.STX";
  CTediData oldDraft(settings), newDraft(settings);
  SetShownLines(oldDraft, {u"old text", u"line"});
  SetShownLines(newDraft, {u"new text that is longer+", u"and wrapped", u"\u3042"});
  ScriptedPrompt prompt;
  ASSERT_TRUE(SaveDraft(oldDraft, draft, prompt));
  const std::string oldText = ReadFileBytes(draft), oldFlags = ReadFileBytes(LineFlagPath(draft));

  TempDir reference;
  ASSERT_TRUE(SaveDraft(newDraft, reference / "26121505120001.STX", prompt));
  const std::string newText = ReadFileBytes(reference / "26121505120001.STX");
  const std::string newFlags = ReadFileBytes(LineFlagPath(reference / "26121505120001.STX"));

  int step = 1;
  for (;; ++step) {
    const int status = RunInChild([&] {
      ChooseKillStep(step);
      SetStoreKillPointHook(KillAtChosenStep);
      return SaveDraft(newDraft, draft, CurrentPrompt()) ? 0 : 1;
    });
    SCOPED_TRACE(step);
    const std::string text = ReadFileBytes(draft), flags = ReadFileBytes(LineFlagPath(draft));
    EXPECT_TRUE(text == oldText || text == newText);
    EXPECT_TRUE(flags == oldFlags || flags == newFlags);
    if (flags == newFlags) {
      EXPECT_EQ(text, newText);
    }
    if (status == 0) {
      EXPECT_EQ(text, newText);
      EXPECT_EQ(flags, newFlags);
      break;
    }
    ASSERT_EQ(status, -SIGKILL);
    // Start again from the old draft.
    ASSERT_TRUE(SaveDraft(oldDraft, draft, prompt));
  }
  EXPECT_GE(step, 9);  // four steps per file, then a run that finishes
}

}  // namespace
}  // namespace taruvo::test
