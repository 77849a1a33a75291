// The command names of the key page.
#include "editor/EditCommandCodes.h"

#include <array>
#include <utility>

namespace taruvo::editcmd {

// Finds the label of a command code by a linear search through a fixed table. An unknown code
// gives an empty view, which KeyPageModel::CommandLabel turns into question marks. The views point
// at string literals, so they stay valid for the whole run.
std::u16string_view CommandName(uint16_t code) {
  static constexpr std::array<std::pair<uint16_t, std::u16string_view>, 46> kNames = {{
      {kNothing, u"何もしない"}, {kClearSelection, u"選択解除"}, {kExtendPrefix, u"選択しながら…"},
      {kLeft, u"左へ"}, {kRight, u"右へ"}, {kUp, u"上へ"}, {kDown, u"下へ"}, {kWordStart, u"単語頭へ"},
      {kWordEnd, u"単語末へ"}, {kPreviousWord, u"直前の単語頭へ"}, {kNextWord, u"直後の単語頭へ"},
      {kPageUp, u"前のページへ"}, {kPageDown, u"次のページへ"}, {kLineStart, u"行頭へ"}, {kLineEnd, u"行末へ"},
      {kNextLineStart, u"次の行頭へ"}, {kParagraphStart, u"段落頭へ"}, {kParagraphEnd, u"段落末へ"},
      {kTextStart, u"テキスト頭へ"}, {kTextEnd, u"テキスト末へ"}, {kPreviousCheck, u"前のチェックへ"},
      {kNextCheck, u"次のチェックへ"}, {kCut, u"切り取り"}, {kCopy, u"コピー"},
      {kCopyLink, u"ハイパーリンクをコピー"}, {kPaste, u"貼り付け"}, {kPasteQuoted, u"引用符付き貼り付け"},
      {kPasteFile, u"ファイル貼り付け"}, {kDeleteSelection, u"選択を削除"},
      {kDelete, u"選択/カーソル位置を削除"}, {kBackspace, u"バックスペース"}, {kUndo, u"アンドゥ"},
      {kRedo, u"リドゥ"}, {kFormat, u"整形"}, {kFormModeOn, u"自動整形ON"}, {kFormModeOff, u"自動整形OFF"},
      {kFormModeToggle, u"自動整形ON/OFF"}, {kInsertLineBreak, u"改行を挿入"}, {kReserve, u"予約"},
      {kCancelReservation, u"予約キャンセル"}, {kCancelEditing, u"編集キャンセル"},
      {kAttachedFiles, u"添付ファイル"}, {kReservationOrigin, u"予約元"}, {kOpenLink, u"ハイパーリンクを開く"},
      {0, u""}, {0, u""},
  }};
  for (const auto& [known, name] : kNames) {
    // The two zero entries only fill the array up to its declared 46, after 44 named codes. The
    // test keeps them from matching, so code 0 ends as an unknown code does.
    if (known == code && known != 0) return name;
  }
  return {};
}

}  // namespace taruvo::editcmd
