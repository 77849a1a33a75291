// Finding the links of a text: URL runs of the known schemes and mail
// addresses, as the editor underlines and opens them.
#pragma once

#include <string_view>
#include <vector>

#include "codec/linebreak/CUniStrQuoteRewrapper.h"

namespace taruvo {

// The URL runs (ftp, gopher, http, https, mailto, news, nntp, prospero,
// telnet, wais, each followed by a colon) and the mail-address runs of a
// text, in ascending order, never overlapping.
std::vector<TextRun> FindLinkRunsInText(std::u16string_view text);

enum class EditorLinkKind { Url, MailAddress, None };
// What a link text is: a URL of a known scheme, a mail address, or no link.
EditorLinkKind ClassifyEditorLink(std::u16string_view text);

}  // namespace taruvo
