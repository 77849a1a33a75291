// The one-key codes' labels and the keys' names.
#include "appcore/datafiles/OneKeyCommandNames.h"

#include <array>
#include <vector>

#include "appcore/datafiles/CTBKCustomizeList.h"

namespace taruvo {

namespace {

constexpr OneKeyCommand kOneKeyCommands[] = {
    {0, u"何もしない"},
    {10100, u"[タイトル]ページダウン"},
    {10200, u"[タイトル]ページアップ"},
    {20050, u"[テキスト]1行次へスクロール,最後なら..."},
    {20051, u"[テキスト]1行前へスクロール,最初なら..."},
    {20100, u"[テキスト]ページダウン,最後なら..."},
    {20200, u"[テキスト]ページアップ,最初なら..."},
    {20250, u"[テキスト]先頭へ"},
    {20251, u"[テキスト]末尾へ"},
    {20300, u"[テキスト]次の検索文字列,最後なら..."},
    {20400, u"[テキスト]前の検索文字列,最初なら..."},
    {30100, u"[表示]次のアーティクル"},
    {30200, u"[表示]次のアーティクル急行"},
    {30300, u"[表示]前のアーティクル"},
    {30400, u"[表示]すぐ次のアーティクル"},
    {30500, u"[表示]すぐ前のアーティクル"},
    {30600, u"[表示]コメント先のアーティクル"},
    {30800, u"[表示]最初のマークアーティクル"},
    {30900, u"[表示]最後のマークアーティクル"},
    {31000, u"[表示]最初のアーティクル"},
    {31100, u"[表示]最後のアーティクル"},
    {31200, u"[表示]次のツリールート"},
    {31300, u"[表示]前のツリールート"},
    {31500, u"[表示]進む,最後なら..."},
    {31600, u"[表示]戻る,最初なら..."},
    {31700, u"[表示]現在アーティクルを表示"},
    {40100, u"[フォーカス]次のペインへ"},
    {40200, u"[フォーカス]前のペインへ"},
    {40300, u"[フォーカス]タイトルへ"},
    {40400, u"[フォーカス]テキストへ"},
    {40500, u"[フォーカス]アイコンへ"},
    {45050, u"[ズーム]初期値"},
    {45100, u"[ズーム]タイトル"},
    {45200, u"[ズーム]テキスト"},
    {50100, u"[マーク]未読を..."},
    {50200, u"[マーク]チェックを..."},
    {50300, u"[マーク]スペードを..."},
    {50400, u"[マーク]ハートを..."},
    {50500, u"[マーク]クラブを..."},
    {50600, u"[マーク]ダイヤを..."},
    {50700, u"[マーク]削除を..."},
    {60100, u"[マーク]...つける"},
    {60200, u"[マーク]...消す"},
    {60300, u"[マーク]...切り替える"},
    {70100, u"[モード]未読モード"},
    {70200, u"[モード]新規モード"},
    {70300, u"[モード]検索モード"},
    {70400, u"[モード]チェックモード"},
    {70500, u"[モード]スペードモード"},
    {70600, u"[モード]ハートモード"},
    {70700, u"[モード]クラブモード"},
    {70800, u"[モード]ダイヤモード"},
    {70900, u"[モード]保存モード"},
    {80100, u"[モード]ページで停止ON"},
    {80200, u"[モード]ページで停止OFF"},
    {80300, u"[モード]ページで停止切り替え"},
    {80400, u"[モード]タイトルのみをスキップON"},
    {80500, u"[モード]タイトルのみをスキップOFF"},
    {80600, u"[モード]タイトルのみをスキップ切り替え"},
    {90000, u"[アーティクル]削除"},
    {90100, u"[アーティクル]移動"},
    {90200, u"[アーティクル]すべてのアーティクルを選択"},
    {90300, u"[アーティクル]マークされたアーティクルを選択"},
    {90400, u"[アーティクル]ツリーを選択"},
    {90500, u"[アーティクル]サブツリーを選択"},
    {90600, u"[アーティクル]選択を反転"},
    {90700, u"[アーティクル]プロパティ"},
    {90800, u"[アーティクル]文字列検索"},
    {90900, u"[アーティクル]Rid'o Zed"},
    {91000, u"[アーティクル]テキストファイル出力"},
    {91100, u"[アーティクル]ツリー表示ON"},
    {91200, u"[アーティクル]ツリー表示OFF"},
    {91300, u"[アーティクル]ツリー表示切り替え"},
    {100100, u"[テキスト操作]コピー"},
    {100200, u"[テキスト操作]すべてを選択"},
    {100300, u"[テキスト操作]ハイパーリンクを開く"},
    {100400, u"[テキスト操作]クリッカブル文字列をコピー"},
    {101000, u"[テキスト表示]フォント1"},
    {101001, u"[テキスト表示]フォント2"},
    {101002, u"[テキスト表示]フォント3"},
    {101003, u"[テキスト表示]フォント4"},
    {110050, u"[予約]新規送信予約"},
    {110100, u"[予約]返信予約"},
    {110150, u"[予約]全員に返信予約"},
    {110180, u"[予約]転送予約"},
    {110200, u"[予約]ダウンロード予約"},
    {110300, u"[予約]ダウンロードマークOFF"},
    {110500, u"[予約]ダウンロードマークON"},
    {110600, u"[予約]ダウンロードマーク切り替え"},
    {120100, u"[コントロールセンター]現在ページ"},
    {120300, u"[コントロールセンター]メールボックス"},
    {120400, u"[コントロールセンター]マーク"},
    {120600, u"[コントロールセンター]予約"},
};
// Stops the build when a row is added or lost, so that the count given in the headers is changed
// along with the table.
static_assert(std::size(kOneKeyCommands) == 93);

// Character 0 in every row matches how bindings of named keys are stored and looked up. The two
// wheel notches are rows like the others, so they are named and bound in the same way as keys. The
// 28 rows here and the 69 characters of MakeKeyList make up the 97 keys.
constexpr OneKeyKey kNamedKeys[] = {
    {0, 8, u"BackSpace"}, {0, 9, u"Tab"},      {0, 13, u"Enter"}, {0, 27, u"Esc"},   {0, 33, u"PageUp"},
    {0, 34, u"PageDown"}, {0, 35, u"End"},     {0, 36, u"Home"},  {0, 37, u"←"},     {0, 38, u"↑"},
    {0, 39, u"→"},        {0, 40, u"↓"},       {0, 45, u"Insert"}, {0, 46, u"Delete"}, {0, 112, u"F1"},
    {0, 113, u"F2"},      {0, 114, u"F3"},     {0, 115, u"F4"},   {0, 116, u"F5"},   {0, 117, u"F6"},
    {0, 118, u"F7"},      {0, 119, u"F8"},     {0, 120, u"F9"},   {0, 121, u"F10"},  {0, 122, u"F11"},
    {0, 123, u"F12"},     {0, kOneKeyWheelUp, u"ホイール↑"},      {0, kOneKeyWheelDown, u"ホイール↓"},
};

std::vector<OneKeyKey> MakeKeyList() {
  std::vector<OneKeyKey> keys;
  for (unsigned c = 0x20; c <= 0x7E; ++c) {
    // Leaves out 0x61 to 0x7A, the lower-case letters: a key-down is looked up by its upper-case
    // letter, and a lower-case binding would be dropped at the next load.
    if (c > 0x60 && c < 0x7B) continue;
    // Space gets a name because it would show as a blank; the empty name of the others tells
    // OneKeyDisplayName to show the character itself.
    keys.push_back({static_cast<uint8_t>(c), 0, c == 0x20 ? std::u16string_view(u"(スペース)") : std::u16string_view()});
  }
  keys.insert(keys.end(), std::begin(kNamedKeys), std::end(kNamedKeys));
  return keys;
}

}  // namespace

std::span<const OneKeyCommand> OneKeyCommands() { return kOneKeyCommands; }

// Searches the table from the top. The view returned points at a string literal, so it stays valid
// for the whole run.
std::u16string_view OneKeyCommandName(uint32_t code) {
  for (const OneKeyCommand& command : kOneKeyCommands) {
    if (command.code == code) return command.label;
  }
  return u"???";
}

std::span<const OneKeyKey> OneKeyKeys() {
  // Built at the first call and not changed afterwards, which keeps every span handed out valid.
  static const std::vector<OneKeyKey> keys = MakeKeyList();
  return keys;
}

// Shift and Ctrl (0x18) with 'N' give "Shift+Ctrl+N": the row for 'N' has an empty name, so the
// loop runs out and the character is appended. Alt (0x04) with virtual key 115 gives "Alt+F4" from
// inside the loop.
std::u16string OneKeyDisplayName(uint8_t modifiers, uint8_t character, uint8_t virtualKey) {
  std::u16string name;
  if (modifiers & kOneKeyShift) name += u"Shift+";
  if (modifiers & kOneKeyCtrl) name += u"Ctrl+";
  if (modifiers & kOneKeyAlt) name += u"Alt+";
  for (const OneKeyKey& key : OneKeyKeys()) {
    // Both fields must match, since the same number can be a character and a virtual key: 33 is
    // '!' as the one and PageUp as the other.
    if (key.character == character && key.virtualKey == virtualKey && !key.name.empty()) return name + std::u16string(key.name);
  }
  // A named key missing from the table has no character to show, so the result is the modifier
  // prefix alone, or an empty string without modifiers.
  if (character != 0) name += static_cast<char16_t>(character);
  return name;
}

}  // namespace taruvo
