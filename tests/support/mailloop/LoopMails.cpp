/*
 * Builds numbered Japanese test mails and tells what each of them must show once received.
 * LoopMails tops up the corpus mails with made ones until the wanted count is reached. All parts
 * of a made mail follow from its number alone: small functions derive sender, subject, text and
 * identifiers, and MadeMail puts them together. The two lookups read the number back from a UIDL
 * or a Message-ID and call the same functions, so the expected values match the mail. No state is
 * kept between calls.
 */
#include "tests/support/mailloop/LoopMails.h"

#include <iconv.h>
#include <openssl/evp.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "tests/support/DovecotFixture.h"

namespace taruvo::test {
namespace {

// Converted by glibc, so that the mails do not come from the codecs under
// test.
std::string LoopConvert(const char* to, const std::string& utf8) {
  iconv_t cd = iconv_open(to, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no iconv for ") + to);
  // Four bytes for each input byte, with 16 to spare for the escape sequences of ISO-2022-JP,
  // which a short text could not make room for otherwise.
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* outAt = out.data();
  size_t outLeft = out.size();
  const size_t converted = iconv(cd, &in, &inLeft, &outAt, &outLeft);
  (void)iconv(cd, nullptr, nullptr, &outAt, &outLeft);  // back to ASCII
  // Closed before the result is checked, so that the throw below does not leak the descriptor.
  iconv_close(cd);
  if (converted == static_cast<size_t>(-1)) throw std::runtime_error(std::string("cannot convert to ") + to);
  // outLeft counts the unused bytes after both iconv calls, so the closing escape sequence stays
  // in the result.
  out.resize(out.size() - outLeft);
  return out;
}

std::string LoopBase64(const std::string& bytes, size_t lineLength = 76) {
  // EVP_EncodeBlock also writes a final NUL that its return value leaves out, hence the extra
  // byte: 4 input bytes need 8 characters and a buffer of 9.
  std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  encoded.resize(static_cast<size_t>(n));
  std::string lines;
  // The last line ends in CRLF too, however short it is; empty input gives no line at all.
  for (size_t at = 0; at < encoded.size(); at += lineLength) lines += encoded.substr(at, lineLength) + "\r\n";
  return lines;
}

// SIZE_MAX keeps the base64 on one line, and the resize cuts the CRLF that LoopBase64 puts after
// it. The bytes must not be empty, as there would be no CRLF to cut.
std::string EncodedWord(const char* charset, const std::string& bytes) {
  std::string encoded = LoopBase64(bytes, SIZE_MAX);
  encoded.resize(encoded.size() - 2);
  return "=?" + std::string(charset) + "?B?" + encoded + "?=";
}

// The form of the search word a made mail carries; empty for none. Half
// width only for odd multiples of 21, whose number modulo 4 is never 0 (the
// ISO-2022-JP form).
std::string MadeSearchWord(size_t made) {
  // Every seventh mail has a word: 7 gets the katakana form, 14 the hiragana and 21 the half-width
  // one.
  if (made % 7 != 0) return {};
  if (made % 2 == 0) return kLoopSearchHiragana;
  return made % 3 == 0 ? kLoopSearchHalfWidth : kLoopSearchKatakana;
}

std::string MadeFirstLine(size_t made) { return "こんにちは。これは試験のメール " + std::to_string(made) + " 通目です。"; }
std::string MadeSubject(size_t made) { return "試験メール その" + std::to_string(made); }
std::string MadeMessageId(size_t made) { return "<loop" + std::to_string(made) + "@example.net>"; }
std::string MadeSender(size_t made) {
  return made % 5 == 0 ? std::string(kLoopRuleSender) : "sender" + std::to_string(made) + "@example.net";
}

std::string MadeUidl(size_t made) {
  // Four digits make the eight characters LoopMadeMailOf insists on: 7 gives "made0007". This
  // holds up to number 9999.
  char uidl[32];
  std::snprintf(uidl, sizeof uidl, "made%04zu", made);
  return uidl;
}

std::string MadeBodyText(size_t made) {
  std::string text = MadeFirstLine(made) + "\n漢字、ひらがな、カタカナ：電子メール。\n";
  if (const std::string word = MadeSearchWord(made); !word.empty()) text += "新しい" + word + "の設定について。\n";
  return text;
}

// Expects bare LF line ends. It can run on converted bytes, because neither Shift_JIS nor
// ISO-2022-JP uses 0x0A inside a character.
std::string Crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// One made mail; its kind cycles through the four forms.
std::string MadeMail(size_t made) {
  const std::string number = std::to_string(made);
  const std::string from = MadeSender(made);
  const std::string subject = MadeSubject(made);
  const std::string body = MadeBodyText(made);
  // The minute is the number modulo 60, padded to two digits: mail 61 is dated 09:01, the same as
  // mail 1.
  std::string head = "Message-ID: " + MadeMessageId(made) + "\r\nDate: Tue, 1 Dec 2026 09:" +
                     (made % 60 < 10 ? "0" : "") + std::to_string(made % 60) + ":00 +0900\r\nMIME-Version: 1.0\r\n";
  switch (made % 4) {
    case 0:
      return head + "From: " + EncodedWord("ISO-2022-JP", LoopConvert("ISO-2022-JP", "差出人 " + number)) + " <" +
             from + ">\r\nTo: joe@example.org\r\nSubject: " +
             EncodedWord("ISO-2022-JP", LoopConvert("ISO-2022-JP", subject)) +
             "\r\nContent-Type: text/plain; charset=ISO-2022-JP\r\nContent-Transfer-Encoding: 7bit\r\n\r\n" +
             Crlf(LoopConvert("ISO-2022-JP", body));
    case 1:
      return head + "From: " + from + "\r\nTo: joe@example.org\r\nSubject: " +
             EncodedWord("Shift_JIS", LoopConvert("SHIFT_JIS", subject)) +
             "\r\nContent-Type: text/plain; charset=Shift_JIS\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
             Crlf(LoopConvert("SHIFT_JIS", body));
    case 2:
      return head + "From: " + from + "\r\nTo: joe@example.org\r\nSubject: " + EncodedWord("UTF-8", subject) +
             "\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
             LoopBase64(Crlf(body));
    default: {
      // Only numbers with remainder 3 get here, the very ones for which LoopAttachment returns a
      // value.
      const std::string attachment = LoopAttachment(made).value_or("");
      return head + "From: " + from + "\r\nTo: joe@example.org\r\nSubject: " + EncodedWord("UTF-8", subject) +
             "\r\nContent-Type: multipart/mixed; boundary=\"loop-" + number + "\"\r\n\r\n--loop-" + number +
             "\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + Crlf(body) +
             "--loop-" + number +
             "\r\nContent-Type: application/octet-stream; name=\"data" + number +
             ".bin\"\r\nContent-Disposition: attachment; filename=\"data" + number +
             ".bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + LoopBase64(attachment) + "--loop-" + number +
             "--\r\n";
    }
  }
}

}  // namespace

std::optional<std::string> LoopAttachment(size_t made) {
  if (made % 4 != 3) return std::nullopt;
  std::string attachment;
  // The length differs from mail to mail (3003 bytes for mail 3). As 131 is odd, any 256 bytes in
  // a row hold every byte value, NUL, CR and LF included.
  for (size_t i = 0; i < 3000 + made; ++i) attachment += static_cast<char>((i * 131 + made * 7) & 0xFF);
  return attachment;
}

std::map<std::string, std::string> LoopMails(size_t count) {
  std::map<std::string, std::string> mails = CorpusMails(count);
  // The loop watches the size of the map, so made mails fill only what the corpus leaves open;
  // numbering starts at 1.
  for (size_t made = 1; mails.size() < count; ++made) {
    mails[MadeUidl(made)] = MadeMail(made);
  }
  return mails;
}

LoopMadeMail LoopMadeMailOf(const std::string& uidl) {
  size_t made = 0;
  // Number 0 is never made, so it can stand for "not a made mail" in the result.
  if (uidl.size() != 8 || !uidl.starts_with("made") || std::sscanf(uidl.c_str() + 4, "%zu", &made) != 1 || made == 0) {
    return {};
  }
  return LoopMadeMail{made, MadeMessageId(made), MadeSender(made), MadeSubject(made), MadeFirstLine(made),
                      MadeSearchWord(made)};
}

LoopMadeMail LoopMadeMailOfMessageId(const std::string& messageId) {
  size_t made = 0;
  char rest[32] = {};
  if (std::sscanf(messageId.c_str(), "<loop%zu%31s", &made, rest) != 2 || made == 0) return {};
  return MadeMessageId(made) == messageId ? LoopMadeMailOf(MadeUidl(made)) : LoopMadeMail{};
}

std::vector<std::string> LoopSenders(size_t count) {
  std::vector<std::string> senders{kLoopRuleSender};
  for (size_t made = 1; made <= count; ++made) {
    // Multiples of five share the rule sender, already first in the list, so no address appears
    // twice.
    if (made % 5 != 0) senders.push_back(MadeSender(made));
  }
  return senders;
}

}  // namespace taruvo::test
