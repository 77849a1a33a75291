// The generated corpus of the whole-process decode comparison: Japanese mail
// as people keep it, one LF file per mail, most of its bytes in base64
// attachments of 1-5 MB. Ordinary mails (ISO-2022-JP, Shift_JIS, UTF-8 in
// base64 or quoted-printable, HTML alternatives, small attachments) fill
// the rest; every kAttachmentEvery-th mail carries a large attachment. The
// same number always makes the same mail, so two runs (and two builds)
// decode the same bytes. 20,000 mails come to about 1.27 GB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "bench/BenchSupport.h"

namespace taruvo::bench {

inline constexpr size_t kAttachmentEvery = 80;

// Base64 in lines of 76 characters, each ended by lineEnd.
inline std::string Base64Lines(std::string_view bytes, std::string_view lineEnd = "\n") {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve(bytes.size() / 57 * 78 + 80);
  size_t line = 0;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 2]);
    out.push_back(kAlphabet[group >> 18 & 63]);
    out.push_back(kAlphabet[group >> 12 & 63]);
    out.push_back(i + 1 < bytes.size() ? kAlphabet[group >> 6 & 63] : '=');
    out.push_back(i + 2 < bytes.size() ? kAlphabet[group & 63] : '=');
    if ((line += 4) == 76) {
      out += lineEnd;
      line = 0;
    }
  }
  if (line != 0) out += lineEnd;
  return out;
}

// Quoted-printable of UTF-8 text with LF line ends: lines of at most 76
// characters, soft breaks between them.
inline std::string QuotedPrintableLines(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  size_t column = 0;
  for (const char c : text) {
    if (c == '\n') {
      out.push_back('\n');
      column = 0;
      continue;
    }
    const auto byte = static_cast<uint8_t>(c);
    const bool plain = byte >= 33 && byte <= 126 && byte != '=';
    const size_t width = plain ? 1 : 3;
    if (column + width > 75) {
      out += "=\n";
      column = 0;
    }
    if (plain) {
      out.push_back(c);
    } else {
      out.push_back('=');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
    column += width;
  }
  return out;
}

// Bytes that do not compress, from a fixed seed: what a photograph or an
// archive looks like to a decoder.
inline std::string NoiseBytes(size_t size, uint64_t seed) {
  std::string bytes(size, '\0');
  uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
  for (size_t i = 0; i < size; i += 8) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    for (size_t k = 0; k < 8 && i + k < size; ++k) bytes[i + k] = static_cast<char>(state >> (8 * k));
  }
  return bytes;
}

// The UTF-8 body of mail n, LF line ends.
inline std::string JapaneseBody(size_t n) {
  static constexpr std::string_view kLines[] = {
      "\xe3\x81\x8a\xe4\xb8\x96\xe8\xa9\xb1\xe3\x81\xab\xe3\x81\xaa\xe3\x81\xa3\xe3\x81\xa6\xe3\x81\x8a\xe3\x82\x8a"
      "\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82\xe6\x9d\xb1\xe4\xba\xac\xe3\x81\xae\xe5\xb1\xb1\xe7\x94\xb0\xe3\x81\xa7"
      "\xe3\x81\x99\xe3\x80\x82",
      "\xe5\x85\x88\xe6\x97\xa5\xe3\x81\xae\xe4\xbc\x9a\xe8\xad\xb0\xe3\x81\xae\xe8\xb3\x87\xe6\x96\x99\xe3\x82\x92"
      "\xe6\xb7\xbb\xe4\xbb\x98\xe3\x81\x84\xe3\x81\x9f\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82 (meeting notes)",
      "\xe3\x81\x94\xe7\xa2\xba\xe8\xaa\x8d\xe3\x81\xae\xe3\x81\xbb\xe3\x81\xa9\xe3\x80\x81\xe3\x82\x88\xe3\x82\x8d"
      "\xe3\x81\x97\xe3\x81\x8f\xe3\x81\x8a\xe9\xa1\x98\xe3\x81\x84\xe3\x81\x84\xe3\x81\x9f\xe3\x81\x97\xe3\x81\xbe"
      "\xe3\x81\x99\xe3\x80\x82",
      "> \xe5\xbc\x95\xe7\x94\xa8\xe3\x81\x95\xe3\x82\x8c\xe3\x81\x9f\xe8\xa1\x8c\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82"
      " https://example.jp/path?id=12345",
      "\xef\xbd\xb6\xef\xbe\x80\xef\xbd\xb6\xef\xbe\x85 \xe5\x8d\x8a\xe8\xa7\x92\xe3\x82\xab\xe3\x83\x8a\xe3\x82\x82"
      "\xe6\xb7\xb7\xe3\x81\x98\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82 Order No. 2026-12-17",
      "",
  };
  std::string body;
  const size_t lines = 20 + n % 60;
  for (size_t i = 0; i < lines; ++i) {
    body += kLines[(n + i * 7) % std::size(kLines)];
    body += '\n';
  }
  return body;
}

// Mail n of the corpus, LF line ends.
inline std::string JapaneseMail(size_t n) {
  const std::string number = std::to_string(n);
  std::string mail = "Return-Path: <sender" + number + "@example.co.jp>\nReceived: from mx.example.co.jp by mail.example.jp; "
                     "Thu, 17 Dec 2026 09:00:00 +0900\nFrom: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <sender" + number +
                     "@example.co.jp>\nTo: you@example.jp\nSubject: =?UTF-8?B?5pel5pys6Kqe44Gu5Lu25ZCN?= " + number +
                     "\nDate: Thu, 17 Dec 2026 09:00:00 +0900\nMessage-ID: <" + number +
                     "@corpus.example.jp>\nMIME-Version: 1.0\n";
  const std::string body = JapaneseBody(n);
  if (n % kAttachmentEvery == kAttachmentEvery - 1) {
    const size_t size = (1u << 20) + (n * 2654435761u) % (4u << 20);  // 1-5 MB
    return mail + "Content-Type: multipart/mixed; boundary=\"=_mix" + number +
           "\"\n\n--=_mix" + number + "\nContent-Type: text/plain; charset=ISO-2022-JP\nContent-Transfer-Encoding: 7bit\n\n" +
           Iconv("ISO-2022-JP", "UTF-8", body) + "\n--=_mix" + number +
           "\nContent-Type: application/octet-stream; name=\"photo" + number +
           ".jpg\"\nContent-Disposition: attachment; filename=\"photo" + number +
           ".jpg\"\nContent-Transfer-Encoding: base64\n\n" + Base64Lines(NoiseBytes(size, n)) + "\n--=_mix" + number +
           "--\n";
  }
  switch (n % 6) {
    case 0:
      return mail + "Content-Type: text/plain; charset=ISO-2022-JP\nContent-Transfer-Encoding: 7bit\n\n" +
             Iconv("ISO-2022-JP", "UTF-8", body);
    case 1:
      return mail + "Content-Type: text/plain; charset=Shift_JIS\nContent-Transfer-Encoding: 8bit\n\n" +
             Iconv("SHIFT_JIS", "UTF-8", body);
    case 2:
      return mail + "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: base64\n\n" + Base64Lines(body);
    case 3:
      return mail + "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: quoted-printable\n\n" +
             QuotedPrintableLines(body);
    case 4:
      return mail + "Content-Type: multipart/alternative; boundary=\"alt" + number + "\"\n\n--alt" + number +
             "\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: quoted-printable\n\n" +
             QuotedPrintableLines(body) + "--alt" + number +
             "\nContent-Type: text/html; charset=UTF-8\nContent-Transfer-Encoding: quoted-printable\n\n" +
             QuotedPrintableLines("<html><body><p>" + body + "</p><p>&amp; &#x3042;</p></body></html>\n") + "--alt" +
             number + "--\n";
    default:
      return mail + "Content-Type: multipart/mixed; boundary=\"mix" + number + "\"\n\n--mix" + number +
             "\nContent-Type: text/plain; charset=ISO-2022-JP\n\n" + Iconv("ISO-2022-JP", "UTF-8", body) + "--mix" +
             number + "\nContent-Type: application/pdf; name=\"doc.pdf\"\nContent-Transfer-Encoding: base64\n\n" +
             Base64Lines(NoiseBytes(20000 + n % 9000, n)) + "--mix" + number + "--\n";
  }
}

// Writes mails [0, count) as folder/<n+1>.eml (files already there of the
// right size are kept); the bytes written or found.
inline uint64_t WriteJapaneseCorpus(const std::filesystem::path& folder, size_t count) {
  std::filesystem::create_directories(folder);
  uint64_t bytes = 0;
  for (size_t n = 0; n < count; ++n) {
    const std::string mail = JapaneseMail(n);
    const std::filesystem::path path = folder / (std::to_string(n + 1) + ".eml");
    std::error_code error;
    if (std::filesystem::file_size(path, error) != mail.size() || error) {
      std::ofstream(path, std::ios::binary) << mail;
    }
    bytes += mail.size();
  }
  return bytes;
}

}  // namespace taruvo::bench
