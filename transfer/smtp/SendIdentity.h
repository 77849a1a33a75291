// What makes a sent mail the same mail on every attempt: its Message-ID (and
// the common id of its pieces) and its date, fixed at the first attempt and
// kept in a small file beside the draft. A mail whose end of text the server
// took without answering is sent again by a later access, maybe after a
// crash; its readers can then tell the copy from a second mail. The file
// also holds a digest of the mail it was made for (the draft's bytes and
// those of its attachments): once the user edits the draft or an attached
// file, it is another mail and gets an identity of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  std::string draftDigest;  // DraftDigest of the draft the identity was made for
};

// One file attached to the draft as a mail carried it: its path and the
// SHA-1 of its bytes as they went out (40 lowercase hexadecimal digits; the
// mail builder gives it).
struct AttachedBytes {
  std::filesystem::path path;
  std::string digest;
};

// What the identity is tied to: the draft's bytes and the files attached to
// it (their paths and bytes), as 40 lowercase hexadecimal digits. A file
// only touched keeps it; one whose bytes changed does not, whatever its size
// and modification time say.
std::string DraftDigest(std::string_view draft, const std::vector<AttachedBytes>& attachments);
// The digest identity files held before the attachments' bytes counted:
// the draft's bytes and each attached file's path, size and modification
// time (to the nanosecond) as it stands now. An identity file that holds it
// was written for this mail by that earlier version, as far as can be told.
std::string StampedDraftDigest(std::string_view draft, const std::vector<std::filesystem::path>& attachments);

// The identity in the file; nullopt when there is none or it is damaged: no
// Message-ID, date or draft digest in it, an id part that is empty where
// required, longer than a header line allows or holding a byte that cannot
// stand in a Message-ID (a space, a control byte, a bracket, 8-bit bytes), a
// date outside years 1970-9999, or a digest that is not one.
std::optional<SendIdentity> LoadSendIdentity(const std::filesystem::path& path);
// Writes it durably (a crash leaves the old file or the new one); false
// when it could not be written.
[[nodiscard]] bool SaveSendIdentity(const std::filesystem::path& path, const SendIdentity& identity);

// The identity a reservation's record holds, and the record taking one.
SendIdentity IdentityOf(const SendRecord& record);
void TakeIdentity(SendRecord& record, const SendIdentity& identity);

}  // namespace taruvo
