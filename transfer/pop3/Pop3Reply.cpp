// POP3 reply parsing.
#include "transfer/pop3/Pop3Reply.h"

#include <algorithm>
#include <charconv>

#include "platform/text/Cp932.h"

namespace taruvo {
namespace {

void SkipBlanks(std::string_view& rest) {
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
}

// The next token after blanks; it ends at a space, a TAB or the end.
std::string_view NextToken(std::string_view& rest) {
  SkipBlanks(rest);
  size_t end = 0;
  while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
  std::string_view token = rest.substr(0, end);
  rest.remove_prefix(end);
  return token;
}

// from_chars takes a "-" but no "+": one "+" is dropped, unless a "-"
// follows it, which no signed conversion reads as a number.
std::string_view WithoutPlus(std::string_view token) {
  if (token.starts_with('+') && !token.substr(1).starts_with('-')) token.remove_prefix(1);
  return token;
}

// A signed 32-bit decimal with an optional sign that fills the whole token.
bool WholeNumber(std::string_view token, int32_t& value) {
  token = WithoutPlus(token);
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  return error == std::errc() && end == token.data() + token.size() && !token.empty();
}

// Leading decimal digits (trailing garbage ignored); 0 when there are none.
// Held within kMaxListedSize either way, so sums of sizes cannot overflow.
int64_t LeadingNumber(std::string_view token) {
  token = WithoutPlus(token);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error == std::errc::result_out_of_range) return token.starts_with('-') ? -kMaxListedSize : kMaxListedSize;
  if (error != std::errc()) return 0;
  return std::clamp(value, -kMaxListedSize, kMaxListedSize);
}

}  // namespace

bool IsPositiveReply(std::string_view reply) {
  if (reply.size() < 3) return false;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return reply[0] == '+' && upper(reply[1]) == 'O' && upper(reply[2]) == 'K';
}

bool IsStorableUidl(std::string_view uidl) {
  // INSERVER.DAT's lines drop every CR as part of a line end.
  return !uidl.empty() && uidl.size() <= kMaxUidlBytes && uidl.find('\r') == std::string_view::npos;
}

std::unique_ptr<CUIDLItem> ParseListLine(std::string_view line, bool sizeList) {
  std::string_view rest = line;
  const std::string_view first = NextToken(rest);
  const std::string_view second = NextToken(rest);
  int32_t number = 0;
  if (first.empty() || second.empty() || !WholeNumber(first, number)) return nullptr;
  auto item = std::make_unique<CUIDLItem>();
  item->Number = static_cast<uint32_t>(number);
  if (sizeList) {
    item->Size = LeadingNumber(second);
  } else {
    item->UIDL = second;
  }
  return item;
}

std::string MessageNumberText(uint32_t number) { return std::to_string(static_cast<int32_t>(number)); }

void BlankNulBytes(std::string& line) { std::replace(line.begin(), line.end(), '\0', ' '); }

std::u16string ReplyText(std::string_view reply) {
  std::string text(reply);
  BlankNulBytes(text);
  return Cp932ToUtf16(text);
}

}  // namespace taruvo
