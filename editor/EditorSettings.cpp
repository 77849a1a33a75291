// Building the editor's character sets and its link finder.
#include "editor/EditorSettings.h"

#include "codec/linebreak/LinkRuns.h"

namespace taruvo {

// Fills the parts of the settings that are built rather than stored: two character sets and a link
// finder.
void EditorSettings::SetBreakCharacters(std::u16string_view noBeginChars, std::u16string_view noEndChars) {
  auto begin = std::make_shared<CUnicodeMapDynamic>();
  begin->Set(noBeginChars, true);
  auto end = std::make_shared<CUnicodeMapDynamic>();
  end->Set(noEndChars, true);
  // New sets replace the old ones, so whoever still shares an old set sees it unchanged.
  noBegin = std::move(begin);
  noEnd = std::move(end);
}

void EditorSettings::SetLinkKinds(uint32_t kinds) {
  linkKinds = kinds;
  // Captures kinds by value: assigning linkKinds alone leaves the finder as it was.
  findLinks = [kinds](std::u16string_view text) { return FindLinkTextRuns(text, kinds); };
}

EditorSettings EditorSettings::Defaults() {
  EditorSettings settings;
  settings.SetBreakCharacters(kDefaultNoBegin, kDefaultNoEnd);
  settings.SetLinkKinds(kClickableDefault);
  return settings;
}

}  // namespace taruvo
