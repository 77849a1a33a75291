// One attached file to a chosen file (see AttachmentExtraction.h).
#include "ui/attachments/AttachmentExtraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>

#include "codec/decode/AFI.h"
#include "codec/decode/CMailTextDecoder.h"
#include "codec/textfile/CharsetChoice.h"
#include "codec/textfile/TextFileConversion.h"
#include "platform/services/UserPrompt.h"
#include "ui/output/OutputTarget.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

bool ExtractEndsWithNoCase(const std::string& text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                    [](char a, char b) {
                      const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
                      return lower(a) == lower(b);
                    });
}

bool ExtractEqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ExtractEndsWithNoCase(std::string(a), b);
}

// Whatever the decoder or a conversion left: the file is the user's alone
// and never runs.
void KeepPrivateAndInert(const fs::path& path) {
  // Non-blocking, so that a pipe put at the name cannot hold the window
  // thread; only the regular file that was written is changed.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) (void)::fchmod(fd, 0600);
  ::close(fd);
}

}  // namespace

int ExtractConversionOf(const fs::path& path, const AFI& info, const AttachmentExtractOptions& options) {
  const std::string name = path.filename().string();
  if (options.convertHtml && (ExtractEndsWithNoCase(name, ".htm") || ExtractEndsWithNoCase(name, ".html"))) {
    return ExtractEqualsNoCase(info.charset, "ISO-2022-JP") ? 1 : 0;
  }
  return options.convert ? 2 : 0;
}

Outcome ExtractAttachmentTo(CMailTextDecoder& decoder, CXXFile& log, uint64_t base, uint32_t index,
                            const fs::path& target, const fs::path& dataFolder,
                            const AttachmentExtractOptions& options) {
  // The messages are told alone: the person just chose the file.
  if (std::optional<std::u16string> refused = CheckOutputTarget(target, dataFolder)) {
    return Failure{{}, std::move(*refused)};
  }
  if (index >= decoder.GetAttachmentCount()) return Failure{{}, kCannotExtractAttachment};
  if (!decoder.SavePart(log, base, index, target)) {
    // Told once, as the extraction's own message, not later with the mail.
    (void)decoder.TakeFailures();
    return Failure{{}, kCannotExtractAttachment};
  }
  KeepPrivateAndInert(target);
  AFI info;
  decoder.GetAttachmentInfo(index, info);
  switch (ExtractConversionOf(target, info, options)) {
    case 1:
      if (!ConvertJisHtmlFile(target, CurrentPrompt())) return Failure{};  // shown by the conversion
      break;
    case 2: {
      const std::optional<std::string_view> charset =
          info.charset.empty() ? std::nullopt : std::optional<std::string_view>(info.charset);
      if (!ConvertAttachmentText(target, info.type, info.subtype, charset, CurrentPrompt())) return Failure{};
      break;
    }
    default: break;
  }
  KeepPrivateAndInert(target);
  return {};
}

}  // namespace taruvo
