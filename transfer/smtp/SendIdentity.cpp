// The identity file: one "Key: value" line per field, CR LF after each.
#include "transfer/smtp/SendIdentity.h"

#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string_view>

#include "store/files/SafeFileWrite.h"
#include "transfer/smtp/SendReservation.h"

namespace taruvo {
namespace {

// The file holds at most these few short lines; anything longer is damage.
constexpr std::streamsize kMaxIdentityBytes = 4096;

struct IdentityField {
  std::string_view key;
  std::string SendIdentity::*text;  // null for the date
};

constexpr std::array<IdentityField, 5> kIdentityFields = {{
    {"Message-ID-Local", &SendIdentity::messageIdLocal},
    {"Message-ID-Domain", &SendIdentity::messageIdDomain},
    {"Partial-ID-Local", &SendIdentity::partialIdLocal},
    {"Partial-ID-Domain", &SendIdentity::partialIdDomain},
    {"Date", nullptr},
}};

bool HoldsLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// One line "Key: value"; false for a line of no known key.
bool TakeIdentityLine(std::string_view line, SendIdentity& identity) {
  for (const IdentityField& field : kIdentityFields) {
    if (line.size() < field.key.size() + 2 || line.substr(0, field.key.size()) != field.key ||
        line.substr(field.key.size(), 2) != ": ") {
      continue;
    }
    const std::string_view value = line.substr(field.key.size() + 2);
    if (field.text != nullptr) {
      identity.*field.text = std::string(value);
      return true;
    }
    int64_t date = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), date);
    if (error != std::errc() || end != value.data() + value.size() || date <= 0) return false;
    identity.date = date;
    return true;
  }
  return false;
}

}  // namespace

std::filesystem::path SendIdentityPath(const std::filesystem::path& draft) {
  std::filesystem::path path = draft;
  path.replace_extension(std::filesystem::path(std::u16string(kSendIdentityExtension)));
  return path;
}

std::optional<SendIdentity> LoadSendIdentity(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<size_t>(kMaxIdentityBytes) + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad() || in.gcount() > kMaxIdentityBytes) return std::nullopt;
  bytes.resize(static_cast<size_t>(in.gcount()));
  SendIdentity identity;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    if (!TakeIdentityLine(rest.substr(0, end), identity)) return std::nullopt;
    rest.remove_prefix(end + 2);
  }
  if (identity.messageIdLocal.empty() || identity.date == 0) return std::nullopt;
  return identity;
}

bool SaveSendIdentity(const std::filesystem::path& path, const SendIdentity& identity) {
  std::string bytes;
  for (const IdentityField& field : kIdentityFields) {
    const std::string value = field.text != nullptr ? identity.*field.text : std::to_string(identity.date);
    if (HoldsLineEnd(value)) return false;
    if (field.text != nullptr && value.empty()) continue;
    bytes.append(field.key).append(": ").append(value).append("\r\n");
  }
  return ReplaceFileSafely(path, bytes);
}

SendIdentity IdentityOf(const SendRecord& record) {
  return {record.messageIdLocal, record.messageIdDomain, record.partialIdLocal, record.partialIdDomain, record.date};
}

void TakeIdentity(SendRecord& record, const SendIdentity& identity) {
  record.messageIdLocal = identity.messageIdLocal;
  record.messageIdDomain = identity.messageIdDomain;
  record.partialIdLocal = identity.partialIdLocal;
  record.partialIdDomain = identity.partialIdDomain;
  record.date = identity.date;
}

}  // namespace taruvo
