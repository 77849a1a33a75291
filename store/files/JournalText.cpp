// The sealed line form of the store's journals.
#include "store/files/JournalText.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "foundation/digests/Crc32.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"

namespace taruvo {

// The CRC covers everything before the END line, the first line included. The text must already
// end with a line end: otherwise END is glued to the last item and NextJournalLine, finding no
// line end after that item, drops it.
std::string SealJournalText(std::string text) {
  char crc[32];
  std::snprintf(crc, sizeof crc, "END %08x\n", Crc32(text.data(), text.size()));
  return text + crc;
}

std::optional<std::string_view> UnsealJournalText(std::string_view text, std::string_view firstLine) {
  if (text.substr(0, firstLine.size()) != firstLine || text.size() < 13 || text.back() != '\n') return std::nullopt;
  // The seal takes 13 bytes: "END ", eight hex digits and the line end. Searching from the back
  // passes over an "END " inside an item, and the length test rejects a seal with anything after
  // it.
  const size_t endLine = text.rfind("END ", text.size() - 1);
  if (endLine == std::string_view::npos || endLine < firstLine.size() || endLine + 13 != text.size()) {
    return std::nullopt;
  }
  uint32_t crc = 0;
  const std::string_view digits = text.substr(endLine + 4, 8);
  if (std::from_chars(digits.data(), digits.data() + 8, crc, 16).ptr != digits.data() + 8 ||
      crc != Crc32(text.data(), endLine)) {
    return std::nullopt;
  }
  return text.substr(firstLine.size(), endLine - firstLine.size());
}

bool ReadJournalFile(const std::filesystem::path& path, std::string& text) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return false;
  CXXFile file(65536);
  try {
    if (!file.Open(path, CFileMode::modeRead | CFileMode::shareDenyNone | CFileMode::typeBinary, false)) return false;
    const uint64_t length = file.GetLength();
    // Checked before the resize, so an overlong file costs no memory.
    if (length > kMaxJournalBytes) return false;
    text.resize(static_cast<size_t>(length));
    size_t done = 0;
    while (done < text.size()) {
      const uint32_t got = file.Read(text.data() + done, static_cast<uint32_t>(std::min<size_t>(text.size() - done, 1 << 20)));
      // A file that ends early is still returned as read; its missing seal makes UnsealJournalText
      // refuse it.
      if (got == 0) break;
      done += got;
    }
    text.resize(done);
    file.Close();
  } catch (const CFileException&) {
    return false;  // the file closes with the object
  } catch (const std::bad_alloc&) {
    // Swapping with an empty string releases the buffer, which clear() need not do.
    std::string().swap(text);
    return false;
  }
  return true;
}

// Two blanks in a row give an empty word between them, while a blank at the end adds none. The
// words point into the line's own memory, so that must outlive them.
std::vector<std::string_view> JournalWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    const size_t blank = line.find(' ', at);
    const size_t end = blank == std::string_view::npos ? line.size() : blank;
    words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

bool NextJournalLine(std::string_view& body, std::string_view& line) {
  const size_t newline = body.find('\n');
  // A tail without a line end stays in body, and line keeps its old value.
  if (newline == std::string_view::npos) return false;
  line = body.substr(0, newline);
  body.remove_prefix(newline + 1);
  return true;
}

}  // namespace taruvo
