// The header block of outgoing mail: fields from Message-ID to MIME-Version
// in a fixed order, encoded words, folded address lists and subject.
#include <algorithm>

#include "codec/charset/CharsetNames.h"
#include "codec/encoding/Base64.h"
#include "codec/filter/CCharSetStringToWideCharFilter.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/outgoing/CMailBuilder.h"
#include "codec/outgoing/COutgoingTextConverter.h"
#include "foundation/dates/MailDate.h"
#include "platform/text/Cp932.h"

namespace taruvo {
namespace {

constexpr size_t kSubjectPiece = 30;
constexpr size_t kReferencesKept = 10;
// A name is cut where its first piece of this many converted bytes ends.
constexpr size_t kNamePiece = 256;
// RFC 2047 section 2: no encoded word is longer than this.
constexpr size_t kEncodedWordLimit = 75;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string EncodedWord(CharsetFlags charset, std::string_view bytes) {
  return "=?" + std::string(CharsetNameForFlags(charset)) + "?B?" + Base64EncodeToString(bytes) + "?=";
}

// Bytes of text whose Base64 encoded word in charset stays within 75
// characters ("=?", the name, "?B?", the Base64 text, "?=").
size_t WordPieceBytes(CharsetFlags charset) {
  const size_t overhead = 7 + CharsetNameForFlags(charset).size();
  return (kEncodedWordLimit - overhead) / 4 * 3;
}

// An ASCII subject folded only before existing white space, which then
// opens the continuation line, so unfolding gives the text back exactly.
// Lines hold up to `piece` bytes of the subject unless one word is longer.
std::vector<std::string> FoldAtBlanks(std::string_view text, size_t piece) {
  std::vector<std::string> segments;
  size_t start = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    if (!IsBlank(text[i]) || IsBlank(text[i - 1])) continue;
    // Never fold before blanks that end the text: a line of blanks alone is no line.
    const size_t next = text.find_first_not_of(" \t", i);
    if (next == std::string_view::npos) break;
    segments.emplace_back(text.substr(start, i - start));
    start = i;
  }
  segments.emplace_back(text.substr(start));
  std::vector<std::string> lines;
  for (std::string& segment : segments) {
    if (!lines.empty() && lines.back().size() + segment.size() <= piece) {
      lines.back() += segment;
    } else {
      lines.push_back(std::move(segment));
    }
  }
  return lines;
}

}  // namespace

void CMailBuilder::EncodeHeaderText(std::vector<std::string>& words, std::u16string_view text, CharsetFlags allowed,
                                    size_t limit) const {
  const COutgoingTextConverter converter(m_noBeginChars, m_noEndChars);
  std::vector<std::string> pieces;
  const CharsetFlags charset = converter.ConvertText(text, limit, pieces, allowed);
  for (std::string& piece : pieces) {
    words.push_back(charset == kCharsetUsAscii ? std::move(piece) : EncodedWord(charset, piece));
  }
}

std::string CMailBuilder::NameWord(std::u16string_view name, CharsetFlags allowed, bool& encoded) const {
  const COutgoingTextConverter converter(m_noBeginChars, m_noEndChars);
  std::vector<std::string> pieces;
  const CharsetFlags charset = converter.ConvertText(name, kNamePiece, pieces, allowed);
  encoded = charset != kCharsetUsAscii;
  if (!encoded) return pieces.front();
  // The kept piece goes out as encoded words of at most 75 characters, each
  // cut at a character boundary (an ISO-2022-JP piece returns to ASCII at its
  // end), joined by blanks, which decoders drop between encoded words: one
  // word of the whole piece would be too long for readers to decode.
  const std::u16string kept = ConvertToUnicode(
      pieces.front(), CharsetNameToCodePage(CharsetNameForFlags(charset)), false, false);
  pieces.clear();
  (void)converter.ConvertText(kept, WordPieceBytes(charset), pieces, charset);
  std::string words;
  for (const std::string& piece : pieces) {
    if (!words.empty()) words += ' ';
    words += EncodedWord(charset, piece);
  }
  return words;
}

std::string CMailBuilder::FormatAddress(const ADDRESS_NAME& address, CharsetFlags allowed, bool withName) const {
  std::string result;
  if (withName && !address.displayName.empty()) {
    // Only a plain ASCII name is quoted, when it holds specials; an encoded
    // word stands bare, since decoders leave words inside quotes alone.
    bool encoded = false;
    result = NameWord(address.displayName, allowed, encoded);
    if (!encoded) result = QuoteIfSpecial(result);
  }
  if (!address.address.empty()) {
    const std::string bytes = Utf16ToCp932(address.address);
    result = result.empty() ? bytes : result + " <" + bytes + ">";
  }
  return result;
}

void CMailBuilder::AddAddressField(std::vector<std::string>& lines, std::string_view label,
                                   const ADDRESS_NAME& address, CharsetFlags allowed, bool withName) const {
  lines.push_back(std::string(label) + FormatAddress(address, allowed, withName));
}

void CMailBuilder::AddAddressListField(std::vector<std::string>& lines, std::string_view label,
                                       const std::vector<ADDRESS_NAME>& list, CharsetFlags allowed,
                                       bool withName) const {
  std::string line;
  bool first = true;
  for (const ADDRESS_NAME& entry : list) {
    const std::string text = FormatAddress(entry, allowed, withName);
    if (first) {
      line = std::string(label) + text;
      first = false;
    } else if (text.size() + 3 + line.size() < 77) {
      line += ", " + text;
    } else {
      lines.push_back(line + ",");
      line = "\t" + text;
    }
  }
  if (!line.empty()) lines.push_back(line);
}

void CMailBuilder::AddSubjectField(std::vector<std::string>& lines, std::u16string_view subject,
                                   CharsetFlags allowed) const {
  const COutgoingTextConverter converter(m_noBeginChars, m_noEndChars);
  std::vector<std::string> pieces;
  const CharsetFlags charset = converter.ConvertText(subject, 0, pieces, allowed);
  std::vector<std::string> words;
  if (charset == kCharsetUsAscii) {
    std::vector<std::string> folded = FoldAtBlanks(pieces.front(), kSubjectPiece);
    const bool fits = std::all_of(folded.begin(), folded.end(), [](const std::string& l) {
      return l.size() + 9 <= kMailLineLimit;
    });
    if (fits) {
      lines.push_back("Subject: " + folded.front());
      for (size_t i = 1; i < folded.size(); ++i) lines.push_back(folded[i]);
      return;
    }
    // A word too long for any line: as us-ascii encoded words, which
    // decoders join without a gap.
    pieces.clear();
    converter.ConvertAscii(subject, kSubjectPiece, pieces);
    for (const std::string& piece : pieces) words.push_back(EncodedWord(kCharsetUsAscii, piece));
  } else {
    EncodeHeaderText(words, subject, allowed, kSubjectPiece);
  }
  for (size_t i = 0; i < words.size(); ++i) {
    std::string word = words[i];
    if (i + 1 < words.size() && !word.empty() && word.back() == ' ') word.pop_back();
    lines.push_back((i == 0 ? "Subject: " : "\t") + word);
  }
}

void CMailBuilder::WriteHeaderBlock(std::vector<std::string>& lines, const CMailHeaderInfo& header,
                                    std::u16string_view sender, std::string_view inReplyTo,
                                    const std::vector<std::string>& references, std::string_view messageId,
                                    CharsetFlags allowed, bool logCopy) const {
  lines.push_back("Message-ID: " + std::string(messageId));
  if (header.from.empty()) {
    AddAddressField(lines, "From: ", ADDRESS_NAME{{}, std::u16string(sender), {}}, allowed, true);
  } else {
    AddAddressField(lines, "From: ", header.from.front(), allowed, true);
  }
  if (!header.sender.empty()) AddAddressField(lines, "Sender: ", header.sender.front(), allowed, true);
  if (!header.replyTo.empty()) AddAddressField(lines, "Reply-To: ", header.replyTo.front(), allowed, true);
  const bool withName = logCopy || m_settings.showToName;
  if (!header.to.empty()) AddAddressListField(lines, "To: ", header.to, allowed, withName);
  if (!header.cc.empty()) AddAddressListField(lines, "Cc: ", header.cc, allowed, withName);
  if (!logCopy) {
    if (header.to.empty() && header.cc.empty()) lines.push_back("To: Undisclosed-Recipients: ;");
  } else if (!header.bcc.empty()) {
    AddAddressListField(lines, "Bcc: ", header.bcc, allowed, true);
  }
  if (!header.subject.empty()) AddSubjectField(lines, header.subject, allowed);
  lines.push_back("Date: " + FormatMailDate(m_dateTime));
  if (!inReplyTo.empty()) lines.push_back("In-Reply-To: " + std::string(inReplyTo));
  if (!references.empty()) {
    std::string line;
    const size_t first = references.size() > kReferencesKept ? references.size() - kReferencesKept : 0;
    for (size_t i = first; i < references.size(); ++i) {
      const std::string& reference = references[i];
      if (i == first) {
        line = "References: " + reference;
      } else if (reference.size() + 2 + line.size() < 76) {
        line += " " + reference;
      } else {
        lines.push_back(line);
        line = "\t" + reference;
      }
    }
    if (!line.empty()) lines.push_back(line);
  }
  lines.push_back("MIME-Version: 1.0");
}

}  // namespace taruvo
