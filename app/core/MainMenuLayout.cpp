// The menu bar's table.
#include "app/core/MainMenuLayout.h"

#include "app/core/CommandIds.h"

namespace taruvo {

namespace {

using Kind = MainMenuEntry::Kind;

// Describes the whole menu bar as one flat list in display order, with nesting expressed by the
// entries themselves. A menu entry opens a level, the items and separators after it belong to that
// level, and an end entry closes it, so an item's position alone decides where it appears. Entries
// carry a text and a command id but no action. Everything is constant data, handed out as a
// read-only view, so no set-up has to come before the first call.
constexpr MainMenuEntry Menu(std::u16string_view text) { return {Kind::menu, text, 0}; }
// In the text, & stands before the access key and a tab divides the label from the shortcut shown
// beside it: "元に戻す(&U)\tCtrl+Z" has the access key U and shows Ctrl+Z. The shortcut is only text
// here, so changing it doesn't change which keys work. Access keys should differ within one menu,
// while separate menus can reuse them, as &C is in several.
constexpr MainMenuEntry Item(std::u16string_view text, std::uint32_t id) { return {Kind::item, text, id}; }
// Has no text and the id 0, just like an end entry, so the two can be told apart only by their
// kind.
constexpr MainMenuEntry kSeparator{Kind::separator, {}, 0};
// Closes the innermost open menu, so each Menu needs exactly one. In 表示 the nested コントロールセンター
// opens a second level and its own kEnd returns to the first, which puts ツリー back in 表示 itself.
// Leave one out and everything after it slides one level deeper, including the menus meant for the
// bar.
constexpr MainMenuEntry kEnd{Kind::end, {}, 0};

// The mailbox items take their texts ("%2d.name(&n)") from the frame when
// the menu opens; the texts here are what shows before that.
constexpr MainMenuEntry kMainMenu[] = {
    Menu(u"ファイル(&F)"),
    Item(u"コントロールセンター(&C)\tAlt+C", kCmdControlCenter),
    Item(u"受信メールボックスを開く(&I)\tCtrl+Shift+I", kCmdOpenReceivingRoom),
    Item(u"番号でメールボックスを開く(&N)...\tCtrl+Shift+O", kCmdOpenRoomById),
    kSeparator,
    Item(u"すべてを保存(&S)", kCmdSaveEverything),
    Item(u"保守(&M)...", kCmdMaintenance),
    kSeparator,
    Item(u"テキストファイル コード変換(&L)...", kCmdConvertTextFile),
    Item(u"Lurabetメールログ取り込み(&T)...", kCmdImportPredecessorLogs),
    Item(u"タルボメールログ取り込み(I)...", kCmdImportTaruvoLogs),
    kSeparator,
    Item(u"タルボの終了(&X)", kCmdExit),
    kEnd,

    Menu(u"編集(&E)"),
    Item(u"元に戻す(&U)\tCtrl+Z", kCmdUndo),
    Item(u"やり直し(&R)\tCtrl+Y", kCmdRedo),
    kSeparator,
    Item(u"切り取り(&T)\tCtrl+X", kCmdCut),
    Item(u"コピー(&C)\tCtrl+C", kCmdCopy),
    Item(u"貼り付け(&P)\tCtrl+V", kCmdPaste),
    Item(u"引用符つき貼り付け(&Q)", kCmdPasteQuoted),
    Item(u"ファイル貼り付け(&F)...", kCmdPasteFile),
    kSeparator,
    Item(u"すべてを選択(&A)\tCtrl+A", kCmdSelectAll),
    Item(u"文字列検索(&S)...\tCtrl+F", kCmdFindText),
    kSeparator,
    Item(u"アーティクル削除(&K)\tCtrl+Del", kCmdDeleteArticle),
    kEnd,

    Menu(u"表示(&V)"),
    Item(u"ツールバー(&T)", kCmdShowToolBars),
    Item(u"ステータス バー(&S)", kCmdShowStatusBar),
    Item(u"ツールバーのカスタマイズ(&Z)...", kCmdToolBarDialog),
    kSeparator,
    Menu(u"コントロールセンター(&O)"),
    Item(u"メールボックス(&G)", kCmdShowMailboxPage),
    Item(u"マーク(&M)", kCmdShowMarkPage),
    Item(u"予約(&R)", kCmdShowToDoPage),
    kSeparator,
    Item(u"閉じる(&C)", kCmdCloseControlCenter),
    kEnd,
    Item(u"ツリー(&R)", kCmdShowTree),
    kSeparator,
    Menu(u"ブラウズモード(&M)"),
    Item(u"未読モード(&U)", kCmdBrowseUnread),
    Item(u"新規アーティクルモード(&N)", kCmdBrowseNew),
    Item(u"検索結果モード(&Y)", kCmdBrowseSearchResults),
    Item(u"保存アーティクルモード(&K)", kCmdBrowseSaved),
    Item(u"チェックモード(&C)", kCmdBrowseChecked),
    Item(u"スペードモード(&S)", kCmdBrowseSpade),
    Item(u"ハートモード(&R)", kCmdBrowseHeart),
    Item(u"クラブモード(&B)", kCmdBrowseClub),
    Item(u"ダイヤモード(&D)", kCmdBrowseDiamond),
    kEnd,
    Item(u"次のアーティクル(&F)\tCtrl+Down", kCmdNextArticle),
    Item(u"次のアーティクル急行(&E)", kCmdNextArticleExpress),
    Item(u"前のアーティクル(&B)\tCtrl+Up", kCmdPreviousArticle),
    Item(u"すぐ次のアーティクル(&N)\tAlt+Down", kCmdStraightToNextArticle),
    Item(u"すぐ前のアーティクル(&P)\tAlt+Up", kCmdStraightToPreviousArticle),
    Item(u"コメント先のアーティクル(&C)", kCmdCommentedArticle),
    Item(u"戻る(&1)\tAlt+Left", kCmdBrowseBack),
    Item(u"進む(&2)\tAlt+Right", kCmdBrowseForward),
    kSeparator,
    Item(u"ページで停止(&X)", kCmdStopAtPage),
    Item(u"タイトルのみのアーティクルをスキップ(&T)", kCmdSkipTitleOnlyArticles),
    kSeparator,
    Item(u"&1. ", kCmdLowerPaneFont1),
    Item(u"&2. ", kCmdLowerPaneFont2),
    Item(u"&3. ", kCmdLowerPaneFont3),
    Item(u"&4. ", kCmdLowerPaneFont4),
    kEnd,

    Menu(u"ベストテン(&B)"),
    Item(u" 1. (&1)", kCmdOpenMailbox1),
    Item(u" 2. (&2)", kCmdOpenMailbox2),
    Item(u" 3. (&3)", kCmdOpenMailbox3),
    Item(u" 4. (&4)", kCmdOpenMailbox4),
    Item(u" 5. (&5)", kCmdOpenMailbox5),
    Item(u" 6. (&6)", kCmdOpenMailbox6),
    Item(u" 7. (&7)", kCmdOpenMailbox7),
    Item(u" 8. (&8)", kCmdOpenMailbox8),
    Item(u" 9. (&9)", kCmdOpenMailbox9),
    Item(u"10. (&0)", kCmdOpenMailbox10),
    kEnd,

    Menu(u"アクセス(&A)"),
    Item(u"ダウンロード予約(&D)...\tCtrl+D", kCmdReserveDownload),
    Item(u"新規送信予約(&N)...", kCmdReserveNewMail),
    Item(u"返信予約(&U)...\tCtrl+U", kCmdReserveReply),
    Item(u"全員に返信予約(&L)...", kCmdReserveReplyToAll),
    Item(u"転送予約(&F)...", kCmdReserveForward),
    Item(u"予約確認(&R)", kCmdReviewReservations),
    kSeparator,
    Item(u"アクセス(&A)...", kCmdAccess),
    Item(u"タイマーアクセス(&Z)...", kCmdTimerAccess),
    Item(u"オートパイロット中止(&Q)...", kCmdStopAutoPilot),
    Item(u"オートパイロットステータス(&O)", kCmdAutoPilotStatus),
    kSeparator,
    Item(u"新規アーティクルマークをクリア(&C)", kCmdClearNewMarks),
    kEnd,

    Menu(u"ツール(&T)"),
    Item(u"アカウント(&A)...", kCmdAccounts),
    Item(u"振り分け設定(&S)...", kCmdSortRules),
    Item(u"同報グループ(&G)...", kCmdDistributionGroups),
    Item(u"Rid'o Zed(&O)...", kCmdShowRidoZed),
    kSeparator,
    Item(u"オートパイロット設定(&N)...", kCmdAutoPilotSettings),
    Item(u"コントロールセンター設定(&C)...", kCmdControlCenterSettings),
    Item(u"メールウィンドウ設定(&B)...", kCmdMailWindowSettings),
    Item(u"内蔵エディタ設定(&E)...", kCmdEditorSettings),
    Item(u"メール送信設定(&W)...", kCmdSendingSettings),
    Item(u"その他の設定(&O)...", kCmdOtherSettings),
    Item(u"色の設定の確認(&K)...", kCmdCheckColours),
    kEnd,

    Menu(u"ウィンドウ(&W)"),
    Item(u"新しいウィンドウを開く(&N)", kCmdNewWindow),
    Item(u"重ねて表示(&C)", kCmdCascadeWindows),
    Item(u"並べて表示(&T)", kCmdTileWindows),
    Item(u"すべてのウィンドウを閉じる(&L)", kCmdCloseAllWindows),
    kEnd,

    Menu(u"ヘルプ(&H)"),
    Item(u"タルボ ヘルプ 目次(&C)\tF1", kCmdHelp),
    Item(u"FAQページ(&Q)", kCmdFaqPage),
    Item(u"アップデート(&D)", kCmdDownloadPage),
    kSeparator,
    Item(u"バージョン情報(&A)...", kCmdAbout),
    kEnd,
};

}  // namespace

// The span points straight at the static table and the texts at string literals, so callers may
// keep both for the whole run and need not copy or free them. Its length follows the table, which
// can grow without a count to update here.
std::span<const MainMenuEntry> MainMenuEntries() { return kMainMenu; }

}  // namespace taruvo
