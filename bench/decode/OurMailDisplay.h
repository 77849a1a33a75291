// Our side of the whole-process decode: one mail file's bytes (LF or CR LF
// line ends) to the display text a mail window shows (From and Subject,
// HTML as text with its marker lines, laid out with its character flags)
// in UTF-8, as the comparison program and the check of its output run it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/decode/CSuperMailDecoder.h"
#include "codec/filter/CNewLineFilter.h"
#include "foundation/files/CXXMemFile.h"
#include "platform/text/WideText.h"

namespace taruvo::bench {

class OurMailDisplay {
 public:
  // The display text of mail, valid until the next call; empty when the
  // mail is too long to decode.
  std::string_view Decode(std::string_view mail) {
    // The store's form: every line end CR LF.
    if (m_store.size() < 2 * mail.size()) m_store.resize(2 * mail.size());
    bool afterCr = false;
    return DecodeStored(static_cast<size_t>(WriteCrLf(mail, m_store.data(), afterCr) - m_store.data()));
  }

  // The same for the mail file at path, read in pieces that the line-end
  // rule turns into the store's form as they come (each piece still in the
  // processor's cache, not the whole file read first and then copied);
  // nothing when the file cannot be read whole.
  std::optional<std::string_view> DecodeFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    size_t expected = ::fstat(fd, &status) == 0 ? static_cast<size_t>(status.st_size) : 0;
    size_t stored = 0;
    bool afterCr = false;
    ssize_t got = 0;
    for (size_t read = 0;; read += static_cast<size_t>(got)) {
      // A file that grew since fstat: room for what may come.
      expected = std::max(expected, read + kPiece);
      if (m_store.size() < 2 * expected) m_store.resize(2 * expected);
      got = ::read(fd, m_piece, kPiece);
      if (got <= 0) break;
      stored = static_cast<size_t>(WriteCrLf(std::string_view(m_piece, static_cast<size_t>(got)), m_store.data() + stored,
                                             afterCr) - m_store.data());
    }
    ::close(fd);
    if (got != 0) return std::nullopt;
    return DecodeStored(stored);
  }

 private:
  static constexpr size_t kPiece = 1 << 16;

  std::string_view DecodeStored(size_t stored) {
    CXXMemFile file;
    file.OpenView(std::string_view(m_store.data(), stored));
    m_text.clear();
    if (!m_decoder.Decode(DecodeRequest(file, 0, 0, stored))) return m_text;
    m_decoder.WriteDisplayText(file, 0, DecodeOutputFlags::kHtmlAsText | DecodeOutputFlags::kMarkers, kHeaderListed,
                               {"From", "Subject"}, nullptr, 0);
    // Taken as a mail window takes it: finished, with the character flags
    // its layout needs.
    m_text = Utf16ToUtf8(m_decoder.GetDisplayText().Text());
    return m_text;
  }

  std::vector<char> m_store;
  char m_piece[kPiece];
  CSuperMailDecoder m_decoder;
  std::string m_text;
};

}  // namespace taruvo::bench
