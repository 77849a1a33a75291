// One row of a tree and list control as its owner keeps it, with the item
// flags and the control style bits.
#pragma once

#include <cstdint>

namespace taruvo {

// The owner writes data, level and its own flags; the control writes only
// TRIF_HASCHILDREN, TRIF_HASNEXT, TRIF_SELECTED, TRIF_EXPANDED and textWidth.
struct TRCTRLITEM {
  void* data = nullptr;    // the owner's object for the row; never read by the control
  uint16_t level = 0;      // 0 for top-level items; children follow their parent one deeper
  uint8_t flags = 0;
  uint32_t textWidth = 0;  // pixels as last measured; 0 = not yet measured
};

inline constexpr uint8_t TRIF_HASCHILDREN = 0x01;  // set by the control
inline constexpr uint8_t TRIF_HASNEXT = 0x02;      // set by the control
inline constexpr uint8_t TRIF_NOMARKS = 0x08;      // no mark-icon band
inline constexpr uint8_t TRIF_SECONDFONT = 0x10;   // honoured under TRCS_SECONDFONT
inline constexpr uint8_t TRIF_SELECTED = 0x20;
inline constexpr uint8_t TRIF_EXPANDED = 0x40;
inline constexpr uint8_t TRIF_LAZY = 0x80;  // children come from OnExpandItem on first expansion

inline constexpr uint32_t TRCS_LIST = 0x01;          // flat list, no row map
inline constexpr uint32_t TRCS_AUTOHSCROLL = 0x02;   // keep the current row's text in view
inline constexpr uint32_t TRCS_TIPS = 0x04;          // in-place tips for cut-off texts
inline constexpr uint32_t TRCS_HSCROLL = 0x08;       // horizontal range covers the widest row
inline constexpr uint32_t TRCS_SECONDFONT = 0x10;
inline constexpr uint32_t TRCS_FULLSELECT = 0x20;    // selected rows always filled, no focus frame
inline constexpr uint32_t TRCS_LARGEBOX = 0x40;      // expand boxes sized from the text height
inline constexpr uint32_t TRCS_LINECOLLAPSE = 0x80;  // double click on an ancestor line collapses it
inline constexpr uint32_t kTrStyleMask = 0xFF;

// Hit-test parts besides a mark column (0 and up).
inline constexpr int kTrPartText = -1;      // any other place on the row
inline constexpr int kTrPartBox = -2;       // the expand box
inline constexpr int kTrPartLineBase = -3;  // -3 - k: the vertical line of the ancestor at level k

}  // namespace taruvo
