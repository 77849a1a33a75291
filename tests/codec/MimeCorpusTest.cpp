// Every mail of the shared corpus decoded and compared with Python's email
// package: the leaf parts in order, the text of every inline text part and
// the SHA-256 of every attachment as SavePart writes it (a message/rfc822
// part's bytes compared without trailing line breaks).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "codec/decode/CAMBForSearch.h"
#include "codec/decode/CSuperMailDecoder.h"
#include "tests/codec/Sha256Hex.h"
#include "tests/codec/StoredMail.h"
#include "tests/support/ProgramOutput.h"

namespace taruvo {
namespace {

struct Leaf {
  bool text = false;
  std::string type;
  std::string value;  // UTF-8 text, or sha256 hex; "-" when the oracle gives none
};

struct MailLeaves {
  std::string file;
  std::vector<Leaf> leaves;
};

std::string FromHex(const std::string& hex) {
  if (hex == "=") return {};
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::vector<MailLeaves> ReadMimeOracle(const std::string& output) {
  std::vector<MailLeaves> mails;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    if (fields.size() == 2 && fields[0] == "file") {
      mails.push_back({fields[1], {}});
    } else if (fields.size() == 3 && !mails.empty()) {
      const bool text = fields[0] == "text";
      mails.back().leaves.push_back({text, fields[1], text && fields[2] != "-" ? FromHex(fields[2]) : fields[2]});
    }
  }
  return mails;
}

class CollectingBlock : public CAMB {
 public:
  void AppendString(std::u16string_view text) override { m_text += UpToNul(text); }
  void AppendChars(const char16_t* text, size_t count) override { m_text.append(text, count); }
  void AppendChar(char16_t unit) override { m_text.push_back(unit); }
  uint64_t GetLength() const override { return m_text.size(); }
  const std::u16string& Text() const { return m_text; }

 private:
  std::u16string m_text;
};

// Our leaves in the oracle's terms: inline text parts (an embedded block
// splits one, so its pieces are one text whose value is not compared) and
// attachments with the bytes SavePart writes.
std::vector<Leaf> OurLeaves(test::StoredMail& stored, const std::filesystem::path& saveFolder) {
  CSuperMailDecoder decoder;
  EXPECT_TRUE(stored.Decode(decoder));
  std::vector<Leaf> leaves;
  const auto& parts = decoder.Parts();
  uint32_t attachment = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const CSMDPartInfo& part = *parts[i];
    std::string type = part.header.contentType.empty() ? "text/plain"
                                                       : part.header.contentType + "/" + part.header.contentSubtype;
    std::transform(type.begin(), type.end(), type.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    if (part.kind == kPartInlineText) {
      CollectingBlock block;
      bool dropped = false;
      decoder.DecodePartToText(stored.File(), stored.Base(), block, i, dropped);
      const bool split = i + 1 < parts.size() && parts[i + 1]->kind >= kPartUuencode;
      leaves.push_back({true, type, split ? "-" : Utf16ToUtf8(block.Text())});
    } else if (part.kind == kPartLeaf) {
      const std::filesystem::path target = saveFolder / ("part" + std::to_string(attachment));
      // A part that decodes with errors is still compared as saved.
      (void)decoder.SavePart(stored.File(), stored.Base(), attachment, target);
      std::string bytes = std::filesystem::exists(target) ? test::ReadFileBytes(target) : std::string();
      // The oracle can only give a message/rfc822 body without its trailing
      // line breaks (Python writes the parsed message out again).
      if (type == "message/rfc822") bytes.erase(bytes.find_last_not_of("\r\n") + 1);
      leaves.push_back({false, type, test::Sha256Hex(bytes)});
    }
    if (part.kind == kPartLeaf || part.kind == kPartUuencode || part.kind == kPartBinHex) ++attachment;
  }
  return leaves;
}

// The display (no header, HTML as text) and the search text, as UTF-8.
std::pair<std::string, std::string> DisplayAndSearch(test::StoredMail& stored) {
  CSuperMailDecoder decoder;
  EXPECT_TRUE(stored.Decode(decoder));
  decoder.WriteDisplayText(stored.File(), stored.Base(), DecodeOutputFlags::kHtmlAsText, kHeaderNone, {}, nullptr, 0);
  CAMBForSearch search(true);
  decoder.OutputText(stored.File(), stored.Base(), search, DecodeOutputFlags::kHtmlAsText, nullptr, 0);
  return {Utf16ToUtf8(decoder.GetDisplayText().SourceText()), Utf16ToUtf8(search.GetText())};
}

std::string Describe(const std::vector<Leaf>& leaves) {
  std::string out;
  for (const Leaf& leaf : leaves) out += std::string(leaf.text ? "text " : "attach ") + leaf.type + "; ";
  return out;
}

// Where Python and the decoder part ways on purpose, with the reason.
struct KnownMimeDifference {
  const char* file;
  const char* why;
};
constexpr KnownMimeDifference kKnownMimeDifferences[] = {
    {"error_emails/bad_date_header2.eml", "a multipart without delimiters stays one container part"},
    {"error_emails/empty_in_reply_to.eml", "a multipart without delimiters stays one container part"},
    {"error_emails/missing_body.eml", "a multipart without delimiters stays one container part"},
    {"error_emails/multiple_content_types.eml", "the last Content-Type line counts, Python takes the first"},
    {"error_emails/must_supply_encoding.eml", "a multipart without delimiters stays one container part"},
    {"mime_emails/raw_email4.eml", "without a closing delimiter the last part keeps its final line break"},
    {"plain_emails/raw_email_incorrect_header.eml", "the header runs to the empty line even after a non-field line"},
    {"rfc2822/example13.eml", "field names followed by blanks before the colon are fields (RFC 2822 obsolete syntax)"},
};

bool IsKnown(const std::string& file) {
  return std::any_of(std::begin(kKnownMimeDifferences), std::end(kKnownMimeDifferences),
                     [&](const KnownMimeDifference& k) { return file == k.file; });
}

TEST(MimeCorpus, EveryMailAgreesWithPythonsEmailPackage) {
  // The store keeps mail with CR LF line ends; so do the copies read here.
  test::TempDir temp;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test::MailCorpusDir())) {
    if (entry.path().extension() != ".eml") continue;
    std::string bytes = test::ReadFileBytes(entry.path());
    std::string crlf;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) crlf.push_back('\r');
      crlf.push_back(bytes[i]);
    }
    const auto target = temp / "mail" / std::filesystem::relative(entry.path(), test::MailCorpusDir());
    std::filesystem::create_directories(target.parent_path());
    test::WriteFileBytes(target, crlf);
  }
  const std::optional<std::string> output = test::ProgramOutput(
      {"python3", (test::SourceDir() / "tests/codec/py/mime_oracle.py").string(), (temp / "mail").string()});
  ASSERT_TRUE(output.has_value()) << "the Python oracle did not run";
  const std::vector<MailLeaves> mails = ReadMimeOracle(*output);
  ASSERT_GT(mails.size(), 50u);

  size_t texts = 0;
  size_t attachments = 0;
  for (const MailLeaves& mail : mails) {
    SCOPED_TRACE(mail.file);
    test::StoredMail stored(test::ReadFileBytes(temp / "mail" / mail.file));
    std::filesystem::create_directories(temp / "saved" / mail.file);
    const std::vector<Leaf> ours = OurLeaves(stored, temp / "saved" / mail.file);
    if (IsKnown(mail.file)) {
      const bool differs = Describe(ours) != Describe(mail.leaves) ||
                           !std::equal(ours.begin(), ours.end(), mail.leaves.begin(), mail.leaves.end(),
                                       [](const Leaf& a, const Leaf& b) { return a.value == b.value; });
      EXPECT_TRUE(differs) << "documented difference no longer seen";
      continue;
    }
    EXPECT_EQ(Describe(ours), Describe(mail.leaves));
    if (ours.size() != mail.leaves.size()) continue;
    const auto [display, search] = DisplayAndSearch(stored);
    for (size_t i = 0; i < ours.size(); ++i) {
      SCOPED_TRACE("leaf " + std::to_string(i));
      if (mail.leaves[i].value == "-" || ours[i].value == "-") continue;
      EXPECT_EQ(ours[i].value, mail.leaves[i].value);
      ++(ours[i].text ? texts : attachments);
      if (!ours[i].text) continue;
      // The display and the search text show every text part whole.
      std::string body = mail.leaves[i].value;
      if (body.size() >= 2 && body.compare(body.size() - 2, 2, "\r\n") == 0) body.resize(body.size() - 2);
      EXPECT_NE(display.find(body), std::string::npos) << "display lacks text part " << i;
      EXPECT_NE(search.find(body), std::string::npos) << "search text lacks text part " << i;
    }
  }
  EXPECT_GT(texts, 40u);
  EXPECT_GT(attachments, 20u);
}

}  // namespace
}  // namespace taruvo
