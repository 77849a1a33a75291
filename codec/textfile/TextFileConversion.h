// Rewriting a text file of any Japanese or Unicode encoding into Shift_JIS or
// a Unicode encoding with CR LF line ends, in place or into another file.
#pragma once

#include <filesystem>

#include "foundation/files/BomText.h"
#include "foundation/files/CXXFile.h"

namespace taruvo {

class UserPrompt;

// Shown when a file to convert cannot be opened or its work file created.
inline constexpr char16_t kFileCannotOpenMessage[] = u"ファイルがオープンできません。";

// Writes the whole input (read from its start in 32 KB blocks), converted
// from codePage, to output in the given encoding with CR LF line ends. Into
// Shift_JIS from a Japanese code page the bytes are rewritten directly and no
// mark is written; otherwise the text goes through UTF-16 and a Unicode output
// gets its byte-order mark. Raises CFileException as CXXFile does.
void ConvertTextStream(CXXFile& input, CXXFile& output, int codePage, TextFileEncoding encoding);

// Converts the file at path in place. The converted text is written to a work
// file beside it, synced, and only then renamed over the file, so the file is
// never missing or half-written. With keepBackup the former file stays under
// the backup name ("x.BAK", else "x.B00" ...) and the user is told where.
// Every failure is shown through prompt and leaves the file as it
// was; returns true only when the converted file is in place. A file that
// cannot be opened for writing (read-only) is not replaced.
[[nodiscard]] bool ConvertFileInPlace(const std::filesystem::path& path, int codePage, TextFileEncoding encoding,
                                      bool keepBackup, UserPrompt& prompt);

// Rewrites an ISO-2022-JP HTML file in place into Shift_JIS for a browser,
// its content-type meta tag saying shift_jis. No backup stays; failures are
// shown and reported as ConvertFileInPlace does.
[[nodiscard]] bool ConvertJisHtmlFile(const std::filesystem::path& path, UserPrompt& prompt);

}  // namespace taruvo
