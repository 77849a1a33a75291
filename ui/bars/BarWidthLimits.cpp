// Width limits of the resizable left bar.
#include "ui/bars/BarWidthLimits.h"

#include <algorithm>

namespace taruvo {

// Limits bar widths, set or dragged; here the frame's limit comes last and beats the minimum: 100
// in a frame of 100 gives 96.
int LimitBarWidth(int width, std::optional<int> frameClientWidth) {
  width = std::max(width, kMinBarWidth);
  if (frameClientWidth && width >= *frameClientWidth) return *frameClientWidth - kSizingFrameWidth;
  return width;
}

int DraggedBarWidth(int stripRight, int offset, int barLeft, int frameClientWidth) {
  const int width = stripRight + offset - barLeft;
  // A frame narrower than 40 still yields 40.
  return std::min(std::max(width, kMinBarWidth), std::max(kMinBarWidth, frameClientWidth));
}

}  // namespace taruvo
