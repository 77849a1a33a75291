// The identity file: one "Key: value" line per field, CR LF after each.
#include "transfer/smtp/SendIdentity.h"

#include <array>
#include <charconv>
#include <iterator>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "foundation/digests/DigestHex.h"
#include "foundation/digests/Sha1.h"
#include "platform/files/WholeFiles.h"
#include "store/files/SafeFileWrite.h"
#include "transfer/smtp/SendReservation.h"

namespace taruvo {
namespace {

// The file holds at most these few short lines; anything longer is damage.
constexpr uint64_t kMaxIdentityBytes = 4096;
// An id part longer than this could not stand with the other in one
// Message-ID header line of 998 bytes.
constexpr size_t kMaxIdPartBytes = 250;
// 9999-12-31 23:59:59 UTC: a Date header holds a four-digit year.
constexpr int64_t kLastDate = 253402300799;
constexpr size_t kDigestDigits = 40;

struct IdentityField {
  std::string_view key;
  std::string SendIdentity::*text;  // null for the date
};

constexpr std::array<IdentityField, 6> kIdentityFields = {{
    {"Message-ID-Local", &SendIdentity::messageIdLocal},
    {"Message-ID-Domain", &SendIdentity::messageIdDomain},
    {"Partial-ID-Local", &SendIdentity::partialIdLocal},
    {"Partial-ID-Domain", &SendIdentity::partialIdDomain},
    {"Date", nullptr},
    {"Draft-Digest", &SendIdentity::draftDigest},
}};

// A part of "<local@domain>" as a header carries it: visible ASCII without
// the brackets that close the id (and without "@" in the local part).
bool IsIdPart(std::string_view part, bool local) {
  if (part.size() > kMaxIdPartBytes) return false;
  for (const char c : part) {
    if (c < '!' || c > '~' || c == '<' || c == '>' || (local && c == '@')) return false;
  }
  return true;
}

bool IsDigest(std::string_view digest) {
  return digest.size() == kDigestDigits &&
         digest.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Whether what a file gave can go out as it is: a bad identity would make
// every attempt fail, and the draft never had it.
bool IsSoundIdentity(const SendIdentity& identity) {
  return !identity.messageIdLocal.empty() && IsIdPart(identity.messageIdLocal, true) &&
         IsIdPart(identity.messageIdDomain, false) && IsIdPart(identity.partialIdLocal, true) &&
         IsIdPart(identity.partialIdDomain, false) && identity.date > 0 && identity.date <= kLastDate &&
         IsDigest(identity.draftDigest);
}

// In pieces: a draft may be larger than one count of the digest holds.
void AddToDraftDigest(Sha1Context& context, std::string_view bytes) {
  for (size_t at = 0; at < bytes.size(); at += 1u << 20) {
    const std::string_view piece = bytes.substr(at, 1u << 20);
    Sha1Update(context, piece.data(), static_cast<uint32_t>(piece.size()));
  }
}

// The digest's state once the draft's bytes are in.
Sha1Context DigestOfDraft(std::string_view draft) {
  Sha1Context context;
  Sha1Init(context);
  AddToDraftDigest(context, draft);
  return context;
}

std::string FinishDigest(Sha1Context& context) {
  uint8_t digest[20];
  Sha1Final(context, digest);
  return DigestHex(digest, sizeof digest);
}

// A NUL ends each name and each value, as none holds one.
void AddAttachment(Sha1Context& context, const std::filesystem::path& path, std::string_view value) {
  AddToDraftDigest(context, path.native());
  AddToDraftDigest(context, std::string_view("\0", 1));
  AddToDraftDigest(context, value);
  AddToDraftDigest(context, std::string_view("\0", 1));
}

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
  // A pipe at the name is refused without waiting for a writer.
  std::string bytes;
  if (!ReadRegularFileWhole(path, bytes, kMaxIdentityBytes, true)) return std::nullopt;
  SendIdentity identity;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    if (!TakeIdentityLine(rest.substr(0, end), identity)) return std::nullopt;
    rest.remove_prefix(end + 2);
  }
  if (!IsSoundIdentity(identity)) return std::nullopt;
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

std::string DraftDigest(std::string_view draft, const std::vector<AttachedBytes>& attachments) {
  Sha1Context context = DigestOfDraft(draft);
  for (const AttachedBytes& attachment : attachments) AddAttachment(context, attachment.path, attachment.digest);
  return FinishDigest(context);
}

std::string StampedDraftDigest(std::string_view draft, const std::vector<std::filesystem::path>& attachments) {
  Sha1Context context = DigestOfDraft(draft);
  for (const std::filesystem::path& attachment : attachments) {
    // A file that cannot be looked at added nothing.
    std::string stamp;
    struct stat st {};
    if (::stat(attachment.c_str(), &st) == 0) {
      stamp = std::to_string(static_cast<uint64_t>(st.st_size)) + ' ' +
              std::to_string(static_cast<int64_t>(st.st_mtim.tv_sec)) + '.' +
              std::to_string(static_cast<int64_t>(st.st_mtim.tv_nsec));
    }
    AddAttachment(context, attachment, stamp);
  }
  return FinishDigest(context);
}

SendIdentity IdentityOf(const SendRecord& record) {
  return {record.messageIdLocal, record.messageIdDomain, record.partialIdLocal, record.partialIdDomain, record.date, {}};
}

void TakeIdentity(SendRecord& record, const SendIdentity& identity) {
  record.messageIdLocal = identity.messageIdLocal;
  record.messageIdDomain = identity.messageIdDomain;
  record.partialIdLocal = identity.partialIdLocal;
  record.partialIdDomain = identity.partialIdDomain;
  record.date = identity.date;
}

}  // namespace taruvo
