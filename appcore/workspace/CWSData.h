// The remembered placement of one child window (a mailbox's mail window, the
// control center), kept by the window's owner in a nine-integer text form,
// and whether the window is open.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace taruvo {

// Rectangles in MDI-area coordinates; right and bottom are exclusive.
struct ClientRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::int32_t Width() const { return right - left; }
  std::int32_t Height() const { return bottom - top; }
  bool operator==(const ClientRect&) const = default;
};

class CWSData {
 public:
  virtual ~CWSData() = default;

  // Opens the window the record describes (the mail window, the control
  // center); nothing here.
  virtual void Reopen() {}
  // "valid iconic maximized left top right bottom open ninth".
  virtual std::u16string Format() const;
  // Takes exactly nine integers; open stays as it is. False changes nothing.
  [[nodiscard]] virtual bool Parse(std::u16string_view text);

  std::uint32_t roomId = 0;  // not part of the text form
  std::int32_t valid = 0;
  std::int32_t iconic = 0;
  std::int32_t maximized = 0;
  ClientRect rect;
  std::int32_t open = 0;
  std::int32_t ninth = 1;  // stored and written back unchanged
  // The child frame now showing the record, or null; not stored. Opaque here.
  void* frame = nullptr;
};

// The first-show rule for a remembered rectangle: a top-left corner outside
// `reachable` comes back onto its edge (vertically first, then
// horizontally) with the size kept; then the size is widened to at least
// the minimum and narrowed to at most the maximum.
ClientRect KeepRectReachable(ClientRect rect, const ClientRect& reachable, int minWidth,
                             int minHeight, int maxWidth, int maxHeight);

}  // namespace taruvo
