// Building the editor's character sets.
#include "editor/EditorSettings.h"

#include "codec/linebreak/LinkRuns.h"

namespace taruvo {

void EditorSettings::SetBreakCharacters(std::u16string_view noBeginChars, std::u16string_view noEndChars) {
  auto begin = std::make_shared<CUnicodeMapDynamic>();
  begin->Set(noBeginChars, true);
  auto end = std::make_shared<CUnicodeMapDynamic>();
  end->Set(noEndChars, true);
  noBegin = std::move(begin);
  noEnd = std::move(end);
}

EditorSettings EditorSettings::Defaults() {
  EditorSettings settings;
  settings.SetBreakCharacters(kDefaultNoBegin, kDefaultNoEnd);
  settings.findLinks = FindLinkTextRuns;
  return settings;
}

}  // namespace taruvo
