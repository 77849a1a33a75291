// The attach-files dialog's decisions.
#include "compose/ui/AttachFilesChoice.h"

#include <system_error>

#include "codec/header/HeaderFieldLines.h"
#include "compose/forward/CFwdAttachedFileData.h"
#include "compose/todo/ToDoItem.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/text/NumberText.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// Works out the values behind the attach-files dialog: the size estimate, the check of the
// fragment size, and the copying between reservation, choice and settings. FromItem fills a
// choice, Validate turns its size text into a number, and the caller passes that number to
// StoreInto and StoreSettings. A size of 0 stands for a mail that is not split.
constexpr uint64_t kPerFileBytes = 200;

}  // namespace

uint64_t EstimateAttachmentBytes(const std::vector<std::u16string>& files, const std::filesystem::path& upload) {
  uint64_t total = files.empty() ? 0 : kPerFileBytes;
  for (const std::u16string& name : files) {
    const std::filesystem::path path = PathFromWide(name);
    std::error_code error;
    // The size from the file's status: a file of any size is never read.
    const uintmax_t size = std::filesystem::file_size(path, error);
    // A file whose size cannot be read adds nothing, not even the fixed amount per file.
    if (error) continue;
    CFwdAttachedFileData record;
    const bool wholeMail = !upload.empty() && record.Load(path, upload) && EqualsNoCase(record.type, "message") &&
                           EqualsNoCase(record.subtype, "rfc822");
    const auto bytes = static_cast<uint64_t>(size);
    // Base64 turns 57 bytes into a line of 76 characters plus a line break, 78 in all. A single
    // file of 5700 bytes counts as 7800 + 200, plus 200 for the list: 8200, shown as 9KB.
    total += (wholeMail ? bytes : bytes * 78 / 57) + kPerFileBytes;
  }
  return total;
}

std::u16string EstimateText(uint64_t bytes) {
  return DecimalText(static_cast<long long>(bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0))) + u"KB";
}

std::optional<uint32_t> ParseFragmentSize(std::u16string_view text) {
  uint32_t value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - u'0');
    // Checking after each digit keeps value far from overflow however long the text is. Leading
    // zeros do no harm: "0064" gives 64.
    if (value > 1024) return std::nullopt;
  }
  // Empty text ends here as well, because value is still 0.
  if (value < 32) return std::nullopt;
  return value;
}

AttachFilesChoice AttachFilesChoice::FromItem(const CSendMailToDoItem& item, const AppSettings& settings) {
  AttachFilesChoice choice;
  choice.split = settings.MimeMailFragment != 0;
  choice.sizeText = DecimalText(static_cast<long long>(settings.MimeMailFragmentSize));
  // Such an item contributes nothing, so the choice keeps the split settings and an empty file
  // list.
  if (item.Cmd != CToDoItem::kSendMail || (item.Encd != u"uuencode" && item.Encd != u"MIME")) return choice;
  choice.files = item.Attach;
  // sizeText keeps the size from the settings here, so the edit has a value to show if the user
  // switches splitting on.
  if (item.Encd == u"uuencode" || item.Frgsz == 0) {
    choice.split = false;
  } else {
    choice.split = true;
    choice.sizeText = DecimalText(static_cast<long long>(item.Frgsz));
  }
  return choice;
}

std::optional<uint32_t> AttachFilesChoice::Validate() const {
  // The size text is not looked at when splitting is off, so a bad value in the hidden edit cannot
  // block OK.
  if (!split) return 0u;
  return ParseFragmentSize(sizeText);
}

void AttachFilesChoice::StoreInto(CSendMailToDoItem& item, uint32_t fragmentSize) const {
  if (item.Cmd != CToDoItem::kSendMail) return;
  item.Encd = u"MIME";
  item.Frgsz = fragmentSize;
  item.Attach = files;
}

void AttachFilesChoice::StoreSettings(AppSettings& settings, uint32_t fragmentSize) const {
  settings.MailEncoding = 0;
  settings.MimeMailFragment = split ? 1 : 0;
  // Without splitting, fragmentSize is 0; storing it would wipe out the remembered size.
  if (split) settings.MimeMailFragmentSize = static_cast<int32_t>(fragmentSize);
}

}  // namespace taruvo
