// SETTING.DAT's part of the store's reading settings.
#include "app/core/settings/MailDisplayFromSettings.h"

#include "app/core/customize/CTBrowserCustomizeData.h"
#include "foundation/text/TextConversion.h"
#include "platform/WideText.h"

namespace taruvo {

// Turns the program's settings and the mail window's customisation into one MailDisplaySettings
// value. InstallMailDisplaySettings first fills the squelch and quoting part, then lays the
// customisation over it if there is one, and hands over the result. Both parts turn a header mode
// outside the known range into kHeaderNone.
MailDisplaySettings MailDisplayFromSettings(const AppSettings& settings) {
  MailDisplaySettings display;
  display.squelch = settings.Squelch;
  // A value outside the three modes (a hand-edited file) quotes no header
  // rather than an unknown selection.
  const int32_t mode = settings.IncludeMailHeader;
  display.quoteHeaderMode = mode >= kHeaderNone && mode <= kHeaderListed ? static_cast<HeaderDisplayMode>(mode)
                                                                          : kHeaderNone;
  display.quoteHeaderFields.clear();
  for (const std::u16string& field : settings.IncludeMailHeaderField) {
    display.quoteHeaderFields.push_back(Utf16ToUtf8(field));
  }
  return display;
}

uint32_t GetDisplayDecodeFlags(const CTBrowserCustomizeData& customize) {
  uint32_t flags = DecodeOutputFlags::kMarkers;
  // The value itself serves as the bit, so the check keeps any other number from setting unrelated
  // flags. ViewHtml 2 adds bit 1, while 0 or 3 adds nothing.
  if (customize.ViewHtml == 1 || customize.ViewHtml == 2) flags |= static_cast<uint32_t>(customize.ViewHtml);
  if (customize.HideEncodedText == 0) flags |= DecodeOutputFlags::kNonTextParts;
  return flags;
}

// Works on its own copy of the settings, so the squelch text and quoting fields set earlier pass
// through unchanged.
MailDisplaySettings WithBrowserCustomize(MailDisplaySettings display, const CTBrowserCustomizeData& customize) {
  display.displayDecodeFlags = GetDisplayDecodeFlags(customize);
  const int32_t mode = customize.ShowMailHeader;
  display.headerMode = mode >= kHeaderNone && mode <= kHeaderListed ? static_cast<HeaderDisplayMode>(mode)
                                                                    : kHeaderNone;
  // The field names are kept in code page 932; the decoder compares UTF-8.
  display.headerFields.clear();
  for (const std::string& field : customize.MailHeaderField) {
    std::u16string wide;
    // The conversion goes through UTF-16, from code page 932 to wide text and then to UTF-8.
    MBToWCBuf(kCodePage932, field, wide);
    display.headerFields.push_back(Utf16ToUtf8(wide));
  }
  display.whosWhoNames = customize.MailDestinationNameWhosWho;
  display.flagsToPreserve = customize.FlagsToPreserve;
  display.keepPlace = customize.PreserveTime != 0;
  return display;
}

void InstallMailDisplaySettings(const AppSettings& settings, const CTBrowserCustomizeData* customize) {
  MailDisplaySettings display = MailDisplayFromSettings(settings);
  if (customize != nullptr) display = WithBrowserCustomize(std::move(display), *customize);
  SetMailDisplaySettings(std::move(display));
}

}  // namespace taruvo
