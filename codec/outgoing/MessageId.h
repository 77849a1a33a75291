// Message-IDs of outgoing mail and of its message/partial pieces: the parts
// before and after the at sign are fixed once per mail, then formatted with
// or without a piece number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace taruvo {

struct MessageIdParts {
  std::string localPart;
  std::string domain;
};

// Fills both parts. The domain comes from the sender address ("u@d" gives
// "u.d", "@d" gives "d", an address without an at sign stands whole). A
// non-empty user identifier (blanks and one pair of angle brackets removed)
// gives the parts itself; otherwise a 30-character local part is generated
// from a checksum of the host name, the computer name and the data folder,
// the time, the tick count, a process-wide counter and the thread's random
// generator. Safe to call from several threads at once.
void MakeMessageIdParts(MessageIdParts& parts, std::u16string_view sender, std::u16string_view hostName,
                        std::string_view userMessageId, std::u16string_view dataFolder);

// "<" local part, "-" and the piece number when it is not 0, "@" domain ">".
std::string FormatMessageId(const MessageIdParts& parts, uint32_t pieceNumber);

// Four lower-case hexadecimal digits.
std::string FormatHex4(uint16_t value);
// Four letters of GHJKLMNPQRSTVWXZ (none a hexadecimal digit), highest nibble first.
std::string FormatLetters4(uint16_t value);

}  // namespace taruvo
