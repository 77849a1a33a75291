// Finding the links of a text (scheme runs such as "http:..." and plain mail
// addresses) and telling a mail address from a link for the desktop. The
// mail window, the editor and the quoting of text share these rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/linebreak/CUniStrQuoteRewrapper.h"

namespace taruvo {

// One found run: start offset and length in UTF-16 units.
struct CLSTIND {
  uint32_t start = 0;
  uint32_t length = 0;
  friend bool operator==(const CLSTIND&, const CLSTIND&) = default;
};

// The bits of the "Clickable" setting that the finder reads.
inline constexpr uint32_t kClickableUrls = 0x04;
inline constexpr uint32_t kClickableAddresses = 0x08;
inline constexpr uint32_t kClickableDefault = 255;

// Replaces runs by the runs found, in text order and without overlaps.
// Runs end at blanks, quotes, brackets, non-ASCII characters, and at every
// control character (C0 and DEL), so that a link never carries one.
void FindLinkRuns(std::u16string_view text, std::vector<CLSTIND>& runs, uint32_t clickable = kClickableDefault);
inline void FindLinkRunsInString(std::u16string_view text, std::vector<CLSTIND>& runs,
                                 uint32_t clickable = kClickableDefault) {
  FindLinkRuns(text, runs, clickable);
}

// The same runs as TextRuns, the form the quoting and the editor's lines
// take (a LinkRunFinder).
std::vector<TextRun> FindLinkTextRuns(std::u16string_view text, uint32_t clickable = kClickableDefault);

enum LinkClass : int {
  kLinkForDesktop = 0,  // a scheme link (or anything else that is no address)
  kLinkMailAddress = 1,
};

// 1 for a mail address ("mailto:..." or a text holding "@" without one of
// the listed schemes before it), else 0. The text is copied unchanged into
// copy when one is given.
int ClassifyLink(std::u16string_view text, std::u16string* copy = nullptr);

// The text without blanks (space, tab, CR, LF, U+3000) at either end.
std::u16string_view TrimLinkBlanks(std::u16string_view text);

// Whether text begins with prefix, ASCII letters compared without case.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix);

}  // namespace taruvo
