// The rectangles of the window menu's arrangements and of a new window's
// place: over areas of the sizes people give the main frame, with windows of
// the program's usable sizes, every window inside the area at its usable
// size, no two at one place, no overlap in a tiling where the windows can
// share the area, and every title bar in view where the area is high enough.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/frames/WindowPlaces.h"

namespace taruvo {
namespace {

constexpr int kStep = 24;  // a title bar's height

// The usable sizes of the program's windows (an editor's is its button row).
const QSize kMailbox(320, 200);
const QSize kEditor(530, 190);
const QSize kNested(320, 200);
const QSize kCenter(200, 240);

std::string Describe(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

std::string Describe(const std::vector<QRect>& rects) {
  std::string text;
  for (const QRect& r : rects) text += "[" + Describe(r) + "] ";
  return text;
}

// Whether equal cells of some grid (rows, or columns, of as even a count as
// the number allows) hold every window at its usable size: a tiling must
// then not overlap.
bool EvenGridFits(const QSize& area, const std::vector<QSize>& usable) {
  const int count = static_cast<int>(usable.size());
  for (const bool columns : {false, true}) {
    for (int lines = 1; lines <= count; ++lines) {
      bool fits = true;
      int next = 0;
      for (int line = 0; line < lines; ++line) {
        const int inLine = count / lines + (line >= lines - count % lines ? 1 : 0);
        const QSize cell = columns ? QSize(area.width() / lines, area.height() / inLine)
                                   : QSize(area.width() / inLine, area.height() / lines);
        for (int i = 0; i < inLine; ++i, ++next) {
          const QSize least = usable[static_cast<size_t>(next)].boundedTo(area);
          fits = fits && cell.width() >= least.width() && cell.height() >= least.height();
        }
      }
      if (fits) return true;
    }
  }
  return false;
}

// Whether the area is high enough for every title bar above a stack of the
// windows in one column at their usable heights.
bool RoomForTitleBars(const QSize& area, const std::vector<QSize>& usable) {
  int tallest = 0;
  for (const QSize& s : usable) tallest = std::max(tallest, s.boundedTo(area).height());
  return area.height() - tallest >= kStep * (static_cast<int>(usable.size()) - 1);
}

// No window above another (later in the list) covers any of its title bar.
void ExpectTitleBarsShow(const std::vector<QRect>& rects) {
  for (size_t i = 0; i < rects.size(); ++i) {
    const QRect bar(rects[i].topLeft(), QSize(rects[i].width(), kStep));
    for (size_t j = i + 1; j < rects.size(); ++j) {
      EXPECT_FALSE(bar.intersects(rects[j])) << "window " << i << "'s title bar lies under window " << j;
    }
  }
}

void ExpectInsideAndUsable(const QSize& area, const std::vector<QSize>& usable, const std::vector<QRect>& rects) {
  ASSERT_EQ(rects.size(), usable.size());
  for (size_t i = 0; i < rects.size(); ++i) {
    const QSize least = usable[i].boundedTo(area);
    EXPECT_TRUE(QRect(QPoint(), area).contains(rects[i])) << "window " << i << " reaches past the area";
    EXPECT_GE(rects[i].width(), least.width()) << "window " << i << " narrower than usable";
    EXPECT_GE(rects[i].height(), least.height()) << "window " << i << " lower than usable";
  }
}

// Whether the area leaves any room to set windows apart.
bool RoomToMove(const QSize& area, const std::vector<QSize>& usable) {
  for (const QSize& s : usable) {
    if (s.width() < area.width() || s.height() < area.height()) return true;
  }
  return false;
}

void ExpectApart(const QSize& area, const std::vector<QSize>& usable, const std::vector<QRect>& rects) {
  if (!RoomToMove(area, usable)) return;
  for (size_t i = 0; i < rects.size(); ++i) {
    for (size_t j = i + 1; j < rects.size(); ++j) {
      EXPECT_NE(rects[i].topLeft(), rects[j].topLeft()) << "windows " << i << " and " << j << " at one place";
    }
  }
}

struct Mix {
  const char* name;
  std::vector<QSize> kinds;  // repeated in turn up to the count
};

const QSize kAreas[] = {
    {1245, 906},  // 1600x1000, the frame maximised
    {815, 645},   // 1024x768, the control center's bar at its first width
    {557, 645},   // 1024x768, the bar widened to a long account name
    {201, 371},   // the main frame dragged down to 532x446
    {150, 100},   // smaller than every window
};

const Mix kMixes[] = {
    {"mailboxes", {kMailbox}},
    {"a mailbox and an editor in turn", {kMailbox, kEditor}},
    {"every kind", {kMailbox, kEditor, kNested, kCenter}},
};

std::vector<QSize> Windows(const Mix& mix, int count) {
  std::vector<QSize> usable;
  for (int i = 0; i < count; ++i) usable.push_back(mix.kinds[static_cast<size_t>(i) % mix.kinds.size()]);
  return usable;
}

// An arrangement over every area, mix and count 1 to 6, each checked inside
// the area at its usable sizes and no two windows at one place, then by
// `check`.
template <typename Arrange, typename Check>
void ForEveryArea(Arrange arrange, Check check) {
  for (const QSize& area : kAreas) {
    for (const Mix& mix : kMixes) {
      for (int count = 1; count <= 6; ++count) {
        const std::vector<QSize> usable = Windows(mix, count);
        const std::vector<QRect> rects = arrange(area, usable);
        SCOPED_TRACE(std::string(mix.name) + " x" + std::to_string(count) + " in " + Describe(QRect(QPoint(), area)) +
                     ": " + Describe(rects));
        ExpectInsideAndUsable(area, usable, rects);
        ExpectApart(area, usable, rects);
        check(area, usable, rects);
      }
    }
  }
}

// 並べて表示: no overlap where the windows can share the area, else every
// title bar in view where the area is high enough.
TEST(WindowPlacesTest, TilesShareTheAreaOrShowEveryTitleBar) {
  ForEveryArea([](const QSize& area, const std::vector<QSize>& usable) { return TileRects(area, kStep, usable); },
               [](const QSize& area, const std::vector<QSize>& usable, const std::vector<QRect>& rects) {
                 if (!EvenGridFits(area, usable)) {
                   if (RoomForTitleBars(area, usable)) ExpectTitleBarsShow(rects);
                   return;
                 }
                 for (size_t i = 0; i < rects.size(); ++i) {
                   for (size_t j = i + 1; j < rects.size(); ++j) {
                     EXPECT_FALSE(rects[i].intersects(rects[j])) << "windows " << i << " and " << j << " overlap";
                   }
                 }
               });
}

// 重ねて表示: each window further from the corner than the one under it,
// every title bar in view where the area is high enough.
TEST(WindowPlacesTest, CascadesStepEveryWindowInsideTheArea) {
  ForEveryArea([](const QSize& area, const std::vector<QSize>& usable) { return CascadeRects(area, kStep, usable); },
               [](const QSize& area, const std::vector<QSize>& usable, const std::vector<QRect>& rects) {
                 for (size_t k = 1; k < rects.size(); ++k) {
                   EXPECT_GE(rects[k].x(), rects[k - 1].x());
                   EXPECT_GE(rects[k].y(), rects[k - 1].y());
                 }
                 if (RoomForTitleBars(area, usable)) ExpectTitleBarsShow(rects);
               });
}

// The arrangements seen on screen, and what each now gives.
TEST(WindowPlacesTest, TheSeenArrangements) {
  struct Case {
    const char* name;
    bool tile;  // else the cascade
    QSize area;
    std::vector<QSize> usable;
    std::vector<QRect> expected;
  };
  const Case cases[] = {
      {"two mailboxes beside the widened bar: one above the other", true, {557, 645}, {kMailbox, kMailbox},
       {{0, 0, 557, 323}, {0, 323, 557, 322}}},
      {"a mailbox and an editor beside the widened bar", true, {557, 645}, {kMailbox, kEditor},
       {{0, 0, 557, 323}, {0, 323, 557, 322}}},
      {"two mailboxes side by side where the area is wide", true, {1245, 906}, {kMailbox, kMailbox},
       {{0, 0, 623, 906}, {623, 0, 622, 906}}},
      {"three windows: the first alone in its row", true, {815, 645}, {kMailbox, kMailbox, kMailbox},
       {{0, 0, 815, 323}, {0, 323, 408, 322}, {408, 323, 407, 322}}},
      {"an editor takes the width its buttons need", true, {900, 380}, {kMailbox, kEditor},
       {{0, 0, 370, 380}, {370, 0, 530, 380}}},
      {"two mailboxes in the small frame: the one beneath shows its title bar and top", true, {201, 371}, {kMailbox, kMailbox},
       {{0, 0, 201, 371}, {0, 48, 201, 323}}},
      {"a cascade in the small frame steps down only", false, {201, 371}, {kMailbox, kMailbox},
       {{0, 0, 201, 347}, {0, 24, 201, 347}}},
      {"a cascade shrinks its step where a window needs the room", false, {900, 600}, {kMailbox, kMailbox, {880, 420}},
       {{0, 0, 852, 552}, {10, 24, 852, 552}, {20, 48, 880, 552}}},
      {"a long cascade gives up size before its steps", false, {900, 600}, std::vector<QSize>(12, kMailbox), {}},
  };
  for (const Case& c : cases) {
    const std::vector<QRect> rects = c.tile ? TileRects(c.area, kStep, c.usable) : CascadeRects(c.area, kStep, c.usable);
    SCOPED_TRACE(std::string(c.name) + ": " + Describe(rects));
    if (!c.expected.empty()) EXPECT_EQ(rects, c.expected);
    ExpectInsideAndUsable(c.area, c.usable, rects);
    ExpectTitleBarsShow(rects);
  }
  // The long cascade: the whole step every time, the windows above smaller.
  const std::vector<QRect> rects = CascadeRects({900, 600}, kStep, std::vector<QSize>(12, kMailbox));
  ASSERT_EQ(rects.size(), 12u);
  EXPECT_EQ(rects[0], QRect(0, 0, 636, 400)) << "less a step a window, down to two thirds of the area";
  EXPECT_EQ(rects[11], QRect(264, 264, 636, 336));
}

// Where a window that opens goes.
TEST(WindowPlacesTest, ANewWindowOpensOffTheOthers) {
  struct Case {
    const char* name;
    QRect wanted;
    QSize least;
    QSize area;
    std::vector<QPoint> taken;
    QRect expected;
  };
  const Case cases[] = {
      {"a free place is kept", {30, 40, 600, 400}, kMailbox, {1000, 800}, {{0, 0}}, {30, 40, 600, 400}},
      {"on another's corner: one step on", {0, 0, 600, 400}, kMailbox, {1000, 800}, {{0, 0}}, {24, 24, 600, 400}},
      {"the fourth window of one mailbox", {48, 48, 1142, 815}, kMailbox, {1269, 906}, {{0, 0}, {24, 24}, {48, 48}},
       {72, 72, 1142, 815}},
      {"past the bottom: it gives up height", {48, 48, 733, 540}, kMailbox, {815, 600}, {{48, 48}},
       {72, 72, 733, 528}},
      {"past the right edge at its usable width: starting again at the left", {100, 40, 600, 400}, {600, 200},
       {700, 800}, {{100, 40}}, {0, 64, 600, 400}},
      {"larger than the area: fitted into it", {300, 300, 557, 645}, kMailbox, {201, 371}, {}, {0, 0, 201, 371}},
      {"no room across: a step down", {0, 0, 201, 300}, kMailbox, {201, 371}, {{0, 0}, {0, 24}}, {0, 48, 201, 300}},
      {"no room at all: where it was asked for", {0, 0, 201, 371}, {201, 371}, {201, 371}, {{0, 0}},
       {0, 0, 201, 371}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FreePlace(c.wanted, c.least, c.area, kStep, c.taken), c.expected);
  }
}

}  // namespace
}  // namespace taruvo
