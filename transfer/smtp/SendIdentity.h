// What makes a sent mail the same mail on every attempt: its Message-ID (and
// the common id of its pieces) and its date, fixed at the first attempt and
// kept in a small file beside the draft. A mail whose end of text the server
// took without answering is sent again by a later access, maybe after a
// crash; its readers can then tell the copy from a second mail.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace taruvo {

struct SendRecord;

// The file beside the draft: its name with the extension ".ID$".
inline constexpr std::u16string_view kSendIdentityExtension = u".ID$";
std::filesystem::path SendIdentityPath(const std::filesystem::path& draft);

struct SendIdentity {
  std::string messageIdLocal;
  std::string messageIdDomain;
  std::string partialIdLocal;  // empty until the mail is first sent in pieces
  std::string partialIdDomain;
  int64_t date = 0;  // seconds since 1970
};

// The identity in the file; nullopt when there is none or it is damaged
// (no Message-ID or no date in it).
std::optional<SendIdentity> LoadSendIdentity(const std::filesystem::path& path);
// Writes it durably (a crash leaves the old file or the new one); false
// when it could not be written.
[[nodiscard]] bool SaveSendIdentity(const std::filesystem::path& path, const SendIdentity& identity);

// The identity a reservation's record holds, and the record taking one.
SendIdentity IdentityOf(const SendRecord& record);
void TakeIdentity(SendRecord& record, const SendIdentity& identity);

}  // namespace taruvo
