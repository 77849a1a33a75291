// A mail stored the way the text log keeps it (other text before the
// article, the internal lines, then the mail), opened for a decoder, and
// plain-text renderings of what a decoder made of it, for the tests.
#pragma once

#include <string>
#include <string_view>

#include "codec/decode/CSuperMailDecoder.h"
#include "foundation/files/CFileMode.h"
#include "platform/text/WideText.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {

// The sample mails under tests/codec/data/mime/ (each name's .eml, with its .golden).
inline constexpr const char* kSampleMails[] = {
    "mixed",          "alternative",     "nested-rfc822", "nested-multipart", "partial",   "uuencode-in-text",
    "binhex-in-text", "missing-closing", "html-only",     "iso-2022-jp",      "shift_jis", "euc-jp",
};

// The bytes of one sample mail, by its name in the list above.
inline std::string SampleMail(const char* name) {
  return ReadFileBytes(SourceDir() / "tests" / "codec" / "data" / "mime" / (std::string(name) + ".eml"));
}

class StoredMail {
 public:
  static constexpr std::string_view kBefore = "text of the articles stored before this one\r\n";
  static constexpr std::string_view kInternal = "My-Account: me@example.com\r\nTaruvo-Time: 1591000000\r\n\r\n";

  explicit StoredMail(std::string_view mail) : m_length(mail.size()) {
    WriteFileBytes(m_temp / "L0000001.DAT", std::string(kBefore) + std::string(kInternal) + std::string(mail) +
                                                "next article\r\n");
    m_open = m_file.Open(m_temp / "L0000001.DAT", CFileMode::modeRead);
  }

  bool IsOpen() const { return m_open; }
  CXXFile& File() { return m_file; }
  uint64_t Base() const { return kBefore.size(); }
  uint64_t MailStart() const { return kInternal.size(); }
  uint64_t Length() const { return m_length; }
  const std::filesystem::path& Folder() const { return m_temp.Path(); }

  bool Decode(CSuperMailDecoder& decoder, bool headerOnly = false, CXXFile* cache = nullptr,
              uint64_t cacheOffset = 0) {
    return decoder.Decode(m_file, Base(), MailStart(), m_length, headerOnly, false, cache, cacheOffset, cache != nullptr,
                          0);
  }

 private:
  TempDir m_temp;
  CXXFile m_file{65536};
  uint64_t m_length;
  bool m_open = false;
};

// One line per part: kind, level, region and body start relative to the
// mail, the keep flag, code page, type/subtype, encoding and file name.
inline std::string DescribeParts(const CSuperMailDecoder& decoder, uint64_t mailStart) {
  std::string out;
  for (const auto& part : decoder.Parts()) {
    const CMailHeaderInfo& h = part->header;
    out += std::to_string(part->kind) + " L" + std::to_string(part->level) + " [" +
           std::to_string(part->start - mailStart) + "," + std::to_string(part->End() - mailStart) + ") body " +
           std::to_string(part->bodyStart - mailStart) + (part->keepsFinalLineBreak ? " keep" : "") + " cp " +
           std::to_string(part->codePage) + " " + h.contentType + "/" + h.contentSubtype +
           (h.transferEncoding.empty() ? "" : " " + h.transferEncoding) +
           (h.fileName.empty() ? "" : " \"" + Utf16ToUtf8(h.fileName) + "\"") + "\n";
  }
  return out;
}

inline std::string DescribeAttachments(const CSuperMailDecoder& decoder) {
  std::string out;
  for (uint32_t i = 0; i < decoder.GetAttachmentCount(); ++i) {
    AFI info;
    decoder.GetAttachmentInfo(i, info);
    out += "\"" + Utf16ToUtf8(info.name) + "\" " + Utf16ToUtf8(info.extension) + " " + info.type + "/" +
           info.subtype + " charset=" + info.charset + " text=" + info.textCharset +
           (info.mailFlag ? " mail" : "") + "\n";
  }
  return out;
}

// UTF-16 text as readable UTF-8: CR LF as a line end, a lone CR or LF
// marked, and the end of the text marked so a final line break shows.
inline std::string Readable(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      out += "\n";
      ++i;
    } else if (text[i] == u'\r') {
      out += "<CR>";
    } else if (text[i] == u'\n') {
      out += "<LF>";
    } else {
      out += Utf16ToUtf8(text.substr(i, 1 + (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size())));
      if (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) ++i;
    }
  }
  return out + "<END>\n";
}

}  // namespace taruvo::test
