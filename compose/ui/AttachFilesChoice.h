// What the attach-files dialog decides, without its widgets: the files and
// their order, whether the mail is split and into what size, the estimate
// of what the files add to the mail (from each file's size alone, never its
// content), and reading and writing the reservation and the settings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

class CSendMailToDoItem;
struct AppSettings;

inline constexpr char16_t kFragmentSizeMessage[] = u"断片サイズは32～1024の範囲の数値を指定してください。";
inline constexpr char16_t kAttachItemBusyMessage[] =
    u"この予約はアクセス中のため、添付ファイルを変更できません。アクセスが終わってからやり直してください。";
inline constexpr char16_t kAttachItemGoneMessage[] = u"この予約は削除されたため、添付ファイルを変更できません。";

// Bytes the files add: 200 for a list that is not empty, and per file that
// exists 200 plus its size, Base64-grown (size * 78 / 57) unless its
// forwarding record names a message/rfc822 mail, which counts as it is.
uint64_t EstimateAttachmentBytes(const std::vector<std::u16string>& files, const std::filesystem::path& upload);
// "NKB", N the bytes in kilobytes rounded up.
std::u16string EstimateText(uint64_t bytes);
// A fragment size in KB from its edit: only decimal digits, 32 to 1024.
std::optional<uint32_t> ParseFragmentSize(std::u16string_view text);

struct AttachFilesChoice {
  std::vector<std::u16string> files;
  bool split = false;
  std::u16string sizeText;  // as the edit shows it

  // The dialog's start: the split settings, then the item's own files and
  // split when it has an encoding (the caller holds the item's lock).
  static AttachFilesChoice FromItem(const CSendMailToDoItem& item, const AppSettings& settings);
  // The fragment size OK would store (0 when not split), or nothing when
  // the size is refused; nothing is written here.
  std::optional<uint32_t> Validate() const;
  // After Validate: the item takes "MIME", the size and the files (the
  // caller holds the item's lock).
  void StoreInto(CSendMailToDoItem& item, uint32_t fragmentSize) const;
  // After Validate: the settings take the choice as the next default.
  void StoreSettings(AppSettings& settings, uint32_t fragmentSize) const;
};

}  // namespace taruvo
