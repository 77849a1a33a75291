/*
 * Runs progress displays against a sink in memory that records the current text, each text shown
 * and the depth of the wait cursor. A visible display draws when it is constructed, SetPos redraws
 * when the rounded value moves up a step, and the destructor puts back what was there before. The
 * inner blocks therefore matter: they end a display before the restored text is checked.
 */
#include "foundation/CProgressionDisplay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/MemoryProgressSink.h"

namespace taruvo {
namespace {

using MemorySink = test::MemoryProgressSink;

TEST(CProgressionDisplay, PercentageAdvancesInSteps) {
  MemorySink sink;
  CProgressionDisplay display(u"Sorting", 200, 10, true, &sink);
  EXPECT_EQ(sink.text, u"Sorting(0%)...");
  struct Case {
    std::int64_t position;
    std::u16string_view text;
  };
  // Percentages are rounded down to the step of 10: 19 of 200 is below 10 % and still shows 0,
  // while 20 of 200 is exactly 10 %.
  const Case kCases[] = {
      {19, u"Sorting(0%)..."},   // 9 %
      {20, u"Sorting(10%)..."},  //
      {39, u"Sorting(10%)..."},  // 19 %
      {40, u"Sorting(20%)..."},  //
      {10, u"Sorting(20%)..."},  // going back shows nothing new
      {200, u"Sorting(100%)..."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.position);
    display.SetPos(c.position);
    EXPECT_EQ(sink.text, c.text);
  }
  // Only the changes were drawn: 0, 10, 20, 100.
  EXPECT_EQ(sink.shown.size(), 4u);
}

TEST(CProgressionDisplay, CountAndPlainForms) {
  MemorySink sink;
  {
    // A total of 0 means that the end is unknown, so the count itself is shown, rounded down to
    // the step: 57 gives 50.
    CProgressionDisplay count(u"Reading", 0, 10, true, &sink);
    count.SetPos(57);
    EXPECT_EQ(sink.text, u"Reading(50)...");
  }
  {
    // A total of -1 shows no number, whatever the position.
    CProgressionDisplay plain(u"Saving", -1, 10, true, &sink);
    plain.SetPos(5000);
    EXPECT_EQ(sink.text, u"Saving...");
  }
  {
    // Dots already in the text are not added again.
    CProgressionDisplay ellipsis(u"Saving...", -1, 10, true, &sink);
    EXPECT_EQ(sink.text, u"Saving...");
  }
  EXPECT_EQ(sink.text, u"Ready");
}

TEST(CProgressionDisplay, CountsBeyond32BitsDoNotOverflow) {
  MemorySink sink;
  const std::int64_t total = std::int64_t{1} << 40;
  CProgressionDisplay percent(u"Big", total, 10, true, &sink);
  // Half of 2^40 times 100 is far beyond 32 bits but fits in 64.
  percent.SetPos(total / 2);
  EXPECT_EQ(sink.text, u"Big(50%)...");
  percent.SetPos(total);
  EXPECT_EQ(sink.text, u"Big(100%)...");

  CProgressionDisplay count(u"Many", 0, 10, true, &sink);
  // Above the largest signed 32-bit value; the step rounds off the final 7.
  count.SetPos(std::int64_t{3'000'000'007});
  EXPECT_EQ(sink.text, u"Many(3000000000)...");
}

TEST(CProgressionDisplay, NestedDisplaysRestoreTextsAndCursorInReverse) {
  MemorySink sink;
  {
    CProgressionDisplay outer(u"Outer", 100, 10, true, &sink);
    outer.SetPos(30);
    {
      CProgressionDisplay inner(u"Inner", -1, 10, true, &sink);
      EXPECT_EQ(sink.text, u"Inner...");
      EXPECT_EQ(sink.waitDepth, 2);
    }
    EXPECT_EQ(sink.text, u"Outer(30%)...");
    EXPECT_EQ(sink.waitDepth, 1);
  }
  EXPECT_EQ(sink.text, u"Ready");
  EXPECT_EQ(sink.waitDepth, 0);
}

TEST(CProgressionDisplay, HiddenDisplayCountsButDrawsOnlyWhenShown) {
  MemorySink sink;
  CProgressionDisplay display(u"Later", 100, 10, false, &sink);
  // The position is kept while hidden, so the later Show starts at 50 %.
  display.SetPos(55);
  EXPECT_EQ(sink.text, u"Ready");
  EXPECT_EQ(sink.waitDepth, 0);
  display.Show(true);
  EXPECT_EQ(sink.text, u"Later(50%)...");
  display.Show(true);  // showing twice saves nothing twice
  // Had the second Show saved the text again, this would bring back "Later(50%)..." and not
  // "Ready".
  display.Show(false);
  EXPECT_EQ(sink.text, u"Ready");
  // Hiding twice must not lower the wait depth below 0.
  display.Show(false);
  EXPECT_EQ(sink.text, u"Ready");
  EXPECT_EQ(sink.waitDepth, 0);
}

TEST(CProgressionDisplay, UsesTheInstalledSinkByDefault) {
  MemorySink sink;
  // The previous sink is put back at the end, because this one is local to the test.
  ProgressSink* previous = SetCurrentProgressSink(&sink);
  {
    CProgressionDisplay display(u"Import", -1, 10, true);
    EXPECT_EQ(sink.text, u"Import...");
  }
  EXPECT_EQ(sink.text, u"Ready");
  SetCurrentProgressSink(previous);
}

}  // namespace
}  // namespace taruvo
