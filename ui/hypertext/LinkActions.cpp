/*
 * Turns a clicked link into at most one launcher call, and a mail body into colour runs. OpenLink
 * sorts the trimmed text into a desktop link, a mailto request or a plain mail address; the last
 * two both fill a MailtoDraft, which the mode then sends to the send dialog or the address book.
 * ColourRuns works on text alone and returns plain runs, so that only ColourText touches the
 * control. The short OpenLink and ColourText fetch the installed settings and services and pass
 * them on.
 */
#include "ui/hypertext/LinkActions.h"

#include <algorithm>

#include "codec/linebreak/LinkRuns.h"
#include "platform/text/AsciiCase.h"
#include "ui/hypertext/CHTCtrl.h"
#include "ui/hypertext/StringSearchers.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {

void OpenLink(std::u16string_view text, int mode, int clickedEMailAddress, bool urlDecodeAlwaysUI,
              LinkLauncher& launcher) {
  text = TrimLinkBlanks(text);
  if (text.empty()) return;
  if (ClassifyLink(text) == kLinkForDesktop) {
    launcher.OpenWithShell(text);
    return;
  }
  MailtoDraft draft;
  if (StartsWithNoCase(text, u"mailto:")) {
    // To, Cc, Bcc, Subject and the body, as for a request on the command
    // line; the send dialog shows each of them before anything is sent.
    if (ParseMailtoUrl(text.substr(7), urlDecodeAlwaysUI, draft) != MailtoResult::kDecoded) return;
  } else {
    draft.address = std::u16string(text);
    draft.headers.push_back({u"To", std::u16string(text)});
  }
  // The name after the U+0008 separator stays empty, since only an address is known here.
  const std::vector<std::u16string> entries = {draft.address + u'\u0008'};
  if (mode == kLinkModeClick) {
    if (clickedEMailAddress == 0) launcher.OpenSendDialog(draft);
    else if (clickedEMailAddress == 1) launcher.OpenWhosWho(entries);
  } else if (mode == kLinkModeNewMail) {
    // Only the body goes; the headers, such as a Subject from the link, stay in the draft.
    draft.body.clear();
    launcher.OpenSendDialog(draft);
  } else if (mode == kLinkModeWhosWho) {
    launcher.OpenWhosWho(entries);
  }
}

void OpenLink(std::u16string_view text, int mode) {
  const ReadingPaneSettings& s = CurrentReadingPaneSettings();
  OpenLink(text, mode, s.clickedEMailAddress, s.urlDecodeAlwaysUI, CurrentLinkLauncher());
}

std::vector<HTColorRun> ColourRuns(std::u16string_view text, const ColourOptions& options,
                                   const StringSearcherList& searchers) {
  std::vector<HTColorRun> runs;
  auto add = [&](size_t start, size_t length, uint8_t kind) {
    runs.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(length), kind});
  };
  for (size_t start = 0; start < text.size();) {
    const size_t lf = text.find(u'\n', start);
    // A last line without LF runs to the end of the text. With the prefix ">", "> a\nb" splits at
    // 4 and yields the single run (0, 4).
    const size_t end = lf == std::u16string_view::npos ? text.size() : lf + 1;
    const std::u16string_view line = text.substr(start, end - start);
    for (const std::u16string& prefix : options.quotePrefixes) {
      // An empty prefix would match each line, so it is passed over. The first match ends the
      // loop, which keeps a line to one quote run.
      if (!prefix.empty() && line.substr(0, prefix.size()) == prefix) {
        add(start, end - start, kHTKindQuote);
        break;
      }
    }
    start = end;
  }
  if (options.showLinks) {
    std::vector<CLSTIND> links;
    FindLinkRunsInString(text, links, options.clickable);
    for (const CLSTIND& l : links) add(l.start, l.length, kHTKindLink);
  }
  if (options.highlightSearchHits) {
    for (const TextSearcher* searcher : searchers.Searchers()) {
      size_t offset = 0, length = 0;
      for (size_t from = 0; from < text.size() && searcher->FindIn(text, from, offset, length);) {
        // A hit before from would send the search backwards and could repeat it without end, so
        // such an answer ends this searcher's turn.
        if (offset < from || offset >= text.size()) break;
        if (length > 0) add(offset, length, kHTKindSearchHit);
        // A hit of no length still moves the search on.
        from = offset + std::max<size_t>(length, 1);
      }
    }
  }
  return runs;
}

void ColourText(CHTCtrl& control, bool highlightSearchHits, bool showLinks) {
  const ReadingPaneSettings& s = CurrentReadingPaneSettings();
  ColourOptions options{s.included, showLinks, highlightSearchHits, s.clickable};
  const std::vector<HTColorRun> runs =
      ColourRuns(control.Logic().Text().Text(), options, CurrentStringSearchers());
  for (const HTColorRun& r : runs) control.AddColorRun(r.start, r.length, r.kind);
}

}  // namespace taruvo
