// The editor's command codes as key bindings store them, and the menu
// command ids of the editor view. Every code is spelled here once.
#pragma once

#include <cstdint>
#include <string_view>

namespace taruvo::editcmd {

enum Code : uint16_t {
  kNothing = 10,
  kClearSelection = 80,
  kExtendPrefix = 90,
  kLeft = 100,
  kRight = 110,
  kUp = 120,
  kDown = 130,
  kWordStart = 200,
  kWordEnd = 210,
  kPreviousWord = 220,
  kNextWord = 230,
  kPageUp = 300,
  kPageDown = 310,
  kLineStart = 400,
  kLineEnd = 410,
  kNextLineStart = 420,
  kParagraphStart = 430,
  kParagraphEnd = 440,
  kTextStart = 450,
  kTextEnd = 460,
  kPreviousCheck = 500,
  kNextCheck = 510,
  kCut = 10000,
  kCopy = 10010,
  kCopyLink = 10015,
  kPaste = 10020,
  kPasteQuoted = 10030,
  kPasteFile = 10040,
  kDeleteSelection = 10100,
  kDelete = 10110,
  kBackspace = 10120,
  kUndo = 10200,
  kRedo = 10210,
  kFormat = 10300,
  kFormModeOn = 10310,
  kFormModeOff = 10320,
  kFormModeToggle = 10330,
  kInsertLineBreak = 10400,
  kReserve = 20000,
  kCancelReservation = 20010,
  kCancelEditing = 20020,
  kAttachedFiles = 20040,
  kReservationOrigin = 20050,
  kOpenLink = 20060,
};

// The names the key page shows; empty for an unknown code.
std::u16string_view CommandName(uint16_t code);

// The commands the compose window carries out, posted by codes 20000-20050.
constexpr uint16_t kPostReserve = 205, kPostCancelReservation = 204, kPostCancelEditing = 32867,
                   kPostAttachedFiles = 32897, kPostReservationOrigin = 32959;

}  // namespace taruvo::editcmd

namespace taruvo::editmenu {

// Menu command ids of the editor view.
constexpr int kUndo = 57643, kRedo = 57644, kCut = 57635, kCopy = 57634, kPaste = 57637, kDelete = 57632,
              kSelectAll = 57642, kPasteQuoted = 32836, kPasteFile = 32837, kFormat = 32834,
              kFormMode = 32776, kCopyLink = 32961, kOpenLink = 32962, kMailTo = 32971, kRidoZed = 32972,
              kEditorSettings = 32891;
// The drop menu.
constexpr int kDropCopy = 32900, kDropCopyQuoted = 32901, kDropMove = 32902, kDropMoveQuoted = 32903,
              kDropCancel = 32904;

}  // namespace taruvo::editmenu
