/*
 * Turns a window's rectangle, column widths, sort order and memo settings into lines of a key and
 * decimal numbers, and reads them back. Save and Load carry that text through a CTripleFile.
 * Reading sets only the fields whose lines are found, so the others keep what the object held
 * before; a key changed in ToText must change in ReadText too.
 */
#include "addressbook/WhosWhoDialogLayout.h"

#include <optional>
#include <vector>

#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/LayoutNumbers.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

constexpr std::u16string_view kWhosWhoLayoutDescription = u"Rid'o Zedウィンドウ設定";

}  // namespace

std::u16string WhosWhoDialogLayout::ToText() const {
  const auto n = [](int32_t v) { return Utf8ToUtf16(std::to_string(v)); };
  std::u16string text;
  text += u"RectWindow=" + n(rect[0]) + u" " + n(rect[1]) + u" " + n(rect[2]) + u" " + n(rect[3]) + u"\n";
  text += u"GroupWidth=" + n(groupWidth) + u"\n";
  text += u"NameWidth=" + n(nameWidth) + u"\n";
  text += u"AddrWidth=" + n(addrWidth) + u"\n";
  text += u"SortCol=" + n(sortColumn) + u" " + n(descending) + u"\n";
  text += u"MemoHeight=" + n(memoHeight) + u"\n";
  text += u"MemoHeightWanted=" + n(memoHeightWanted) + u"\n";
  text += u"ShowMemo=" + n(showMemo) + u"\n";
  return text;
}

void WhosWhoDialogLayout::ReadText(std::u16string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) end = text.size();
    const std::u16string_view line = text.substr(start, end - start);
    // CR LF gives an empty line between the two characters, which matches no key. After the last
    // line start lies past the end, and the loop stops.
    start = end + 1;
    const auto value = [&](std::u16string_view key) -> std::optional<std::vector<int32_t>> {
      if (!line.starts_with(key)) return std::nullopt;
      return LayoutNumbers(line.substr(key.size()));
    };
    if (auto v = value(u"RectWindow=")) {
      // A line with fewer than four numbers is passed over whole, so the rectangle is never half
      // replaced.
      if (v->size() >= 4) {
        for (size_t i = 0; i < 4; ++i) rect[i] = (*v)[i];
        hasRect = true;
      }
    } else if (auto v = value(u"SortCol=")) {
      if (v->size() >= 2) {
        sortColumn = (*v)[0];
        descending = (*v)[1];
      }
    } else {
      // Each key includes its equals sign, so MemoHeight= does not match the line
      // MemoHeightWanted=120, and the order of this table does not matter.
      const std::pair<std::u16string_view, int32_t*> singles[] = {
          {u"GroupWidth=", &groupWidth}, {u"NameWidth=", &nameWidth}, {u"AddrWidth=", &addrWidth},
          {u"MemoHeightWanted=", &memoHeightWanted}, {u"MemoHeight=", &memoHeight}, {u"ShowMemo=", &showMemo}};
      for (const auto& [key, field] : singles) {
        // A key without numbers sets its field to 0, unlike RectWindow and SortCol, where too few
        // numbers change nothing.
        if (auto v = value(key)) {
          *field = v->empty() ? 0 : (*v)[0];
          break;
        }
      }
    }
  }
}

bool WhosWhoDialogLayout::Save(const std::filesystem::path& dataFolder) const {
  CTripleFile file;
  (void)file.Open(dataFolder / kFileName, 1, kWhosWhoLayoutDescription);
  file.WriteText(ToText());
  return file.Commit();
}

void WhosWhoDialogLayout::Load(const std::filesystem::path& dataFolder) {
  CTripleFile file;
  if (!file.Open(dataFolder / kFileName, 0, kWhosWhoLayoutDescription)) return;
  std::u16string text;
  std::u16string line;
  while (file.ReadTextLine(line)) text += line + u"\n";
  file.Close();
  ReadText(text);
}

}  // namespace taruvo
