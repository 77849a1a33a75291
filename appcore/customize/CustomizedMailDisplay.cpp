// The customisation's part of the store's display settings.
#include "appcore/customize/CustomizedMailDisplay.h"

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "foundation/text/TextConversion.h"
#include "platform/text/WideText.h"

namespace taruvo {

// Carries the mail-window settings over into the store's display settings. The decoder flags start
// from the markers and gain bits: ViewHtml 2 with HideEncodedText 0 adds 2 and kNonTextParts,
// while a ViewHtml other than 1 or 2 adds nothing. WithBrowserCustomize puts these flags and the
// other mail-window values into its own copy of the settings and returns it.
uint32_t GetDisplayDecodeFlags(const CTBrowserCustomizeData& customize) {
  uint32_t flags = DecodeOutputFlags::kMarkers;
  if (customize.ViewHtml == 1 || customize.ViewHtml == 2) flags |= static_cast<uint32_t>(customize.ViewHtml);
  if (customize.HideEncodedText == 0) flags |= DecodeOutputFlags::kNonTextParts;
  return flags;
}

MailDisplaySettings WithBrowserCustomize(MailDisplaySettings display, const CTBrowserCustomizeData& customize) {
  display.displayDecodeFlags = GetDisplayDecodeFlags(customize);
  display.headerMode = HeaderDisplayModeOf(customize.ShowMailHeader);
  // The field names are kept in code page 932; the decoder compares UTF-8.
  display.headerFields.clear();
  // Each name goes through UTF-16 on its way to UTF-8. The list was emptied before, so names from
  // an earlier call do not pile up.
  for (const std::string& field : customize.MailHeaderField) {
    std::u16string wide;
    MBToWCBuf(kCodePage932, field, wide);
    display.headerFields.push_back(Utf16ToUtf8(wide));
  }
  display.whosWhoNames = customize.MailDestinationNameWhosWho;
  display.flagsToPreserve = customize.FlagsToPreserve;
  display.keepPlace = customize.PreserveTime != 0;
  return display;
}

}  // namespace taruvo
