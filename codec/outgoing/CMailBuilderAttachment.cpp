// One attachment part of an outgoing mail: its type from the record or the
// type tables, its name, and the file as Base64 (a forwarded mail as it is).
#include "codec/encoding/Base64File.h"
#include "codec/header/HeaderFieldLines.h"
#include "codec/header/HeaderSafety.h"
#include "codec/outgoing/CMailBuilder.h"
#include "foundation/digests/Sha1.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/CopyBuffer.h"
#include "foundation/files/FileBlocks.h"
#include "foundation/files/PathNames.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

const char16_t kCannotOpenAttachment[] = u" 添付ファイルを開けません。\r\n";
const char16_t kBadAttachmentName[] = u" 添付ファイルの名前に使えない文字があります。\r\n";

}  // namespace

std::optional<AttachmentRecord> CMailBuilder::RecordOf(const std::filesystem::path& path) const {
  if (!m_settings.attachmentRecord) return std::nullopt;
  return m_settings.attachmentRecord(path);
}

CMailBuilder::AttachmentFields CMailBuilder::FieldsOf(const std::filesystem::path& path) const {
  const PathParts parts = SplitPath(WideFromPath(path));
  const std::optional<AttachmentRecord> record = RecordOf(path);
  AttachmentFields fields;
  if (record && !record->type.empty()) {
    fields.type = record->type;
    if (!record->subtype.empty()) fields.type += "/" + record->subtype;
  } else {
    fields.type = MimeTypeForExtension(parts.extension, m_settings.typeFolders);
  }
  fields.charset = record ? record->charset : std::string();
  fields.name = record ? record->displayName : parts.name + parts.extension;
  fields.forwardedMail = record && EqualsNoCase(record->type, "message") && EqualsNoCase(record->subtype, "rfc822");
  return fields;
}

Outcome CMailBuilder::CheckAttachment(const std::filesystem::path& path) const {
  const AttachmentFields fields = FieldsOf(path);
  // A file name may hold CR or LF on Linux; written into name="..." it would
  // end the part header early and start a body of its own.
  if (HasControlCharacter(fields.name) || HasControlCharacter(fields.type) || HasControlCharacter(fields.charset)) {
    // The name is shown without its control characters, so the path goes
    // into the text rather than into the failure's path.
    return Failure{{}, WithoutControlCharacters(WideFromPath(path)) + kBadAttachmentName};
  }
  return {};
}

Outcome CMailBuilder::WriteAttachment(CXXFile& out, const std::filesystem::path& path, CharsetFlags allowed,
                                     Sha1Context* digest) {
  CXXFile in(kFileBlockSize);
  // Only a regular file is an attachment: a folder, or a pipe or device
  // (which would hold the send until something wrote to it), is refused by
  // the open itself, so nothing can be put in the file's place between a
  // check and the open.
  if (!in.Open(path, CFileMode::modeRead | CFileMode::shareDenyWrite | CFileMode::modeOutsideFile)) {
    return Failure{path, kCannotOpenAttachment};
  }
  // Checked before any file was made; checked again, as the record may have changed since.
  if (Outcome checked = CheckAttachment(path); !checked) return checked;
  const AttachmentFields fields = FieldsOf(path);
  const std::string& type = fields.type;
  const std::string& charset = fields.charset;
  const std::u16string& name = fields.name;
  std::string quotedName;
  if (!name.empty()) {
    // The name as one word, so it keeps its end (and its extension) unless
    // it is too long for one header line.
    bool encoded = false;
    quotedName = QuoteString(std::string_view(NameWord(name, allowed, encoded)));
  }

  std::vector<std::string> lines;
  lines.push_back("Content-Type: " + type + (charset.empty() && quotedName.empty() ? "" : ";"));
  if (!charset.empty()) lines.push_back("\tcharset=\"" + charset + "\"" + (quotedName.empty() ? "" : ";"));
  if (!quotedName.empty()) lines.push_back("\tname=" + quotedName);

  std::function<void(const uint8_t*, uint32_t)> seen;
  if (digest != nullptr) seen = [digest](const uint8_t* bytes, uint32_t count) { Sha1Update(*digest, bytes, count); };
  if (fields.forwardedMail) {
    lines.emplace_back();
    WriteLines(out, lines);
    CopyBuffer(32768).CopyStream(out, in, 0, in.GetLength(), seen);
    out.Write("\r\n", 2);
    return {};
  }
  lines.push_back("Content-Transfer-Encoding: base64");
  lines.push_back(std::string("Content-Disposition: attachment") + (quotedName.empty() ? "" : ";"));
  if (!quotedName.empty()) lines.push_back("\tfilename=" + quotedName);
  lines.emplace_back();
  WriteLines(out, lines);
  in.SeekToBegin();
  Base64EncodeFile(in, out, seen);
  out.Write("\r\n", 2);
  return {};
}

}  // namespace taruvo
