// The attached-file list's names (see FIListNames.h).
#include "ui/attachments/FIListNames.h"

namespace taruvo {
namespace {

// Prepares list names with two independent functions that keep no state: one cuts a path at its
// last slash, the other lowers the case of names that pass the short-name test below.
constexpr std::u16string_view kShortNameForbidden = u"\t\n\r \"*+,/:;<=>?[]|";

bool LooksLikeOldShortName(std::u16string_view name) {
  std::size_t dot = std::u16string_view::npos;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (c >= u'a' && c <= u'z') return false;
    if (kShortNameForbidden.find(c) != std::u16string_view::npos) return false;
    if (c == u'.') {
      if (dot != std::u16string_view::npos) return false;
      dot = i;
    }
  }
  if (dot == std::u16string_view::npos) return name.size() <= 8;
  // INDEX.HTM passes with 5 characters before the dot and 9 - 5 - 1 = 3 after it; INDEX.HTML has 4
  // after it and stays as it is.
  return dot <= 8 && name.size() - dot - 1 <= 3;
}

}  // namespace

FIListPathParts SplitFIListPath(std::u16string_view path) {
  const std::size_t slash = path.rfind(u'/');
  if (slash == std::u16string_view::npos) return {u"", std::u16string(path), false};
  std::u16string folder(path.substr(0, slash));
  // For "/a.txt" the slash is at 0 and the prefix is empty, which would read as no folder.
  if (folder.empty()) folder = u"/";
  return {std::move(folder), std::u16string(path.substr(slash + 1)), true};
}

std::u16string NormalizeNameCase(std::u16string_view name) {
  std::u16string shown(name);
  if (!LooksLikeOldShortName(name)) return shown;
  for (std::size_t i = 1; i < shown.size(); ++i) {
    if (shown[i] >= u'A' && shown[i] <= u'Z') shown[i] = static_cast<char16_t>(shown[i] + (u'a' - u'A'));
  }
  return shown;
}

}  // namespace taruvo
