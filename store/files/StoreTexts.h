// The texts the store shows, by the string-resource ids that name them
// throughout the program (labels in messages, progress texts).
#pragma once

#include <cstdint>
#include <string_view>

namespace taruvo {

namespace StoreText {
constexpr uint32_t kSettingsFileDamaged = 10115;    // "設定ファイルが壊れています。以下のファイルを削除した後、…"
constexpr uint32_t kCannotOpenFile = 10123;         // "ファイルがオープンできません。"
constexpr uint32_t kReading = 10128;                // "読み込み中"
constexpr uint32_t kWriting = 10129;                // "書き込み中"
constexpr uint32_t kMissingUseBackup = 10186;       // "設定ファイルが見つかりません。ひとつ前の…"
constexpr uint32_t kEmptyFile = 10187;              // "設定ファイルが壊れています。"
constexpr uint32_t kEmptyUseBackup = 10188;         // "設定ファイルが壊れています。ひとつ前の…"
constexpr uint32_t kIndexFile = 10455;              // "インデックスファイル"
constexpr uint32_t kRebuilding = 10464;             // "インデックスファイル破損を検出：復旧中"
constexpr uint32_t kRebuildFailed = 10465;
constexpr uint32_t kIndexLostRebuilding = 10476;
constexpr uint32_t kRebuildSucceeded = 10477;
constexpr uint32_t kFreeingSpace = 10075;           // "ファイルスペースの解放中"
constexpr uint32_t kNoSpaceToFree = 10162;          // "解放できるスペースはありません。"
constexpr uint32_t kDiskTooFull = 10338;
}  // namespace StoreText

// The text of one of the ids above; empty for 0 and for ids the store does
// not know.
std::u16string_view StoreResourceText(uint32_t id);

}  // namespace taruvo
