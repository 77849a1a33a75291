// Colouring a mail body for the hypertext control (quote lines, links,
// search hits) and acting on a clicked link: a link goes to the shell's
// gate, which opens what is safe and says why it refuses the rest; a mail
// address opens the program's own send dialog or address book, never
// sending anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/outgoing/MailtoUrl.h"
#include "ui/hypertext/HTColorRuns.h"

namespace taruvo {

class CHTCtrl;
class StringSearcherList;

// Where link actions end up; tests install a recording one.
class LinkLauncher {
 public:
  virtual ~LinkLauncher() = default;
  // A link that is no mail address, handed to the shell's gate (xdg-open,
  // no shell), which reports a refusal or a failure itself.
  virtual void OpenWithShell(std::u16string_view link) = 0;
  // A new mail in the send dialog, filled in and shown; never sent by itself.
  virtual void OpenSendDialog(const MailtoDraft& draft) = 0;
  // The Rid'o Zed address book showing these entries (address U+0008 name).
  virtual void OpenWhosWho(const std::vector<std::u16string>& entries) = 0;
};

LinkLauncher& CurrentLinkLauncher();
// Null restores the default; returns the previous one.
LinkLauncher* SetLinkLauncher(LinkLauncher* launcher);

// OpenLink modes.
inline constexpr int kLinkModeClick = 0, kLinkModeNewMail = 1, kLinkModeWhosWho = 2;

// Acts on a link text (trimmed first). clickedEMailAddress is the setting:
// 0 a new mail, 1 the address book, other nothing (for mode 0 only).
void OpenLink(std::u16string_view text, int mode, int clickedEMailAddress, bool urlDecodeAlwaysUI,
              LinkLauncher& launcher);
// With the installed settings and launcher.
void OpenLink(std::u16string_view text, int mode);

struct ColourOptions {
  std::vector<std::u16string> quotePrefixes;
  bool showLinks = true;
  bool highlightSearchHits = false;
  uint32_t clickable = 255;
};

// The colour runs of a body in the order they are added: quote lines (kind
// 1, each line with its LF), links (2), then each searcher's hits (3). A
// zero-length hit adds no run and the search moves on by one unit.
std::vector<HTColorRun> ColourRuns(std::u16string_view text, const ColourOptions& options,
                                   const StringSearcherList& searchers);
// Adds them to a control after its SetText.
void ColourText(CHTCtrl& control, bool highlightSearchHits, bool showLinks);

}  // namespace taruvo
