// Whether the program's own folder is halfway through an update by the
// installer, and undoing such an update at the program's start. Where the
// installer cannot switch the whole folder at once, it renames the new
// files over the old ones one by one, keeping the old ones and a list of
// every name in a work folder ("$$TEMP$$n/UPDATE.LST") until the last one
// is in place; a run of it that was killed in between leaves old and new
// files mixed. The program's start puts the old files back.
#pragma once

#include <filesystem>
#include <string_view>

namespace taruvo {

// Told when an update is still going on (an installer holds its folder) or
// could not be undone.
inline constexpr std::u16string_view kMsgHalfUpdatedProgram =
    u"タルボの更新が途中で止まっています。\nインストールプログラムをもう一度実行して更新を終えてから起動してください。";
// Told when the start undid an update cut off: the running program may be
// one of its new files, so it ends and the user starts the old one again.
inline constexpr std::u16string_view kMsgHalfUpdateUndone =
    u"タルボの更新が途中で止まっていたため、更新前の状態に戻しました。\nもう一度起動してください。";

// True when programFolder holds a work folder of the installer with its
// list of an update in progress.
bool IsHalfUpdated(const std::filesystem::path& programFolder);

enum class HalfUpdate {
  kNone,       // the folder is as an installer left it complete
  kUndone,     // an update cut off was undone now
  kStillHalf,  // an installer is still at work there, or the undoing failed
};
// Undoes every update of programFolder that was cut off (what no running
// installer holds).
HalfUpdate UndoHalfUpdate(const std::filesystem::path& programFolder);

}  // namespace taruvo
