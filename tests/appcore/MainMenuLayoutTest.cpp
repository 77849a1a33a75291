// The menu bar's table: balanced menus, one mnemonic per menu and item, no
// command twice, no two items of the bar or of one menu with one key, and
// the texts the application's commands are known by.
#include "appcore/MainMenuLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "appcore/CommandIds.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// The character after the one "&" of a text ("&&" is a literal ampersand),
// or 0 without one; -1 with more than one.
int MenuLayoutMnemonic(std::u16string_view text) {
  const std::u16string_view shown = text.substr(0, text.find(u'\t'));
  int found = 0;
  for (size_t i = 0; i + 1 < shown.size(); ++i) {
    if (shown[i] != u'&') continue;
    if (shown[i + 1] == u'&') {
      ++i;
      continue;
    }
    if (found != 0) return -1;
    found = shown[i + 1];
  }
  return found;
}

TEST(MainMenuLayout, MenusBalanceAndEachCommandAppearsOnce) {
  int depth = 0;
  std::set<std::uint32_t> ids;
  for (const MainMenuEntry& entry : MainMenuEntries()) {
    switch (entry.kind) {
      case MainMenuEntry::Kind::menu:
        ++depth;
        EXPECT_FALSE(entry.text.empty());
        break;
      case MainMenuEntry::Kind::end:
        --depth;
        ASSERT_GE(depth, 0) << "an end without its menu";
        break;
      case MainMenuEntry::Kind::item:
        EXPECT_GT(depth, 0) << "an item outside every menu: " << Utf16ToUtf8(entry.text);
        EXPECT_NE(entry.id, 0u);
        EXPECT_TRUE(ids.insert(entry.id).second) << "command " << entry.id << " twice";
        break;
      case MainMenuEntry::Kind::separator:
        EXPECT_GT(depth, 0);
        break;
    }
  }
  EXPECT_EQ(depth, 0);
}

TEST(MainMenuLayout, MnemonicsAreSingleAndDistinctWithinEachMenu) {
  // Each open menu's mnemonics so far; the bar is the outermost.
  std::vector<std::map<int, std::string>> open(1);
  for (const MainMenuEntry& entry : MainMenuEntries()) {
    if (entry.kind == MainMenuEntry::Kind::end) {
      open.pop_back();
      continue;
    }
    if (entry.kind == MainMenuEntry::Kind::separator) continue;
    const std::string text = Utf16ToUtf8(entry.text);
    const int key = MenuLayoutMnemonic(entry.text);
    EXPECT_NE(key, -1) << "two mnemonics in " << text;
    // The one item the program has always shown without "&".
    if (entry.id != kCmdImportTaruvoLogs) {
      EXPECT_GT(key, 0) << "no mnemonic in " << text;
    }
    // Two items of one menu with one key would only take turns at the
    // highlight: the key must choose, on the bar and in every menu.
    if (key > 0) {
      const int folded = key < 128 ? std::toupper(key) : key;
      const auto [it, fresh] = open.back().emplace(folded, text);
      EXPECT_TRUE(fresh) << text << " and " << it->second << " share the key " << static_cast<char>(folded);
    }
    if (entry.kind == MainMenuEntry::Kind::menu) open.emplace_back();
  }
}

TEST(MainMenuLayout, ApplicationCommandsCarryTheirTexts) {
  const struct {
    std::uint32_t id;
    std::u16string_view text;
  } kCases[] = {
      {kCmdAbout, u"バージョン情報(&A)..."},
      {kCmdAccess, u"アクセス(&A)..."},
      {kCmdTimerAccess, u"タイマーアクセス(&Z)..."},
      {kCmdStopAutoPilot, u"オートパイロット中止(&Q)..."},
      {kCmdAccounts, u"アカウント(&A)..."},
      {kCmdSortRules, u"振り分け設定(&S)..."},
      {kCmdSaveEverything, u"すべてを保存(&S)"},
      {kCmdBrowseUnread, u"未読モード(&U)"},
      {kCmdBrowseBack, u"戻る(&1)\tAlt+Left"},
      {kCmdShowMailboxPage, u"メールボックス(&G)"},
      {kCmdCloseControlCenter, u"閉じる(&C)"},
      {kCmdDownloadPage, u"アップデート(&D)"},
      {kCmdDeleteArticle, u"アーティクル削除(&K)\tCtrl+Del"},
      {kCmdFindText, u"文字列検索(&S)...\tCtrl+F"},
      {kCmdToolBarDialog, u"ツールバー設定(&L)..."},
      {kCmdShowRidoZed, u"Rid'o Zed(&O)..."},
      {kCmdOtherSettings, u"その他の設定(&O)..."},
      {kCmdShowToolBars, u"ツールバー(&L)"},
      {kCmdShowStatusBar, u"ステータスバー(&S)"},
      {kCmdCloseAllWindows, u"すべてのウィンドウを閉じる(&X)"},
  };
  std::map<std::uint32_t, std::u16string_view> texts;
  for (const MainMenuEntry& entry : MainMenuEntries()) {
    if (entry.kind == MainMenuEntry::Kind::item) texts[entry.id] = entry.text;
  }
  for (const auto& c : kCases) {
    ASSERT_TRUE(texts.count(c.id)) << "no item for " << c.id;
    EXPECT_EQ(Utf16ToUtf8(texts[c.id]), Utf16ToUtf8(c.text)) << c.id;
  }
}

// The commands the compose window and the control center's to-do page
// answer from the main menu sit where no other item of their menu takes
// their key: the attached files beside the deletion of attachments, the
// reservation's origin beside the moves back and forward.
TEST(MainMenuLayout, AttachedFilesAndTheReservationsOriginHaveKeysOfTheirOwn) {
  const struct {
    std::uint32_t id;
    std::u16string_view text;
  } kPlaced[] = {
      {kCmdAttachedFiles, u"添付ファイル(&A)..."},
      {kCmdReservationOrigin, u"予約元のウィンドウ/アーティクル(&Z)"},
  };
  for (const auto& placed : kPlaced) {
    SCOPED_TRACE(placed.id);
    // The items of each open menu, innermost last.
    std::vector<std::vector<const MainMenuEntry*>> open(1);
    std::vector<const MainMenuEntry*> siblings;
    for (const MainMenuEntry& entry : MainMenuEntries()) {
      if (entry.kind == MainMenuEntry::Kind::end) {
        if (std::find_if(open.back().begin(), open.back().end(),
                         [&](const MainMenuEntry* e) { return e->id == placed.id; }) != open.back().end()) {
          siblings = open.back();
        }
        open.pop_back();
        continue;
      }
      if (entry.kind == MainMenuEntry::Kind::separator) continue;
      open.back().push_back(&entry);
      if (entry.kind == MainMenuEntry::Kind::menu) open.emplace_back();
    }
    ASSERT_FALSE(siblings.empty()) << "on no menu";
    const int key = MenuLayoutMnemonic(placed.text);
    for (const MainMenuEntry* sibling : siblings) {
      if (sibling->id == placed.id) {
        EXPECT_EQ(Utf16ToUtf8(sibling->text), Utf16ToUtf8(placed.text));
      } else {
        EXPECT_NE(MenuLayoutMnemonic(sibling->text), key) << Utf16ToUtf8(sibling->text);
      }
    }
  }
}

}  // namespace
}  // namespace taruvo
