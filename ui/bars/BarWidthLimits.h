// The width limits of the left bar that the user resizes at its right edge:
// at least ten sizing-frame widths, and never as wide as the frame.
#pragma once

#include <optional>

namespace taruvo {

// The sizing-frame width of this program's windows, in pixels.
inline constexpr int kSizingFrameWidth = 4;
inline constexpr int kMinBarWidth = 10 * kSizingFrameWidth;

// The width SetWidth gives the bar: raised to the minimum; when the frame is
// shown (not minimised) and the width reaches its client width, that client
// width less one sizing-frame width.
int LimitBarWidth(int width, std::optional<int> frameClientWidth);

// The width a drag of the strip ends at: the strip's right edge moved by the
// drag, measured from the bar's left edge, within the minimum and the
// frame's client width.
int DraggedBarWidth(int stripRight, int offset, int barLeft, int frameClientWidth);

}  // namespace taruvo
