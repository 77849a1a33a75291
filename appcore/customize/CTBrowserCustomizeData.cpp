// The mail-window customisation: defaults, BROWSE.DAT, browse modes.
#include "appcore/customize/CTBrowserCustomizeData.h"

#include <algorithm>

#include "appcore/customize/BrowseFileKeys.h"
#include "appcore/settings/SystemColours.h"
#include "foundation/settings/CTripleFile.h"
#include "foundation/text/TextConversion.h"
#include "store/files/MAILADDATA.h"
#include "store/room/CTArticleData.h"

namespace taruvo {

namespace {

// Holds the mail window's settings, carries them to and from BROWSE.DAT as "key=value" lines and
// answers questions about browse modes and text styles. ToText and ReadLine walk the same key
// table, so a key is written and recognised under one name. Load reads the lines over the present
// values, pads the column widths and finishes with AfterLoad. ReadText stops after the padding, so
// whoever uses it directly must call AfterLoad for the clamping and the latch. The browse-mode
// methods work from the mode fields, whose current and previous values SetBrowseMode shifts.
constexpr double kMaxSpacing = 3.0;

double ClampSpacing(double spacing) { return std::clamp(spacing, 0.0, kMaxSpacing); }

// Converts the literals to the code page MailHeaderField is kept in, so that the default names
// have the same encoding as the field's other contents.
std::vector<std::string> NarrowList(std::initializer_list<std::u16string_view> texts) {
  std::vector<std::string> list;
  for (std::u16string_view text : texts) {
    std::string narrow;
    WCToMBBuf(kCodePage932, text, narrow);
    list.push_back(std::move(narrow));
  }
  return list;
}

// The flag a mode of one mark visits; 0 for the modes decided otherwise.
uint32_t ModeFlag(int32_t mode) {
  switch (mode) {
    case kBrowseUnread: return MailFlag::kUnread;
    case kBrowseCheck: return MailFlag::kCheck;
    case kBrowseSpade: return MailFlag::kSpade;
    case kBrowseHeart: return MailFlag::kHeart;
    case kBrowseClub: return MailFlag::kClub;
    case kBrowseDiamond: return MailFlag::kDiamond;
    default: return 0;
  }
}

}  // namespace

// The constructor does nothing but call this, and the plain number and colour fields have no
// initialisers of their own: a new one must get its value here or it starts out indeterminate.
void CTBrowserCustomizeData::SetDefaults() {
  HScroll = 1, AutoHScroll = 1, SmallIcon = 1, IconHorizontal = 0, CxFIList = 0, CyFIList = 0;
  Mark = {100, 200, 1000};
  FlagsToPreserve = 0;
  PreserveTime = 1, ViewModeCurrent = kBrowseNew, ViewModePrev = kBrowseUnread, ViewModeSwitch = kBrowseNew;
  ForceFirstArticle = 0;
  ColorTitleFG = kSystemWindowText, ColorTitleBG = kSystemWindow;
  ColorTitleHighLightFG = kSystemHighlightText, ColorTitleHighLightBG = kSystemHighlight;
  ColorTitleTreeFG = MakeColorRef(128, 128, 128);
  ColorTextFG = kSystemWindowText, ColorTextBG = kSystemWindow;
  ColorTextHighLightFG = kSystemHighlightText, ColorTextHighLightBG = kSystemHighlight;
  // The backgrounds from here to ColorFileBG copy ColorTextBG, so it must be set before them. They
  // are copies, not links: changing ColorTextBG later leaves them as they are.
  ColorTextFoundFG = MakeColorRef(255, 0, 0), ColorTextFoundBG = ColorTextBG;
  ColorTextClickableFG = MakeColorRef(0, 0, 255), ColorTextClickableBG = ColorTextBG;
  ColorTextIncludedFG = MakeColorRef(128, 128, 128), ColorTextIncludedBG = ColorTextBG;
  ColorFileFG = ColorTextFG, ColorFileBG = ColorTextBG;
  FontTitle = CFontSpecifier(u"ＭＳ ゴシック", 100, false, false);
  FontText = CFontSpecifier(u"ＭＳ ゴシック", 120, false, false);
  FontText2 = CFontSpecifier(u"ＭＳ Ｐゴシック", 120, false, false);
  FontText3 = CFontSpecifier(u"ＭＳ ゴシック", 120, false, false);
  FontText4 = CFontSpecifier(u"ＭＳ ゴシック", 120, false, false);
  FontFile = CFontSpecifier(u"ＭＳ Ｐゴシック", 90, false, false);
  TextSpacing = TextSpacing2 = TextSpacing3 = TextSpacing4 = 0.0;
  HideEncodedText = 1, ShowClickable = 1, ShowTip = 1, ViewHtml = 1, ZoomInit = 25, ZoomTitle = 100, ZoomText = 0;
  SplitterPrev = 1, Condense = 0, AttachedFiles2x = 0;
  TextMinCols = 80, TextMaxCols = 160, TextMarginCols = 4, DragAndDrop = 1, DisableIME = 1, FocusText = 1;
  InitFocusText = 0, FocusColorParent = 1, ForceShowText = 0, DisableStopPage = 0, TitleWheelSetting = 3;
  TextWheelSetting = 3, AutoProceed = 0, TextHalfPageScroll = 0, TextEnableRClick2 = 1;
  Included = {u">", u"》"};
  ClearUnRead = 1, ConvertAttachedTextFile = 1, ConvertAttachedHtmlFile = 1;
  // Emptied first, because PadColumnWidths keeps the entries it finds and would otherwise carry
  // old widths into the defaults.
  ArrayWidth.clear();
  PadColumnWidths();
  ArrayTII = {1, 4, 5};
  ShowMailHeader = 2;
  MailHeaderField = NarrowList({u"From", u"Reply-To", u"To", u"Cc", u"Bcc"});
  MailDestinationNameWhosWho = 0;
  m_latchedAttachedFiles2x = 0;
}

void CTBrowserCustomizeData::PadColumnWidths() {
  // The old size is taken before the resize, which adds zeros that could not be told from stored
  // widths. {30, 40} becomes {30, 40, 16, 16, 14, 0}, and a list of eight is cut to six.
  const size_t read = std::min<size_t>(ArrayWidth.size(), 6);
  ArrayWidth.resize(6);
  for (size_t i = read; i < 6; ++i) ArrayWidth[i] = kDefaultWidths[i];
}

std::u16string CTBrowserCustomizeData::ToText() const {
  std::u16string text;
  for (const BrowseKey& key : BrowseFileKeys()) text += FormatBrowseLine(*this, key);
  return text;
}

bool CTBrowserCustomizeData::ReadLine(std::u16string_view line) {
  for (const BrowseKey& key : BrowseFileKeys()) {
    // The length test must come before the index. Requiring "=" right behind the key keeps a key
    // "A" from taking the line "AB=1", so the table's order does not matter for keys that begin
    // alike. True means the key was known and says nothing about its value.
    if (line.size() > key.key.size() && line.starts_with(key.key) && line[key.key.size()] == u'=') {
      ReadBrowseValue(*this, key, line.substr(key.key.size() + 1));
      return true;
    }
  }
  return false;
}

void CTBrowserCustomizeData::ReadText(std::u16string_view text) {
  while (!text.empty()) {
    const size_t end = text.find_first_of(u"\r\n");
    (void)ReadLine(text.substr(0, end));
    // A last line without a line break has been read by now, so nothing is lost by leaving here.
    if (end == std::u16string_view::npos) break;
    // CR LF counts as one break: in "A=1\r\nB=2" the end is 3 and the next line starts at 5, while
    // a lone CR or LF moves on by one.
    const size_t next = text.compare(end, 2, u"\r\n") == 0 ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
  PadColumnWidths();
}

void CTBrowserCustomizeData::AfterLoad() {
  for (double* spacing : {&TextSpacing, &TextSpacing2, &TextSpacing3, &TextSpacing4}) {
    *spacing = ClampSpacing(*spacing);
  }
  // Besides SetDefaults this is the one place that sets the latch, so edits to AttachedFiles2x
  // during the run do not show in LatchedAttachedFiles2x.
  m_latchedAttachedFiles2x = static_cast<uint32_t>(AttachedFiles2x);
}

bool CTBrowserCustomizeData::Load(const std::filesystem::path& dataFolder) {
  CTripleFile file;
  const bool opened = file.Open(dataFolder / std::filesystem::path(kFileName), 0, u"", kMaxFileBytes);
  if (opened) {
    // A lone CR ends a line here as it does in ReadText.
    for (const std::u16string& line : ReadSettingsLinesEndedByCr(file)) (void)ReadLine(line);
    PadColumnWidths();
  }
  // Runs after a failed open too, so the clamping and the latch also apply to the values that
  // stayed in place.
  AfterLoad();
  return opened;
}

bool CTBrowserCustomizeData::Save(const std::filesystem::path& dataFolder) const {
  CTripleFile file;
  (void)file.Open(dataFolder / std::filesystem::path(kFileName), 0x1001, u"", kMaxFileBytes);
  // Lines whose key ReadLine did not know were not kept anywhere, so they are not part of the text
  // written here.
  WriteSettingsString(file, ToText());
  return file.Commit();
}

bool CTBrowserCustomizeData::SetBrowseMode(int32_t mode) {
  if (mode == ViewModeCurrent) return false;
  // With 200 current and 100 previous, a change to 300 leaves 300 and 200. The early return above
  // keeps a repeated request from making both the same. The mode is not checked against the known
  // ones.
  ViewModePrev = ViewModeCurrent;
  ViewModeCurrent = mode;
  return true;
}

int32_t CTBrowserCustomizeData::ModeSwitchOnAccess() const {
  // A ViewModeSwitch of 0 turns switching off. Once the caller has passed the result to
  // SetBrowseMode, the next call gives 0.
  return ViewModeSwitch != 0 && ViewModeSwitch != ViewModeCurrent ? ViewModeSwitch : 0;
}

uint32_t CTBrowserCustomizeData::ResolveModeMark(uint32_t code) const {
  if (code != 100 && code != 200) return code;
  // The codes 100 and 200 choose which mode field to look at; the cases below are mode numbers, a
  // separate set. Code 200 with a previous mode of 100 gives 1200, and a mode without a case gives
  // 1.
  const int32_t mode = code == 100 ? ViewModeCurrent : ViewModePrev;
  switch (mode) {
    case 100: return 1200;
    case 200: return 1300;
    case 300: return 1400;
    case 500: return 1500;
    case 600: return 1600;
    case 700: return 1700;
    case 800: return 1800;
    case 900: return 1900;
    case 1000: return 2000;
    case 1100: return 1000;
    default: return 1;
  }
}

std::function<bool(const MAILADDATA&)> CTBrowserCustomizeData::GetBrowseModeFilter(bool skipTitleOnly,
                                                                                   bool searchValid) const {
  // The mode and both arguments are copied into the returned function, so a filter already handed
  // out does not follow a later SetBrowseMode; it has to be fetched again.
  const int32_t mode = ViewModeCurrent;
  const auto navigable = [skipTitleOnly](const MAILADDATA& r) {
    return !skipTitleOnly || (r.flags & MailFlag::kContent) != 0;
  };
  // A flag of 0 counts as false and leads to the switch below, where new, search and save have
  // their own tests. Any other mode lets every mail through, even with skipTitleOnly set.
  if (const uint32_t flag = ModeFlag(mode)) {
    return [navigable, flag](const MAILADDATA& r) { return navigable(r) && (r.flags & flag) != 0; };
  }
  switch (mode) {
    case kBrowseNew:
      return [navigable](const MAILADDATA& r) { return navigable(r) && CTArticleData::IsArticleNew(r); };
    case kBrowseSearch:
      return [navigable, searchValid](const MAILADDATA& r) {
        // Without a valid search no mail passes, whatever kSearchHit marks the records still
        // carry.
        return navigable(r) && searchValid && (r.flags & MailFlag::kSearchHit) != 0;
      };
    case kBrowseSave:
      return [navigable](const MAILADDATA& r) { return navigable(r) && (r.flags & MailFlag::kDeletable) == 0; };
    default: return [](const MAILADDATA&) { return true; };
  }
}

// The reference points into this object, so it shows later changes to the font and must not
// outlive the object.
const CFontSpecifier& CTBrowserCustomizeData::GetTextFont(int style) const {
  switch (style) {
    case 2: return FontText2;
    case 3: return FontText3;
    case 4: return FontText4;
    default: return FontText;
  }
}

// Takes the same style numbers as GetTextFont, so asking both with one style gives a font and the
// spacing that belongs to it.
double CTBrowserCustomizeData::GetTextSpacing(int style) const {
  switch (style) {
    case 2: return TextSpacing2;
    case 3: return TextSpacing3;
    case 4: return TextSpacing4;
    default: return TextSpacing;
  }
}

}  // namespace taruvo
