// The mail-window pages' checks and labels.
#include "options/mailwindow/MailWindowPages.h"

#include <algorithm>

namespace taruvo {

// Gives the settings pages their rules without touching a widget: range checks that return a
// message, fixed label tables looked up by code, and conversions on plain lists. The functions
// keep no state apart from the button table, which is built once on first use.
std::optional<std::u16string_view> CheckFoldPage(int32_t minCols, int32_t maxCols, int32_t marginCols) {
  if (minCols < 40 || minCols > 9999) return kFoldMinMessage;
  if (maxCols < 80 || maxCols > 9999) return kFoldMaxMessage;
  if (minCols > maxCols) return kFoldOrderMessage;
  if (marginCols < 0 || marginCols > 99) return kFoldMarginMessage;
  return std::nullopt;
}

const std::vector<MarkButton>& MarkButtons() {
  static const std::vector<MarkButton> buttons = {
      {100, u"現在のモード(&0)", u"現在のモード"}, {200, u"直前のモード(&1)", u"直前のモード"},
      {1000, u"中身あり(&2)", u"中身あり"},         {1200, u"未読(&3)", u"未読"},
      {1300, u"新規(&4)", u"新規"},                 {1400, u"検索(&5)", u"検索"},
      {1500, u"保存(&6)", u"保存"},                 {1600, u"チェック(&7)", u"チェック"},
      {1700, u"スペード(&8)", u"スペード"},         {1800, u"ハート(&9)", u"ハート"},
      {1900, u"クラブ(&X)", u"クラブ"},             {2000, u"ダイヤ(&Y)", u"ダイヤ"},
  };
  return buttons;
}

std::u16string_view MarkLabel(uint32_t code) {
  for (const MarkButton& button : MarkButtons()) {
    if (button.code == code) return button.label;
  }
  return u"？？？";
}

std::u16string_view TitleItemLabel(uint32_t code) {
  static constexpr std::u16string_view kLabels[] = {u"自分のアドレス", u"相手の名前orアドレス", u"相手の名前",
                                                    u"相手のアドレス", u"日時",                 u"タイトル"};
  return code < 6 ? kLabels[code] : std::u16string_view();
}

void CleanTitleItems(std::vector<uint32_t>& items) {
  // Walking backwards keeps the indexes still to be visited valid after an erase, and of two equal
  // items the later one goes: {3, 7, 3, 1} becomes {3, 1}.
  for (size_t i = items.size(); i-- > 0;) {
    const bool earlier = std::find(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(i), items[i]) !=
                         items.begin() + static_cast<std::ptrdiff_t>(i);
    if (items[i] >= 6 || earlier) items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

std::vector<std::u16string> SplitIndicators(std::u16string_view text) {
  std::vector<std::u16string> lines;
  while (!text.empty()) {
    const size_t end = text.find_first_of(u"\r\n");
    // At position 0 the line is empty and is skipped. Without a line end, npos makes substr take
    // the whole rest, and the loop then stops.
    if (end != 0) lines.emplace_back(text.substr(0, end));
    if (end == std::u16string_view::npos) break;
    // CR LF is removed as one line end, while a lone CR or LF takes one character. A CR at the
    // very end compares unequal, so no more than the text holds is removed.
    text.remove_prefix(text.compare(end, 2, u"\r\n") == 0 ? end + 2 : end + 1);
  }
  return lines;
}

// SplitIndicators gives the same list back, except that an empty indicator is lost.
std::u16string JoinIndicators(const std::vector<std::u16string>& indicators) {
  std::u16string text;
  for (const std::u16string& indicator : indicators) text += indicator + u"\r\n";
  return text;
}

}  // namespace taruvo
