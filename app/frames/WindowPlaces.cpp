// The rectangles of the cascade, the tiling and a new window's place.
#include "app/frames/WindowPlaces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

#include "foundation/ui/ScreenFit.h"

namespace taruvo {

namespace {

// Lengths for parts of the given least lengths that add up to `total`, as
// even as the least lengths allow: the parts whose least length is above an
// even share take it, the rest share what is left. Nothing when the least
// lengths add up to more than the total.
std::optional<std::vector<int>> Shares(const std::vector<int>& least, int total) {
  if (std::accumulate(least.begin(), least.end(), 0LL) > total) return std::nullopt;
  std::vector<int> shares(least.size(), -1);
  long long left = total;
  long long open = static_cast<long long>(least.size());
  for (bool taken = true; taken && open > 0;) {
    taken = false;
    for (size_t i = 0; i < least.size(); ++i) {
      if (shares[i] < 0 && least[i] * open > left) {
        shares[i] = least[i];
        left -= least[i];
        --open;
        taken = true;
      }
    }
  }
  long long extra = open > 0 ? left % open : 0;
  for (int& share : shares) {
    if (share >= 0) continue;
    share = static_cast<int>(left / open + (extra > 0 ? 1 : 0));
    --extra;
  }
  return shares;
}

// How many of `count` windows each of `lines` lines holds: as even as can
// be, the lines with fewer first.
std::vector<int> LineCounts(int count, int lines) {
  std::vector<int> counts(static_cast<size_t>(lines), count / lines);
  for (int i = 0; i < count % lines; ++i) ++counts[static_cast<size_t>(lines - 1 - i)];
  return counts;
}

QSize Transposed(const QSize& s) { return {s.height(), s.width()}; }
QRect Transposed(const QRect& r) { return {r.y(), r.x(), r.height(), r.width()}; }

// The largest usable height (or width) of each line's windows, the windows
// taken in turn by the lines' counts.
std::vector<int> LineLeast(const std::vector<QSize>& usable, const std::vector<int>& counts,
                           int (QSize::*length)() const) {
  std::vector<int> least;
  size_t next = 0;
  for (int count : counts) {
    int largest = 0;
    for (int i = 0; i < count; ++i) largest = std::max(largest, (usable[next + static_cast<size_t>(i)].*length)());
    least.push_back(largest);
    next += static_cast<size_t>(count);
  }
  return least;
}

// The windows in rows of the given counts (bottom of the stack first, row by
// row), without overlapping; nothing when they do not fit at their usable sizes.
std::optional<std::vector<QRect>> Rows(const QSize& area, const std::vector<QSize>& usable,
                                       const std::vector<int>& counts) {
  const std::optional<std::vector<int>> heights = Shares(LineLeast(usable, counts, &QSize::height), area.height());
  if (!heights) return std::nullopt;
  std::vector<QRect> rects;
  int top = 0;
  size_t next = 0;
  for (size_t row = 0; row < counts.size(); ++row) {
    std::vector<int> least;
    for (int i = 0; i < counts[row]; ++i) least.push_back(usable[next + static_cast<size_t>(i)].width());
    const std::optional<std::vector<int>> widths = Shares(least, area.width());
    if (!widths) return std::nullopt;
    int left = 0;
    for (int width : *widths) {
      rects.emplace_back(left, top, width, (*heights)[row]);
      left += width;
    }
    top += (*heights)[row];
    next += static_cast<size_t>(counts[row]);
  }
  return rects;
}

// How far the shape of the least even window is from the area's own: the
// ratio of their proportions (either way round), as a logarithm.
double WorstShape(const std::vector<QRect>& rects, const QSize& area) {
  const double areaShape = std::log(static_cast<double>(area.width()) / area.height());
  double worst = 0;
  for (const QRect& r : rects) {
    worst = std::max(worst, std::abs(std::log(static_cast<double>(r.width()) / std::max(r.height(), 1)) - areaShape));
  }
  return worst;
}

// The windows in columns of the given counts where they cannot share the
// area: in a column each window lies lower than the one under it and reaches
// down to the area's bottom, by steps as high as the usable heights allow
// but no more than `most`. The least step the usable heights allow in a
// column of more than one window comes back in `room`; nothing when the
// columns are not wide enough for their windows.
std::optional<std::vector<QRect>> Columns(const QSize& area, const std::vector<QSize>& usable,
                                          const std::vector<int>& counts, int most, int& room) {
  const std::optional<std::vector<int>> widths = Shares(LineLeast(usable, counts, &QSize::width), area.width());
  if (!widths) return std::nullopt;
  std::vector<QRect> rects;
  room = std::numeric_limits<int>::max();
  int left = 0;
  size_t next = 0;
  for (size_t column = 0; column < counts.size(); ++column) {
    int columnStep = area.height();
    for (int i = 1; i < counts[column]; ++i) {
      columnStep = std::min(columnStep, (area.height() - usable[next + static_cast<size_t>(i)].height()) / i);
    }
    if (counts[column] > 1) room = std::min(room, columnStep);
    for (int i = 0; i < counts[column]; ++i) {
      const int top = i * std::min(columnStep, most);
      rects.emplace_back(left, top, (*widths)[column], area.height() - top);
    }
    left += (*widths)[column];
    next += static_cast<size_t>(counts[column]);
  }
  return rects;
}

// One direction of a cascade step: on by the step, giving up length down to
// the least where it would reach past the area's end, else starting again
// at the area's edge.
void StepOn(int& position, int& length, int least, int room, int step) {
  if (position + step + length <= room) {
    position += step;
  } else if (position + step + std::min(least, length) <= room) {
    position += step;
    length = room - position;
  } else {
    position = 0;
  }
}

}  // namespace

QRect FitInArea(const QRect& rect, const QSize& area) { return FitFrameOnArea(rect, QRect(QPoint(), area), QSize()); }

std::vector<QRect> CascadeRects(const QSize& area, int step, const std::vector<QSize>& usable) {
  std::vector<QRect> rects;
  const int count = static_cast<int>(usable.size());
  if (count == 0 || area.isEmpty()) return rects;
  step = std::max(step, 1);
  const int less = step * (count - 1);
  const QSize common = QSize(area.width() - less, area.height() - less).expandedTo(area * 2 / 3);
  std::vector<QSize> sizes;
  int across = step;
  int down = step;
  for (int k = 0; k < count; ++k) {
    const QSize least = usable[static_cast<size_t>(k)].boundedTo(area);
    QSize size = common.expandedTo(least).boundedTo(area);
    // Room for its steps from the corner, down to its usable size.
    size = size.boundedTo(QSize(area.width() - k * step, area.height() - k * step)).expandedTo(least);
    if (k > 0) {
      across = std::min(across, (area.width() - size.width()) / k);
      down = std::min(down, (area.height() - size.height()) / k);
    }
    sizes.push_back(size);
  }
  for (int k = 0; k < count; ++k) rects.emplace_back(QPoint(k * across, k * down), sizes[static_cast<size_t>(k)]);
  return rects;
}

std::vector<QRect> TileRects(const QSize& area, int titleBar, const std::vector<QSize>& usable) {
  const int count = static_cast<int>(usable.size());
  if (count == 0 || area.isEmpty()) return {};
  std::vector<QSize> least;
  for (const QSize& size : usable) least.push_back(size.boundedTo(area).expandedTo(QSize(1, 1)));
  // Without overlapping: rows, then columns (rows of the area turned over).
  // A pixel's rounding makes no shape better.
  constexpr double kSameShape = 0.01;
  std::optional<std::vector<QRect>> best;
  double bestShape = 0;
  for (const bool columns : {false, true}) {
    std::vector<QSize> turned = least;
    if (columns) std::transform(turned.begin(), turned.end(), turned.begin(), [](const QSize& s) { return Transposed(s); });
    for (int lines = 1; lines <= count; ++lines) {
      std::optional<std::vector<QRect>> rects = Rows(columns ? Transposed(area) : area, turned, LineCounts(count, lines));
      if (!rects) continue;
      if (columns) std::transform(rects->begin(), rects->end(), rects->begin(), [](const QRect& r) { return Transposed(r); });
      const double shape = WorstShape(*rects, area);
      if (!best || shape < bestShape - kSameShape) {
        best = std::move(rects);
        bestShape = shape;
      }
    }
  }
  if (best) return *best;
  // Overlapping in columns, the columns whose usable heights leave the
  // highest steps. A window under another shows its title bar and as much
  // again of its top; the window on top keeps the rest.
  const int most = 2 * std::max(titleBar, 1);
  int bestRoom = -1;
  for (int columns = 1; columns <= count; ++columns) {
    int room = 0;
    std::optional<std::vector<QRect>> rects = Columns(area, least, LineCounts(count, columns), most, room);
    if (rects && room > bestRoom) {
      best = std::move(rects);
      bestRoom = room;
    }
  }
  return best ? *best : std::vector<QRect>{};
}

QRect NextCascadePlace(const QRect& under, const QSize& least, const QSize& area, int step) {
  step = std::max(step, 1);
  int left = under.x();
  int top = under.y();
  int width = under.width();
  int height = under.height();
  StepOn(left, width, least.width(), area.width(), step);
  StepOn(top, height, least.height(), area.height(), step);
  return {left, top, width, height};
}

QRect FreePlace(const QRect& wanted, const QSize& least, const QSize& area, int step,
                const std::vector<QPoint>& taken) {
  QRect place = FitInArea(wanted, area);
  if (area.isEmpty() || place.isEmpty()) return place;
  const QRect start = place;
  // Every place a cascade from the start reaches before it comes round.
  const int tries = (area.width() + area.height()) / std::max(step, 1) + static_cast<int>(taken.size()) + 2;
  for (int k = 0; k < tries; ++k) {
    if (std::find(taken.begin(), taken.end(), place.topLeft()) == taken.end()) return place;
    const QRect next = NextCascadePlace(place, least.boundedTo(area), area, step);
    if (next == place) break;
    place = next;
  }
  return start;
}

}  // namespace taruvo
