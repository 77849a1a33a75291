// The texts that follow a file's name when a mail file cannot be opened, or
// read or written, in the failures the builder and the splitter return.
#pragma once

namespace taruvo {

inline constexpr char16_t kCannotOpenFileText[] = u" ファイルを開けません。\r\n";
inline constexpr char16_t kCannotReadWriteFileText[] = u" ファイルの読み書きに失敗しました。\r\n";

}  // namespace taruvo
