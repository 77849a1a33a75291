// Turns one send request into the two files of an outgoing mail: the copy
// sent by SMTP and the copy filed as sent mail (which also shows Bcc and the
// recipients' names). One charset for the whole mail: US-ASCII, ISO-2022-JP
// or UTF-8; with attachments the mail is multipart/mixed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/header/AddressList.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/MimeTypes.h"
#include "codec/outgoing/OutgoingCharset.h"
#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

// The longest line a mail may hold, without its CR LF (RFC 5322).
inline constexpr size_t kMailLineLimit = 998;

class CUnicodeMap;
class CXXFile;
struct Sha1Context;

// The program's version as the X-Mailer line shows it.
inline constexpr char kMailerVersion[] = "2.10";
inline constexpr char kMailerVersionSuffix[] = "";

// Bits of the options argument of Build.
struct BuildOptions {
  static constexpr uint32_t kCharsetMask = 0x7;  // allowed CharsetFlags; 0 means all three
  // A body line longer than 998 bytes sends the whole body Base64-encoded
  // instead of breaking the line.
  static constexpr uint32_t kBase64ForLongLines = 1u << 28;
};

// What the forward function recorded about an attachment it stored.
struct AttachmentRecord {
  std::string type;     // e.g. "message"
  std::string subtype;  // e.g. "rfc822"
  std::string charset;
  std::u16string displayName;
};
// The record of an attachment, or nothing for an ordinary file.
using AttachmentRecordLookup = std::function<std::optional<AttachmentRecord>(const std::filesystem::path&)>;

// What the builder takes from the application and the composition side.
struct MailBuilderSettings {
  bool showToName = false;  // the send copy's To and Cc carry display names
  MimeTypeFolders typeFolders;
  AttachmentRecordLookup attachmentRecord;  // none: no attachment has a record
};

// One mail to build: where both copies go and what they hold.
struct MailBuildRequest {
  std::filesystem::path sendPath{};  // the copy sent by SMTP (created or replaced)
  std::filesystem::path logPath{};   // the copy filed as sent mail
  CMailHeaderInfo header{};
  std::u16string sender{};  // the account's address (From when the header has none)
  std::u16string body{};    // lines end in CR LF, CR or LF
  uint32_t options = 0;   // BuildOptions bits
  // Always sent as MIME parts, whatever attachment encoding the
  // reservation names ("MIME", "uuencode").
  std::vector<std::filesystem::path> attachments{};
  std::string inReplyTo{};
  std::vector<std::string> references{};  // the last ten are written
  std::string messageId{};                // with angle brackets
  int64_t date = 0;                     // seconds since 1970
  // When given, gets for each attachment, in order, the SHA-1 of its bytes
  // as the send copy carries them (40 lowercase hexadecimal digits): what
  // was read while it was written, so the digest is that of what goes out.
  std::vector<std::string>* attachmentDigests = nullptr;
  // Where long texts may not be cut (either may be null).
  const CUnicodeMap* noBeginChars = nullptr;
  const CUnicodeMap* noEndChars = nullptr;
};

class CMailBuilder {
 public:
  explicit CMailBuilder(MailBuilderSettings settings = {});
  ~CMailBuilder();
  CMailBuilder(const CMailBuilder&) = delete;
  CMailBuilder& operator=(const CMailBuilder&) = delete;

  // Checks the request, opens (creates or empties) both files, then writes
  // them. A request refused by the check creates no file: a control
  // character in a display name, address, subject (tab allowed),
  // In-Reply-To, References, Message-ID or an attachment's name, type or
  // charset; an address with blanks or angle brackets. A mail without a
  // recipient in To, Cc or Bcc is refused only once both files are open, and
  // they stay empty. The builder never deletes its files: after a failure
  // they are left as far as they were written and the caller deletes them.
  // A failure's text ends in CR LF.
  Outcome Build(const MailBuildRequest& request);

  // For tests: the boundary candidates in place of time and random numbers.
  void SetBoundarySource(std::function<std::string()> source) { m_boundarySource = std::move(source); }

  // The header block from Message-ID to MIME-Version, one physical line per
  // element (continuations begin with a tab or a blank). logCopy adds Bcc
  // and always shows the recipients' names.
  void WriteHeaderBlock(std::vector<std::string>& lines, const CMailHeaderInfo& header, std::u16string_view sender,
                        std::string_view inReplyTo, const std::vector<std::string>& references,
                        std::string_view messageId, CharsetFlags allowed, bool logCopy) const;
  // The text as header words: pieces of at most limit bytes (0: one piece),
  // unchanged for us-ascii, else one B-encoded word each.
  void EncodeHeaderText(std::vector<std::string>& words, std::u16string_view text, CharsetFlags allowed,
                        size_t limit) const;
  // "name <address>", or the bare address without a name or withName.
  std::string FormatAddress(const ADDRESS_NAME& address, CharsetFlags allowed, bool withName) const;
  void AddAddressField(std::vector<std::string>& lines, std::string_view label, const ADDRESS_NAME& address,
                       CharsetFlags allowed, bool withName) const;
  // Folded so that lines stay within 76 bytes unless one address is longer.
  void AddAddressListField(std::vector<std::string>& lines, std::string_view label,
                           const std::vector<ADDRESS_NAME>& list, CharsetFlags allowed, bool withName) const;
  // One attachment part without its delimiter line; digest, when given,
  // takes in the file's bytes as they are read.
  Outcome WriteAttachment(CXXFile& out, const std::filesystem::path& path, CharsetFlags allowed,
                          Sha1Context* digest = nullptr);

  // The classes of the display names of the list's entries together (the
  // addresses themselves do not count).
  static TextClass ClassifyAddressList(const std::vector<ADDRESS_NAME>& list);

 private:
  struct Body;
  // The header fields of one attachment part, from its record or its name.
  struct AttachmentFields {
    std::string type;
    std::string charset;
    std::u16string name;
    bool forwardedMail = false;
  };
  // Everything of the request that can be refused, checked before any file is made.
  Outcome CheckRequest(const MailBuildRequest& request) const;
  AttachmentFields FieldsOf(const std::filesystem::path& path) const;
  // Refuses a name, type or charset that would break the part's header.
  Outcome CheckAttachment(const std::filesystem::path& path) const;
  void ConvertBody(Body& body, std::u16string_view text, uint32_t options, CharsetFlags allowed) const;
  // A display or file name as header bytes, cut where its first 256-byte
  // piece ends: the ASCII name as it is, or encoded words of at most 75
  // characters separated by blanks (encoded set).
  std::string NameWord(std::u16string_view name, CharsetFlags allowed, bool& encoded) const;
  void AddSubjectField(std::vector<std::string>& lines, std::u16string_view subject, CharsetFlags allowed) const;
  std::string MakeBoundary(const Body& body, const std::vector<std::filesystem::path>& attachments) const;
  std::string NextBoundaryCandidate(int64_t now) const;
  bool ForwardedMailHolds(const std::filesystem::path& path, std::string_view delimiter) const;
  std::optional<AttachmentRecord> RecordOf(const std::filesystem::path& path) const;
  Outcome WriteCopies(CXXFile& send, CXXFile& log, const std::vector<std::string>& sendHeader,
                   const std::vector<std::string>& logHeader, const Body& body,
                   const std::vector<std::filesystem::path>& attachments, CharsetFlags allowed);

  MailBuilderSettings m_settings;
  int64_t m_dateTime = 0;
  std::vector<std::string>* m_attachmentDigests = nullptr;
  const CUnicodeMap* m_noBeginChars = nullptr;
  const CUnicodeMap* m_noEndChars = nullptr;
  std::function<std::string()> m_boundarySource;
};

// Writes each line followed by CR LF.
void WriteLines(CXXFile& file, const std::vector<std::string>& lines);
// As WriteLines, or with base64 the lines' bytes (each with CR LF) as
// Base64 in lines of 76 characters.
void WriteBodyLines(CXXFile& file, const std::vector<std::string>& lines, bool base64);

}  // namespace taruvo
