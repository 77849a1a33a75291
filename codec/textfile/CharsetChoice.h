// Letting the user confirm a text's charset before it is read or rewritten:
// for text read into UTF-16, for text attachments being opened, and for the
// command that converts a text file chosen by the user.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "foundation/files/BomText.h"
#include "foundation/files/CXXFile.h"

namespace taruvo {

class UserPrompt;

// codePage -1 is detected first (under the wait cursor). Unless askAlways is
// set or the detection was uncertain, true without asking. Otherwise the
// first kCharsetSampleBytes of the stream are shown in the charset dialog
// (asking also for the output encoding when encoding is given) and the
// user's choice is stored; false when the user cancels. The stream is left
// at its start. Raises CFileException as CXXFile does.
[[nodiscard]] bool ChooseCharset(CXXFile& stream, bool askAlways, int& codePage, TextFileEncoding* encoding);

// Writes the whole input to output as UTF-16LE (with its mark and CR LF line
// ends) in the charset ChooseCharset settles on; askAlways is the setting
// URLDecodeAlwaysUI. False when the user cancels (nothing is written then).
[[nodiscard]] bool ConvertStreamToUnicode(CXXFile& input, CXXFile& output, bool askAlways);

// Before a text attachment is opened: a text/plain file or one named *.txt
// (either in any case) is shown in the charset dialog, preset to the code
// page of charsetName (detected when there is none or it is unknown), and
// rewritten in place, without backup, into the chosen charset and output
// encoding. Other files are left alone. False only when the user cancels;
// other failures are shown through prompt.
[[nodiscard]] bool ConvertAttachmentText(const std::filesystem::path& path, std::string_view type,
                                         std::string_view subtype, std::optional<std::string_view> charsetName,
                                         UserPrompt& prompt);

// The menu command that rewrites a text file from another system: asks for
// confirmation, lets the user pick the file (the open-file dialog starts in
// initialFolder), shows it in the charset dialog with the output encoding and
// converts it in place keeping a backup. True when the file was converted.
// Its question and messages go through prompt.
bool ConvertTextFileCommand(const std::filesystem::path& initialFolder, UserPrompt& prompt);

}  // namespace taruvo
