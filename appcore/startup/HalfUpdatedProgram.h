// Whether the program's own folder is halfway through an update by the
// installer. Where the installer cannot switch the whole folder at once, it
// renames the new files over the old ones one by one, keeping the old ones
// and a list of every name in a work folder ("$$TEMP$$n/UPDATE.LST") until
// the last one is in place; a run of it that was killed in between leaves
// old and new files mixed until it runs again. Such a mix is not started.
// (The installer is a program of its own: these names are its.)
#pragma once

#include <filesystem>
#include <string_view>

namespace taruvo {

inline constexpr std::u16string_view kMsgHalfUpdatedProgram =
    u"タルボの更新が途中で止まっています。\nインストールプログラムをもう一度実行して更新を終えてから起動してください。";

// True when programFolder holds a work folder of the installer with its
// list of an update in progress.
bool IsHalfUpdated(const std::filesystem::path& programFolder);

}  // namespace taruvo
