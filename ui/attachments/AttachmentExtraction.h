// Writing one attached file of a shown mail to a file the user chose. The
// target goes through the same guard as every output (never onto the
// program's own data, only regular files); the part is decoded into a new
// file beside it and takes the target's name only when whole; the result is
// readable and writable by the user alone and never executable.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

class CMailTextDecoder;
class CXXFile;
struct AFI;

inline constexpr char16_t kCannotExtractAttachment[] = u"添付ファイルを取り出せませんでした。";

struct AttachmentExtractOptions {
  bool convert = false;      // the request's convert flag: a text part is offered for conversion
  bool convertHtml = false;  // ConvertAttachedHtmlFile: ISO-2022-JP HTML becomes Shift_JIS
};

// Whether an extracted file at path is to be converted, and how: 0 none,
// 1 the ISO-2022-JP HTML rewrite, 2 the text conversion of the convert flag.
int ExtractConversionOf(const std::filesystem::path& path, const AFI& info, const AttachmentExtractOptions& options);

// Writes attachment index of the decoded mail (its text at base in log)
// to target, then converts it as the options ask. A refused target and a
// part that does not decode are failures that leave no file; a conversion
// the user cancelled is a silent failure that leaves the whole part.
[[nodiscard]] Outcome ExtractAttachmentTo(CMailTextDecoder& decoder, CXXFile& log, uint64_t base, uint32_t index,
                                          const std::filesystem::path& target,
                                          const std::filesystem::path& dataFolder,
                                          const AttachmentExtractOptions& options);

}  // namespace taruvo
