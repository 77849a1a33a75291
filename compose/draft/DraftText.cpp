// Draft files as text.
#include "compose/draft/DraftText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text/Cp932.h"
#include "platform/files/OpenedFolder.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// Turns the raw bytes of a draft file into UTF-16 text. ReadDraftText gathers the bytes through
// one descriptor, which it opens, checks and reads within a size limit, and passes them to
// DecodeDraftBytes. That strips a leading mark and picks the decoder by it. DraftModifiedTime
// stands apart and looks only at the file's status.
std::u16string DecodeUtf16Bytes(std::string_view bytes, bool bigEndian) {
  std::u16string out;
  out.reserve(bytes.size() / 2);
  // Testing i + 1 keeps both bytes of a pair inside the view; an odd last byte is dropped, so 5
  // bytes give 2 units.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    out.push_back(static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
  }
  return out;
}

}  // namespace

std::u16string DecodeDraftBytes(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return DecodeUtf16Bytes(bytes.substr(2), false);
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return DecodeUtf16Bytes(bytes.substr(2), true);
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return Utf8ToUtf16(bytes.substr(3));
  return Cp932ToUtf16(bytes);
}

std::optional<std::u16string> ReadDraftText(const std::filesystem::path& path, uint64_t maxBytes) {
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; fstat then rejects it as
  // not regular.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.IsOpen()) return std::nullopt;
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > maxBytes) {
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
    // The file can grow after fstat, so the limit is applied again to what was really read.
    if (bytes.size() > maxBytes) return std::nullopt;
  }
  return DecodeDraftBytes(bytes);
}

std::optional<int64_t> DraftModifiedTime(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return static_cast<int64_t>(info.st_mtime);
}

}  // namespace taruvo
