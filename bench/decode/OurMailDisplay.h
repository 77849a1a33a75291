// Our side of the whole-process decode: one mail file's bytes (LF or CR LF
// line ends) to the display text a mail window shows (From and Subject,
// HTML as text with its marker lines, laid out with its character flags)
// in UTF-8, as the comparison program and the check of its output run it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "codec/decode/CSuperMailDecoder.h"
#include "codec/region/StoreFormView.h"
#include "platform/text/WideText.h"

namespace taruvo::bench {

class OurMailDisplay {
 public:
  // The display text of mail, valid until the next call; empty when the
  // mail is too long to decode.
  std::string_view Decode(std::string_view mail) {
    m_file.OpenMail(mail);
    return DecodeOpened();
  }

  // The same for the mail file at path, read as the nested-mail window
  // reads its file (StoreFormView::OpenMailFile); nothing when the file
  // cannot be read whole.
  std::optional<std::string_view> DecodeFile(const std::filesystem::path& path) {
    if (!m_file.OpenMailFile(path)) return std::nullopt;
    return DecodeOpened();
  }

 private:
  // Decodes the open mail as a mail window does. The mail is read in the
  // store's form (every line end CR LF), converted only where the decoder
  // reads it.
  std::string_view DecodeOpened() {
    const uint64_t stored = m_file.GetLength();
    m_text.clear();
    if (!m_decoder.Decode(DecodeRequest(m_file, 0, 0, stored))) return m_text;
    m_decoder.WriteDisplayText(m_file, 0, DecodeOutputFlags::kHtmlAsText | DecodeOutputFlags::kMarkers, kHeaderListed,
                               {"From", "Subject"}, nullptr, 0);
    // Taken as a mail window takes it: finished, with the character flags
    // its layout needs.
    m_text = Utf16ToUtf8(m_decoder.GetDisplayText().Text());
    return m_text;
  }

  StoreFormView m_file;
  CSuperMailDecoder m_decoder;
  std::string m_text;
};

}  // namespace taruvo::bench
