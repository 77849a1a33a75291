// The control center's window placement.
#include "appcore/workspace/CTCCWSData.h"

#include <cstdlib>

#include "appcore/workspace/CWSList.h"

namespace taruvo {
namespace {

bool IsSwitch(std::int32_t value) { return value == 0 || value == 1; }

// Coordinates past this lie on no screen; such a record came from damage.
constexpr std::int32_t kFarthest = 100000;

bool PlacementInRange(const CWSData& d) {
  if (!IsSwitch(d.valid) || !IsSwitch(d.iconic) || !IsSwitch(d.maximized) || !IsSwitch(d.open)) return false;
  const ClientRect& r = d.rect;
  for (const std::int32_t v : {r.left, r.top, r.right, r.bottom}) {
    if (std::abs(v) > kFarthest) return false;
  }
  return d.valid == 0 || (r.Width() > 0 && r.Height() > 0);
}

}  // namespace

CTCCWSData::CTCCWSData() { roomId = kControlCenterId; }

bool CTCCWSData::Load(std::u16string_view text) {
  CTCCWSData read;
  if (!read.Parse(text) || !PlacementInRange(read)) return false;
  valid = read.valid;
  iconic = read.iconic;
  maximized = read.maximized;
  rect = read.rect;
  ninth = read.ninth;
  return true;
}

}  // namespace taruvo
