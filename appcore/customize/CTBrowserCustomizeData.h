// Every setting of the mail window (BROWSE.DAT): panes and columns, marks,
// colours, fonts and line spacings, folding, keys, wheel and focus, what
// reading does to marks, and the current browse mode. The application owns
// one for the whole run; the windows follow what start-up installs from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/CFontSpecifier.h"
#include "foundation/text/NumberText.h"

namespace taruvo {

struct MAILADDATA;

// Browse modes (ViewModeCurrent, ViewModePrev, ViewModeSwitch).
inline constexpr int32_t kBrowseUnread = 100, kBrowseNew = 200, kBrowseSearch = 300, kBrowseSave = 500,
                         kBrowseCheck = 600, kBrowseSpade = 700, kBrowseHeart = 800, kBrowseClub = 900,
                         kBrowseDiamond = 1000;

class CTBrowserCustomizeData {
 public:
  static constexpr std::u16string_view kFileName = u"BROWSE.DAT";
  // One line per key of a fixed table (a few KiB as written); a larger file
  // is refused as damaged.
  static constexpr uint64_t kMaxFileBytes = 1024 * 1024;
  // The widths of the six title-line items when the file has none.
  static constexpr uint32_t kDefaultWidths[6] = {16, 20, 16, 16, 14, 0};

  // Every field at its default.
  CTBrowserCustomizeData() { SetDefaults(); }

  void SetDefaults();
  // ArrayWidth becomes exactly six entries; missing ones take the default
  // width of their index.
  void PadColumnWidths();
  // Reads BROWSE.DAT over the current values (a missing or damaged file
  // leaves them; damage is told by the file container), clamps the spacings
  // to 0.0-3.0 and latches AttachedFiles2x. False when no generation could
  // be read.
  bool Load(const std::filesystem::path& dataFolder);
  [[nodiscard]] bool Save(const std::filesystem::path& dataFolder) const;
  // The file's text (every key once, in table order, LF after each line)
  // and the reading of such a text.
  std::u16string ToText() const;
  // Reads the lines of a file's text over the current values (a key given
  // twice takes the later value), then pads the widths.
  void ReadText(std::u16string_view text);
  // One line; false when it names no key (the key is case-sensitive and
  // needs its "=").
  bool ReadLine(std::u16string_view line);
  // What a load does after the read: the spacings clamped to 0.0-3.0 and
  // AttachedFiles2x latched.
  void AfterLoad();

  // The mode becomes current and the current one previous; false (nothing
  // changed) when it is current already. The caller tells the windows.
  bool SetBrowseMode(int32_t mode);
  // The mode an access switches to, when ViewModeSwitch asks for another
  // one than the current; 0 when none.
  int32_t ModeSwitchOnAccess() const;
  // Mark codes 100 and 200 stand for the marks of the current and the
  // previous mode; every other code is itself.
  uint32_t ResolveModeMark(uint32_t code) const;
  // The articles the next and previous moves of the current mode visit.
  // skipTitleOnly is SETTING.DAT's SkipTO; searchValid whether the store
  // holds a search result.
  std::function<bool(const MAILADDATA&)> GetBrowseModeFilter(bool skipTitleOnly, bool searchValid) const;
  // Text styles 2-4 have their own; any other style is style 1.
  const CFontSpecifier& GetTextFont(int style) const;
  double GetTextSpacing(int style) const;
  void ResetMarkColumns() { Mark = {100, 200, 1000}; }
  // AttachedFiles2x as loaded: the attachment display changes only at the
  // next start.
  uint32_t LatchedAttachedFiles2x() const { return m_latchedAttachedFiles2x; }

  int32_t HScroll, AutoHScroll, SmallIcon, IconHorizontal, CxFIList, CyFIList;
  std::vector<uint32_t> Mark;
  uint32_t FlagsToPreserve;
  int32_t PreserveTime, ViewModeCurrent, ViewModePrev, ViewModeSwitch, ForceFirstArticle;
  ColorRef ColorTitleFG, ColorTitleBG, ColorTitleHighLightFG, ColorTitleHighLightBG, ColorTitleTreeFG;
  ColorRef ColorTextFG, ColorTextBG, ColorTextHighLightFG, ColorTextHighLightBG, ColorTextFoundFG,
      ColorTextFoundBG, ColorTextClickableFG, ColorTextClickableBG, ColorTextIncludedFG, ColorTextIncludedBG;
  ColorRef ColorFileFG, ColorFileBG;
  CFontSpecifier FontTitle, FontText, FontText2, FontText3, FontText4, FontFile;
  double TextSpacing, TextSpacing2, TextSpacing3, TextSpacing4;
  int32_t HideEncodedText, ShowClickable, ShowTip, ViewHtml, ZoomInit, ZoomTitle, ZoomText, SplitterPrev, Condense,
      AttachedFiles2x;
  int32_t TextMinCols, TextMaxCols, TextMarginCols, DragAndDrop, DisableIME, FocusText, InitFocusText,
      FocusColorParent, ForceShowText, DisableStopPage, TitleWheelSetting, TextWheelSetting, AutoProceed,
      TextHalfPageScroll, TextEnableRClick2;
  std::vector<std::u16string> Included;
  int32_t ClearUnRead, ConvertAttachedTextFile, ConvertAttachedHtmlFile;
  std::vector<uint32_t> ArrayWidth, ArrayTII;
  int32_t ShowMailHeader;
  std::vector<std::string> MailHeaderField;  // code page 932
  int32_t MailDestinationNameWhosWho;

 private:
  uint32_t m_latchedAttachedFiles2x = 0;
};

}  // namespace taruvo
