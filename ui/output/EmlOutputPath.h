// The output folder and file-name prefix of the EML output, as the path
// page of its wizard takes them: a path chosen with the browse button split
// into folder and prefix, and the check before the wizard moves on.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "ui/output/ArticleOutput.h"

namespace taruvo {

inline constexpr char16_t kEmlFolderMissing[] =
    u"フォルダ欄には既存のフォルダを指定してください。\r\n\r\n新しいフォルダに出力したい場合はフォルダを作成してから次へを押してください。「参照」を押して出てくるウィンドウでも作成できます。";
inline constexpr char16_t kEmlNumbersOverflow[] = u"連番が7桁に収まりません。別のファイル名を指定してください。";
inline constexpr char16_t kEmlFileNotCreatable[] = u"指定された名前のファイルを作れません。";

// A browsed path as folder and prefix: ".eml" added when missing, seven
// trailing digits of a name of eight or more characters cut off (an
// earlier output's serial).
std::pair<std::filesystem::path, std::u16string> SplitEmlBrowsePath(const std::filesystem::path& chosen);

// Checks the folder and prefix: the folder must exist, the numbering from
// the first free serial must stay within seven digits, and the first file
// must be creatable as a new file (made and removed at once). On success
// the job gets the folder, prefix and first serial and nothing is
// returned; otherwise the message that says why not.
std::optional<std::u16string> PrepareEmlOutputPath(EMLOUTPUTJOB& job, const std::filesystem::path& folder,
                                                   std::u16string_view prefix);

}  // namespace taruvo
