// The settings the editor's text model and commands read: line width,
// line-breaking character sets, links, tabs. The application fills one from
// SETTING.DAT; the editor only reads it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codec/linebreak/CUnicodeMap.h"
#include "codec/linebreak/CUniStrQuoteRewrapper.h"
#include "foundation/text/LineBreakDefaults.h"

namespace taruvo {

class TextMeasurer;

struct EditorSettings {
  int32_t columns = 72;        // MesEditColumns
  int32_t extraColumns = 2;    // MesEditExtraColumns: how far a no-begin character may hang
  bool noWrapLinks = true;     // MesEditNoWrapClickableString: links move whole to a new line
  bool clickable = true;       // MesEditClickable: link runs are found and shown
  uint32_t linkKinds = 255;    // Clickable: 4 URLs, 8 mail addresses are links
  int32_t tab = 2;             // MesEditTab: 0 keep TABs, 1 stops every 4, 2 every 8 columns
  bool halfPageScroll = false; // MesEditHalfPageScroll
  bool allowMessageId = false; // a draft may carry its own Message-ID: line
  bool checkJis = true;        // bit 2 of MesEditCheck2: mark characters outside JIS X 0208
  bool wrapQuoted = true;      // WrapIncludeLines: a quoted paste is re-wrapped
  bool quoteKeepsLinks = true; // IncludeNoWrapClickableString
  // Characters that may not begin / end a line (MesEditBadForBegin / ...ForEnd).
  std::shared_ptr<const CUnicodeMapDynamic> noBegin;
  std::shared_ptr<const CUnicodeMapDynamic> noEnd;
  // Finds URL and mail-address runs; empty: no links.
  LinkRunFinder findLinks;
  // Measures for wrapping; null: the reference measurer (character cells).
  const TextMeasurer* wrapMeasurer = nullptr;

  // The default sets of the program's first run.
  static constexpr std::u16string_view kDefaultNoBegin = kDefaultNoBeginChars;
  static constexpr std::u16string_view kDefaultNoEnd = kDefaultNoEndChars;

  // Replaces both character sets.
  void SetBreakCharacters(std::u16string_view noBeginChars, std::u16string_view noEndChars);
  // The built-in link finder for the kinds of linkKinds.
  void SetLinkKinds(uint32_t kinds);
  // Settings with the default sets and the built-in link finder.
  static EditorSettings Defaults();
};

}  // namespace taruvo
