// The work folder that holds the attached files of the article a mail
// window shows. Names come from mail, so each is reduced to one clean path
// component before a file is made, and every file is created new in a
// private folder: a name can neither leave the folder nor follow a link.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "foundation/files/CTemporaryFolder.h"

namespace taruvo {

// One clean path component from a name in a mail: "/", "\", NUL and other
// control characters become "_", leading dots and trailing blanks and dots
// go, and the UTF-8 form is cut to 255 bytes on a character boundary.
// Empty when nothing is left.
std::u16string SafeAttachmentName(std::u16string_view name);
// The name with " (n)" before its extension ("a.txt" → "a (2).txt"), still
// within 255 bytes of UTF-8.
std::u16string NumberedAttachmentName(std::u16string_view name, int n);

class AttachmentWorkFolder {
 public:
  // The folder's name is chosen and reserved now: the lowest free
  // "$$TEMP$$00001"... of dataFolder (CTemporaryFolder), which the sweeps at
  // start and exit find. It is made only by Create.
  explicit AttachmentWorkFolder(const std::filesystem::path& dataFolder) : m_folder(dataFolder) {}
  ~AttachmentWorkFolder();
  AttachmentWorkFolder(const AttachmentWorkFolder&) = delete;
  AttachmentWorkFolder& operator=(const AttachmentWorkFolder&) = delete;

  // Makes the folder once (mode 0700, exclusively, and opened without
  // following a link); true when it exists.
  [[nodiscard]] bool Create();
  // Deletes the files in it (never following a link) and forgets their
  // names. The destructor deletes them and the folder.
  void Empty();
  // Creates an empty file (mode 0600, O_EXCL, no link followed) for the
  // name: made safe, "添付" when nothing of it is left, and numbered " (2)",
  // " (3)"… when taken (counting on from the name's last number, at most
  // 999 tries). Its path, or nothing when no file could be made.
  std::optional<std::filesystem::path> CreateFile(std::u16string_view name);
  const std::filesystem::path& Path() const { return m_path; }

 private:
  CTemporaryFolder m_folder;
  std::filesystem::path m_path;  // empty until created
  int m_dirFd = -1;
  std::set<std::string> m_names;
  // Per clean name, the number its next file tries first.
  std::map<std::u16string, int> m_nextNumber;
};

}  // namespace taruvo
