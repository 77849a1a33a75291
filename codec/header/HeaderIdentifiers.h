// Value parsers of the identifier fields (Message-ID, In-Reply-To,
// References) and of the date in a Received trace. Each takes raw header
// bytes; a NUL ends the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

// `field` is the whole unfolded Message-ID field, name included. On success
// `messageId` is one identifier in angle brackets: the first "<...>" of the
// value as written, or the value with a missing bracket repaired ("<a@b" and
// "a@b>" and "a@b" all give "<a@b>"). False (messageId unchanged) when the
// name differs or nothing usable remains.
[[nodiscard]] bool ParseMessageId(std::string_view field, std::string& messageId);

// Appends every "<...>" of the text to `ids`, brackets included, in order;
// what lies between the brackets is not examined.
void ExtractAngleIds(std::string_view text, std::vector<std::string>& ids);

// `field` is the whole unfolded Received field. True when it is one and its
// value has a ";" token outside comments and quoted strings; `date` is then
// everything behind that ";" unchanged (leading blank included).
[[nodiscard]] bool ExtractReceivedDate(std::string_view field, std::string& date);

}  // namespace taruvo
