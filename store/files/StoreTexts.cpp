// The store's message texts.
#include "store/files/StoreTexts.h"

namespace taruvo {

// Maps a text id to its UTF-16 literal through one switch. The views point at string literals, so
// callers may keep them for the life of the program, and an id without a case yields an empty view
// instead of an error.
std::u16string_view StoreResourceText(uint32_t id) {
  switch (id) {
    case StoreText::kSettingsFileDamaged:
      // The wording refers to a file named below it; FormatStoreError supplies that path on the
      // next line.
      return u"設定ファイルが壊れています。以下のファイルを削除した後、タルボを再起動してください。";
    case StoreText::kCannotOpenFile:
      return u"ファイルがオープンできません。";
    case StoreText::kReading:
      return u"読み込み中";
    case StoreText::kWriting:
      return u"書き込み中";
    case StoreText::kMissingUseBackup:
      return u"設定ファイルが見つかりません。ひとつ前のバックアップを使いますか？";
    case StoreText::kEmptyFile:
      return u"設定ファイルが壊れています。";
    case StoreText::kEmptyUseBackup:
      return u"設定ファイルが壊れています。ひとつ前のバックアップを使いますか？";
    case StoreText::kIndexFile:
      return u"インデックスファイル";
    case StoreText::kRebuilding:
      return u"インデックスファイル破損を検出：復旧中";
    case StoreText::kRebuildFailed:
      // Also announces a file name, so the path has to follow this text.
      return u"インデックスファイルに異常が見つかったため、テキストからの復旧を試みましたが、失敗しました。"
             u"このウィンドウの過去ログは以下のファイルに保存しました。";
    case StoreText::kIndexLostRebuilding:
      return u"インデックスファイルが消失しているかまたは破損しています。テキストファイルからの復旧を試みます。";
    case StoreText::kRebuildSucceeded:
      return u"インデックスファイルの復旧に成功しましたが以下の情報は変わっている可能性があります。\r\n\r\n"
             u"・削除されたアーティクルが復活\r\n・マークの一部\r\n・現在位置と選択";
    case StoreText::kFreeingSpace:
      return u"ファイルスペースの解放中";
    case StoreText::kNoSpaceToFree:
      return u"解放できるスペースはありません。";
    case StoreText::kDiskTooFull:
      return u"ディスクの空き容量が足りないためファイルスペースの解放ができません。"
             u"不要になったスペースはそのまま残ります。";
    default:
      return {};
  }
}

}  // namespace taruvo
