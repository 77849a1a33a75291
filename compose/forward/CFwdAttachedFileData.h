// The attachment record that forwarding writes beside each part it stored
// in a forward folder ("n$.ext" gets "n_.dat"): media type, subtype,
// charset, the name announced in the sent mail and the name shown.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "codec/outgoing/CMailBuilder.h"

namespace taruvo {

class CFwdAttachedFileData {
 public:
  virtual ~CFwdAttachedFileData() = default;

  // The record of a stored part in a folder directly below upload whose
  // name is decimal digits, "$" and optionally "." and more; empty for any
  // other path.
  static std::filesystem::path GetRecordFilePath(const std::filesystem::path& attachment,
                                                 const std::filesystem::path& upload);
  // True when the record was found and read; fields not in it keep their
  // values.
  bool Load(const std::filesystem::path& attachment, const std::filesystem::path& upload);
  // True when written (UTF-8 with its mark; control characters in values
  // become spaces, so that a value never forges another line).
  bool Save(const std::filesystem::path& attachment, const std::filesystem::path& upload) const;
  // Takes one record line; other lines are ignored.
  void ParseLine(std::u16string_view line);

  std::string type, subtype, charset;
  std::u16string storedName, displayName;
};

// What the mail builder is told about an attachment: its record, when it
// has one. A message/rfc822 record, for the whole forwarded mail or for a
// mail enclosed in it, makes the builder embed the file unchanged, so the
// recipient gets the mail as a mail and not as an encoded file.
std::optional<AttachmentRecord> ForwardAttachmentRecord(const std::filesystem::path& attachment,
                                                        const std::filesystem::path& upload);

// The display name of the whole forwarded mail.
inline constexpr std::u16string_view kWholeForwardName = u"元のメール(全体)";

}  // namespace taruvo
