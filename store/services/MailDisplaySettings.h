// The settings that the reading operations of the mail store follow: the
// squelch list, the address book's names, the service's mail domain and
// what the mail window and the quoting show. Start-up installs the user's;
// until then (and in tests) the defaults below hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codec/decode/CMailTextDecoder.h"

namespace taruvo {

struct MailDisplaySettings {
  // Addresses whose mail is not shown, in any free text (the "Squelch"
  // setting): a sender whose address occurs in it is squelched.
  std::u16string squelch;
  // The mail window's use of the address book's names: 0 only names the
  // mail lacks, 1 the book's name for every entry.
  int32_t whosWhoNames = 0;
  // Appended to a member id of a forwarding line to make a return address;
  // empty: the service's member domain.
  std::u16string serviceMailDomain;
  // DecodeOutputFlags of the display: an HTML part's extracted text between
  // its marker lines, the mail-window customisation's own default, so that
  // an HTML-only mail shows a body before the customisation is installed.
  uint32_t displayDecodeFlags = DecodeOutputFlags::kHtmlAsText | DecodeOutputFlags::kMarkers;
  // The header lines the mail window shows.
  HeaderDisplayMode headerMode = kHeaderListed;
  std::vector<std::string> headerFields;
  // The header lines taken into quoted text ("IncludeMailHeader",
  // "IncludeMailHeaderField").
  HeaderDisplayMode quoteHeaderMode = kHeaderNone;
  std::vector<std::string> quoteHeaderFields;
  // When a whole mail replaces its head-only copy in another room: the
  // marks it takes over (of check and the card marks; the selection always
  // goes along), and whether it takes the copy's place in the display
  // order (its time and article number).
  uint32_t flagsToPreserve = 0xF04;
  bool keepPlace = true;
};

const MailDisplaySettings& CurrentMailDisplaySettings();
void SetMailDisplaySettings(MailDisplaySettings settings);

// Whether an address occurs anywhere in the squelch text, as it is spelt
// (so also inside a longer word). An empty address never matches.
bool IsSquelched(std::u16string_view address, std::u16string_view squelch);

}  // namespace taruvo
