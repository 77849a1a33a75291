// Making the identifiers of outgoing mail.
#include "codec/outgoing/MessageId.h"

#include <atomic>
#include <ctime>

#include "foundation/digests/Crc32.h"
#include "foundation/text/NumberText.h"
#include "foundation/text/TextTrim.h"
#include "platform/text/Cp932.h"
#include "platform/process/SystemQueries.h"

namespace taruvo {
namespace {

// Shared by every thread that makes identifiers: the user-interface thread's
// trial builds and the access thread's sends.
std::atomic<uint32_t> g_messageIdCounter{0};

// Each bracket is dropped on its own, so "<a@b" loses its one too. The second trim takes the
// blanks that stood inside: " < a@b > " gives "a@b".
std::string CleanUserIdentifier(std::string_view text) {
  std::string id = TrimAnsiText(text);
  if (!id.empty() && id.front() == '<') id.erase(0, 1);
  if (!id.empty() && id.back() == '>') id.pop_back();
  return TrimAnsiText(id);
}

// Splits at the first at sign. With one side empty no dot is added, so "u@" gives "u".
std::string DomainFromSender(std::u16string_view sender) {
  const std::string bytes = Utf16ToCp932(sender);
  const size_t at = bytes.find('@');
  if (at == std::string::npos) return bytes;
  const std::string left = bytes.substr(0, at);
  const std::string right = bytes.substr(at + 1);
  if (!left.empty() && !right.empty()) return left + "." + right;
  return left + right;
}

std::string GeneratedLocalPart(std::u16string_view hostName, std::u16string_view dataFolder) {
  // fetch_add returns the old value, so the first number is 1. Relaxed order is enough: threads
  // need distinct numbers, and no other data depends on the counter.
  const uint32_t k = g_messageIdCounter.fetch_add(1, std::memory_order_relaxed) + 1;
  const uint32_t r = static_cast<uint32_t>(ThreadRand());
  const uint32_t t = GetTickCount32() >> 4;
  const uint64_t s = static_cast<uint64_t>(std::time(nullptr));

  std::string seed = Utf16ToCp932(hostName);
  seed += ' ';
  // Without a computer name its blank is left out as well, and the checksum covers the other two
  // names.
  if (auto computer = GetComputerName()) {
    seed += *computer;
    seed += ' ';
  }
  seed += Utf16ToCp932(dataFolder);
  const uint32_t c = Crc32(seed.data(), seed.size());

  std::string local;
  // The layout is 8, 12 and 8 characters with two dots between, 30 in all. The first group stays
  // the same while the names in the seed do.
  local += FormatLetters4(static_cast<uint16_t>(c >> 16));
  local += FormatHex4(static_cast<uint16_t>(c));
  local += '.';
  local += FormatLetters4(static_cast<uint16_t>(s >> 16));
  local += FormatHex4(static_cast<uint16_t>(s));
  local += FormatHex4(static_cast<uint16_t>(t));
  local += '.';
  // The counter separates identifiers made within one step of t: with t at 0x1234, counts 1 and 2
  // give 0x1235 and 0x1236, written "HJKM" and "HJKN".
  local += FormatLetters4(static_cast<uint16_t>(t ^ k));
  local += FormatHex4(static_cast<uint16_t>(r));
  return local;
}

}  // namespace

void MakeMessageIdParts(MessageIdParts& parts, std::u16string_view sender, std::u16string_view hostName,
                        std::string_view userMessageId, std::u16string_view dataFolder) {
  // Both strings are emptied before userMessageId is read, so it must not view either of them.
  parts = {};
  const std::string user = CleanUserIdentifier(userMessageId);
  // Set first because it also serves a user identifier without an at sign: "abc" from "u@d"
  // becomes abc and "u.d".
  parts.domain = DomainFromSender(sender);
  if (!user.empty()) {
    const size_t at = user.find('@');
    if (at == std::string::npos) {
      parts.localPart = user;
    } else {
      parts.localPart = user.substr(0, at);
      parts.domain = user.substr(at + 1);
    }
    return;
  }
  parts.localPart = GeneratedLocalPart(hostName, dataFolder);
}

std::string FormatMessageId(const MessageIdParts& parts, uint32_t pieceNumber) {
  std::string id = "<";
  id += parts.localPart;
  if (pieceNumber != 0) {
    id += '-';
    id += DecimalString(pieceNumber);
  }
  id += '@';
  id += parts.domain;
  id += '>';
  return id;
}

std::string FormatHex4(uint16_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(4, '0');
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = kDigits[(value >> (12 - 4 * i)) & 0xF];
  return out;
}

std::string FormatLetters4(uint16_t value) {
  static constexpr char kLetters[] = "GHJKLMNPQRSTVWXZ";
  std::string out(4, 'G');
  // The shift runs 12, 8, 4, 0, so 0x1a2f gives "HSJZ".
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = kLetters[(value >> (12 - 4 * i)) & 0xF];
  return out;
}

}  // namespace taruvo
