// The installer's own texts: its title, the placeholders of its dialogs and
// every message its steps show, each spelled once.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

inline constexpr std::u16string_view kSetupAppName = u"タルボ";
// What "$EXE$" stands for: the program's file in an installation folder.
inline constexpr std::u16string_view kSetupProgramFile = u"taruvo";
// The release notes the payload carries.
inline constexpr std::string_view kReleaseNotesFile = "TARUVO.HTM";

inline constexpr std::u16string_view kMsgNeedExistingParent = u"上のフォルダ欄には現存するフォルダを指定してください。";
inline constexpr std::u16string_view kMsgNeedNewFolderName = u"新しく作るフォルダの名前を指定してください。";
inline constexpr std::u16string_view kMsgNewFolderExists =
    u"指定された名前のフォルダまたはファイルがすでに存在します。新しいフォルダ名を指定してください。";
// The program folder is a field of its own on Linux, where programs and
// data are kept apart.
inline constexpr std::u16string_view kMsgNeedProgramFolder = u"プログラムのフォルダを絶対パスで指定してください。";
inline constexpr std::u16string_view kMsgNoProgramInFolder = u"指定された場所にtaruvoファイルがありません。";
inline constexpr std::u16string_view kMsgChooseTarget = u"インストール先を選んでください。";
inline constexpr std::u16string_view kMsgStopRunningProgram =
    u"もしタルボが起動していたら、タルボを終了してから、OKを押してください。\n起動していない場合はそのままOKを押してください。";
inline constexpr std::u16string_view kMsgDamagedInstaller =
    u"インストールプログラムのファイルが異常です(%d)。ダウンロードし直してください。";

inline constexpr std::u16string_view kMsgCannotCreateFolder = u"フォルダの作成ができません。";
inline constexpr std::u16string_view kMsgCannotCreateTemporary =
    u"一時ファイルを作成できません。インストール先が書き込み可能でない場合は書き込み可能なドライブを指定してください。";
inline constexpr std::u16string_view kMsgNotEnoughSpace =
    u"インストール先のディスクの空き容量が足りません。空き容量を増やしてからやり直すか、別のドライブを指定してください。";
inline constexpr std::u16string_view kMsgExtractionError =
    u"解凍でエラーが起きました。インストールプログラムのファイルが壊れている可能性があります。ダウンロードし直してください。";
inline constexpr std::u16string_view kMsgFolderInTheWay =
    u"インストールしようとしているファイル名と同じ名前のフォルダが既存のため上書きできません。\n"
    u"この名前のフォルダをどこか別の場所へ移動してからインストールをやり直してください。\n%s";
inline constexpr std::u16string_view kMsgCopyFailed = u"ファイルのコピーに失敗しました(%d)。%s";
inline constexpr std::u16string_view kMsgCopyFailedHint =
    u"パソコンを再起動してから、他のアプリケーションが動いていない状態でやりなおしてみてください。";
inline constexpr std::u16string_view kMsgWrongFileCount =
    u"ファイルの数が異常です。インストールプログラムのファイルが壊れている可能性があります。ダウンロードし直してください。";

inline constexpr std::u16string_view kMsgNoShortcutFolder = u"ショートカットを置くフォルダがみつかりません。";
inline constexpr std::u16string_view kMsgCannotMakeShortcut = u"ショートカットを作れません。";
inline constexpr std::u16string_view kMsgInstallDoneReleaseNotes =
    u"タルボのインストールが完了しました。\n\nリリースノートを表示しますか？\n"
    u"(インストール先のフォルダの「TARUVO.HTM」を開けばいつでも表示できます)";

inline constexpr std::u16string_view kSearchRunning = u"$EXE$ ファイルのあるフォルダを検索中... しばらくお待ちください。";
inline constexpr std::u16string_view kSearchTooMany = u" フォルダが多すぎるためすべてを検索しきれませんでした。";
inline constexpr std::u16string_view kSearchNothing = u"taruvoがみつかりませんでした。";
inline constexpr std::u16string_view kSearchFound = u"以下の場所に見つかりました。インストールするフォルダを選んでください。";

// "タルボのインストール", or with a version "タルボ 2.07 のインストール".
std::u16string GetSetupTitle(std::u16string_view version);

// Every "$APP$" becomes "タルボ" and every "$EXE$" the program's file name;
// texts longer than 8,192 units are left as they are.
std::u16string ReplacePlaceholder(std::u16string_view text);

// The text with its first "%d" replaced by the number and its first "%s" by
// the string.
std::u16string FormatSetupText(std::u16string_view text, long number = 0, std::u16string_view string = {});

}  // namespace taruvo
