// What the mail-window settings pages share: their working copy of the
// customisation, their messages, labels and checks without widgets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

class CTBrowserCustomizeData;

inline constexpr std::u16string_view kFoldMinMessage = u"最小カラム数は40～9999の範囲で指定してください。";
inline constexpr std::u16string_view kFoldMaxMessage = u"最大カラム数は80～9999の範囲で指定してください。";
inline constexpr std::u16string_view kFoldOrderMessage =
    u"最大カラム数には最小カラム数以上の数字を指定してください。";
inline constexpr std::u16string_view kFoldMarginMessage = u"マージンカラム数は0～99の範囲で指定してください。";
inline constexpr std::u16string_view kNoTitleItemQuestion =
    u"表示するものが一つも選ばれていません。\r\nメールウィンドウ上段のタイトル行に文字が表示されなくなりますが、よろしいですか？";
inline constexpr std::u16string_view kRestartMessage =
    u"この項目の変更はタルボを再起動したあとで有効になります。この変更を反映するには、いったんタルボを終了してから再起動してください。";
inline constexpr std::u16string_view kMarkListEnd = u"－リストの終わり－";
inline constexpr std::u16string_view kTitleListEnd = u"- リストの終わり -";

// The fold page's checks in their order; the message of the first that
// fails, or none.
std::optional<std::u16string_view> CheckFoldPage(int32_t minCols, int32_t maxCols, int32_t marginCols);

// A mark insert button: its code, its text and the list label (the text
// without its access key).
struct MarkButton {
  uint32_t code;
  std::u16string_view text;
  std::u16string_view label;
};
const std::vector<MarkButton>& MarkButtons();
// "？？？" for a code without a button.
std::u16string_view MarkLabel(uint32_t code);

// The title-line items 0-5 by code; an empty text for any other.
std::u16string_view TitleItemLabel(uint32_t code);
// From the end towards the start, every item of 6 or more and every item
// already shown earlier leaves the list.
void CleanTitleItems(std::vector<uint32_t>& items);

// The quote indicators of a text: split at CR LF, CR or LF, empty lines
// dropped, blanks kept (they are part of an indicator).
std::vector<std::u16string> SplitIndicators(std::u16string_view text);
// Every indicator followed by CR LF.
std::u16string JoinIndicators(const std::vector<std::u16string>& indicators);

}  // namespace taruvo
