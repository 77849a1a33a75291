// Attachment records beside forwarded parts: where they are, reading and
// writing them, and what the builder makes of them.
#include "compose/forward/CFwdAttachedFileData.h"

#include "foundation/files/BomText.h"
#include "foundation/files/CXXFile.h"
#include "platform/text/Cp932.h"
#include "platform/files/FileErrors.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// Digits, then "$", then nothing or "." and more: the part number's length.
std::optional<size_t> ForwardPartDigits(std::u16string_view name) {
  // "12$.pdf" and "12$" give 2. "$.pdf" has no digits, "12" has no "$", and "12$a" has something
  // other than a dot after it, so these give nullopt.
  size_t digits = 0;
  while (digits < name.size() && name[digits] >= u'0' && name[digits] <= u'9') ++digits;
  if (digits == 0 || digits >= name.size() || name[digits] != u'$') return std::nullopt;
  if (digits + 1 < name.size() && name[digits + 1] != u'.') return std::nullopt;
  return digits;
}

// Compares the paths as text after lexical normalisation, without touching the disk, so symbolic
// links are not resolved. Only A-Z is folded to lower case; other letters must match exactly.
bool SameFolderNoCase(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::u16string x = WideFromPath(a.lexically_normal()), y = WideFromPath(b.lexically_normal());
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    if (lower(x[i]) != lower(y[i])) return false;
  }
  return true;
}

// A line end in a value would add record lines; any other control character
// in a name would make the builder refuse the attachment.
std::u16string RecordValue(std::u16string_view value) {
  std::u16string out(value);
  for (char16_t& c : out) {
    // Each character is replaced one for one, so the length stays the same and a CR LF becomes two
    // spaces.
    if (c < 0x20 || c == 0x7F) c = u' ';
  }
  return out;
}

}  // namespace

std::filesystem::path CFwdAttachedFileData::GetRecordFilePath(const std::filesystem::path& attachment,
                                                              const std::filesystem::path& upload) {
  const std::filesystem::path folder = attachment.parent_path();
  // The attachment must lie exactly two levels down, as in upload/draft/2$.pdf. A file directly in
  // upload or deeper below it has no record.
  if (!SameFolderNoCase(folder.parent_path(), upload)) return {};
  const std::u16string name = WideFromPath(attachment.filename());
  const std::optional<size_t> digits = ForwardPartDigits(name);
  if (!digits) return {};
  // The extension plays no part: "2$.pdf" and "2$" both lead to "2_.dat", so the number alone ties
  // a part to its record.
  return folder / PathFromWide(name.substr(0, *digits) + u"_.dat");
}

// The key is the first three characters, case-sensitive, and everything after it is the value,
// further "=" signs included. A repeated key overwrites the earlier value, and a bare "CS="
// empties the field. Type, subtype and charset are held as CP932 bytes, the two names as UTF-16.
void CFwdAttachedFileData::ParseLine(std::u16string_view line) {
  if (line.size() < 3) return;
  const std::u16string_view key = line.substr(0, 3), value = line.substr(3);
  if (key == u"TY=") type = Utf16ToCp932(value);
  else if (key == u"ST=") subtype = Utf16ToCp932(value);
  else if (key == u"CS=") charset = Utf16ToCp932(value);
  else if (key == u"SN=") storedName = value;
  else if (key == u"DN=") displayName = value;
}

// Lines are parsed straight into the members, so when reading fails midway the result is false but
// fields already parsed have changed. Start from a fresh object, as ForwardAttachmentRecord does,
// when old values must not mix in.
bool CFwdAttachedFileData::Load(const std::filesystem::path& attachment, const std::filesystem::path& upload) {
  const std::filesystem::path record = GetRecordFilePath(attachment, upload);
  if (record.empty()) return false;
  try {
    CXXFile file(4096);
    if (!file.Open(record, CFileMode::modeRead | CFileMode::shareDenyWrite)) return false;
    BomTextReader reader(file);
    std::u16string line;
    while (reader.ReadLine(line)) ParseLine(line);
    // Values read from disk are kept free of control characters too.
    storedName = RecordValue(storedName);
    displayName = RecordValue(displayName);
    return true;
  } catch (const CFileException&) {
    return false;
  }
}

bool CFwdAttachedFileData::Save(const std::filesystem::path& attachment, const std::filesystem::path& upload) const {
  const std::filesystem::path record = GetRecordFilePath(attachment, upload);
  if (record.empty()) return false;
  try {
    CXXFile file(4096);
    if (!file.Open(record, CFileMode::modeCreate | CFileMode::modeWrite)) return false;
    BomTextWriter writer(file, kTextUtf8, true);
    // The CP932 fields are widened before writing because the whole record is UTF-8; ParseLine
    // narrows them again on loading.
    writer.Write(u"TY=" + RecordValue(Cp932ToUtf16(type)) + u"\r\n");
    writer.Write(u"ST=" + RecordValue(Cp932ToUtf16(subtype)) + u"\r\n");
    writer.Write(u"CS=" + RecordValue(Cp932ToUtf16(charset)) + u"\r\n");
    writer.Write(u"DN=" + RecordValue(displayName) + u"\r\n");
    writer.Write(u"SN=" + RecordValue(storedName) + u"\r\n");
    // Closing inside the try lets a CFileException raised by it end in false instead of a reported
    // success.
    file.Close();
    return true;
  } catch (const CFileException&) {
    return false;
  }
}

std::optional<AttachmentRecord> ForwardAttachmentRecord(const std::filesystem::path& attachment,
                                                        const std::filesystem::path& upload) {
  CFwdAttachedFileData data;
  if (!data.Load(attachment, upload)) return std::nullopt;
  AttachmentRecord record;
  record.type = data.type;
  record.subtype = data.subtype;
  record.charset = data.charset;
  // The builder is given the SN value, not DN: DN is the label shown to the user and can carry a
  // prefix that must not reach the recipient. A record without an SN value passes on an empty
  // name.
  record.displayName = data.storedName;
  return record;
}

}  // namespace taruvo
