// The window state of a mail window: the base placement plus the title
// pane's height and the title list's scroll position, kept by the room's
// registry entry and saved in ROOMINFO.DAT under "WS=".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "appcore/workspace/CWSData.h"

namespace taruvo {

class CTitleWSData : public CWSData {
 public:
  // Opens (or activates) the mail window of the record's room.
  using Opener = std::function<void(uint32_t roomId)>;

  CTitleWSData() = default;
  explicit CTitleWSData(uint32_t room) { roomId = room; }

  // "height top hpos/" and the base's nine integers.
  std::u16string Format() const override;
  // Exactly three integers before the first "/" and exactly nine after it;
  // -1 stands for "not recorded" and anything below it is refused. False
  // changes nothing.
  [[nodiscard]] bool Parse(std::u16string_view text) override;
  void Reopen() override {
    if (opener) opener(roomId);
  }

  int32_t paneHeight = -1;  // the title pane in pixels
  int32_t scrollTop = -1;   // the title list's top row
  int32_t scrollHPos = -1;  // its horizontal position
  Opener opener;
};

// The integers of a text separated by blanks, when every token is one and
// there are exactly `count`; false otherwise.
[[nodiscard]] bool ParseExactIntegers(std::u16string_view text, int32_t* values, size_t count);

}  // namespace taruvo
