// Loading and saving store object files.
#include "store/files/StoreObjectFile.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <system_error>

#include "foundation/CProgressionDisplay.h"
#include "foundation/files/CCFile.h"
#include "platform/archive/CArchive.h"
#include "platform/files/HugePages.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/files/SafeFileWrite.h"
#include "store/files/StoreReport.h"
#include "store/files/StoreTexts.h"

namespace taruvo {
namespace {

// Size of a regular file, or -1 when it does not exist (or is no file).
int64_t FileSize(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return -1;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  return ec ? -1 : static_cast<int64_t>(size);
}

std::u16string ProgressText(uint32_t textId, std::u16string_view label) {
  return std::u16string(StoreResourceText(textId)) + u"(" + std::u16string(label) + u")";
}

std::u16string ProgressLabel(uint32_t textId, const std::filesystem::path& fileName) {
  return ProgressText(textId, WideFromPath(fileName));
}

// The whole file, or false when it cannot be opened or read. A large file
// is mapped rather than copied: an index of 100,000 articles is read many
// times faster from the page cache than through read() into fresh memory.
// Saves replace files by rename, never truncate them, so a mapping stays
// whole while it is read. A small file, or one that cannot be mapped, is
// read into a buffer that is not zero-filled first.
class FileImage {
 public:
  FileImage() = default;
  ~FileImage() {
    if (m_mapped != nullptr) ::munmap(m_mapped, m_size);
  }
  FileImage(const FileImage&) = delete;
  FileImage& operator=(const FileImage&) = delete;

  bool Read(const std::filesystem::path& path) {
    CCFile file;
    if (!file.Open(path, CFileMode::modeRead | CFileMode::shareDenyWrite)) return false;
    try {
      m_outOfMemory = false;
      const uint64_t length = file.GetLength();
      if (length >= kMapFrom && length <= SIZE_MAX && Map(file.Descriptor(), static_cast<size_t>(length))) return true;
      m_bytes = std::make_unique_for_overwrite<char[]>(length + 1);
      AdviseHugePages(m_bytes.get(), length + 1);
      uint64_t done = 0;
      while (done < length) {
        const uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(length - done, 1 << 20));
        const uint32_t got = file.Read(m_bytes.get() + done, chunk);
        if (got == 0) break;
        done += got;
      }
      m_size = done;
    } catch (const CFileException&) {
      return false;
    } catch (const std::bad_alloc&) {
      // A file larger than the memory left (a mapping refused under an
      // address-space limit): read, but not whole, which its load takes
      // for damage.
      m_bytes.reset();
      m_size = 0;
      m_outOfMemory = true;
    }
    return true;
  }
  bool OutOfMemory() const { return m_outOfMemory; }
  std::string_view View() const {
    return m_mapped != nullptr ? std::string_view(static_cast<const char*>(m_mapped), m_size)
                               : std::string_view(m_bytes.get(), m_size);
  }

 private:
  static constexpr uint64_t kMapFrom = 256 * 1024;

  bool Map(int fd, size_t length) {
    if (fd < 0) return false;
    void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED) return false;
    (void)::madvise(mapped, length, MADV_SEQUENTIAL);
    m_mapped = mapped;
    m_size = length;
    return true;
  }

  std::unique_ptr<char[]> m_bytes;
  void* m_mapped = nullptr;
  size_t m_size = 0;
  bool m_outOfMemory = false;
};

bool ReadWholeFile(const std::filesystem::path& path, FileImage& image) { return image.Read(path); }

// The object from the image read; an image memory could not hold, or
// running out of memory while the object is built, raises the exception
// of a damaged file.
void LoadFromImage(const FileImage& image, const std::filesystem::path& path, CObject& object) {
  if (image.OutOfMemory()) throw CArchiveException(CArchiveException::genericException, path);
  try {
    CArchive ar = CArchive::ForLoading(image.View(), path);
    object.Serialize(ar);
  } catch (const std::bad_alloc&) {
    throw CArchiveException(CArchiveException::genericException, path);
  }
}

// Keeps the file that a save is about to replace as its .OLD generation. A
// second link keeps the main name in place throughout; a copy serves where
// links are refused.
void KeepBackup(const std::filesystem::path& main) {
  const std::filesystem::path backup = BackupFileName(main);
  std::error_code ec;
  std::filesystem::remove(backup, ec);
  std::filesystem::create_hard_link(main, backup, ec);
  if (ec) std::filesystem::copy_file(main, backup, std::filesystem::copy_options::overwrite_existing, ec);
}

Outcome SaveObject(const std::filesystem::path& path, CObject& object, bool offersBackup) {
  std::string image;
  CArchive ar = CArchive::ForStoring(image, path);
  object.Serialize(ar);
  if (offersBackup && FileSize(path) > 0) KeepBackup(path);
  if (ReplaceFileSafely(path, image)) return {};
  return Failure{{}, std::u16string(StoreResourceText(StoreText::kCannotOpenFile)) + u"\r\n" + WideFromPath(path)};
}

}  // namespace

std::u16string FormatStoreError(uint32_t firstLineId, const std::filesystem::path& file, uint32_t labelId) {
  std::u16string text(StoreResourceText(firstLineId));
  text += u"\r\nファイル名: ";
  text += WideFromPath(file);
  if (labelId != 0) {
    text += u"\r\n内容: ";
    text += StoreResourceText(labelId);
  }
  return text;
}

std::filesystem::path BackupFileName(const std::filesystem::path& fileName) {
  std::filesystem::path backup = fileName;
  if (fileName.filename().string().find('.') == std::string::npos) {
    backup += ".OLD";
  } else {
    backup.replace_extension(".OLD");
  }
  return backup;
}

std::filesystem::path ResolveStoreFileName(const std::filesystem::path& keyPath, StoreMode mode, uint32_t labelId,
                                           UserPrompt* prompt, std::optional<StoreReport>& report) {
  const std::filesystem::path main = StoreFilePath(keyPath);
  if (mode != StoreMode::Load) return main;
  const std::filesystem::path backup = BackupFileName(main);
  const int64_t mainSize = FileSize(main);
  const bool backupUsable = FileSize(backup) > 0;
  if (mainSize > 0) return main;
  if (mainSize == 0 && backupUsable) {
    return prompt != nullptr && prompt->YesNo(FormatStoreError(StoreText::kEmptyUseBackup, main, labelId), true)
               ? backup
               : std::filesystem::path();
  }
  if (mainSize == 0) {
    report = StoreReport{Failure{{}, FormatStoreError(StoreText::kEmptyFile, main, labelId)},
                         UserPrompt::Kind::Warning};
    return {};
  }
  if (backupUsable) {
    return prompt != nullptr && prompt->YesNo(FormatStoreError(StoreText::kMissingUseBackup, main, labelId), true)
               ? backup
               : std::filesystem::path();
  }
  return main;
}

bool LoadSaveStoreObject(const std::filesystem::path& keyPath, StoreMode mode, CObject& object, uint32_t labelId,
                         bool offersBackup, bool quiet, std::optional<StoreReport>& report, UserPrompt* prompt) {
  const std::filesystem::path path =
      offersBackup ? ResolveStoreFileName(keyPath, mode, labelId, prompt, report) : StoreFilePath(keyPath);
  if (path.empty()) return false;
  CProgressionDisplay progress(
      ProgressLabel(mode == StoreMode::Load ? StoreText::kReading : StoreText::kWriting, keyPath), -1, 1, true);
  if (mode != StoreMode::Load) {
    Outcome saved = SaveObject(path, object, offersBackup);
    if (!saved) report = StoreReport{saved.Error(), UserPrompt::Kind::Error};
    return saved.Succeeded();
  }
  FileImage image;
  if (!ReadWholeFile(path, image)) return false;
  try {
    LoadFromImage(image, path, object);
  } catch (const CArchiveException&) {
    if (!quiet) {
      report = StoreReport{Failure{{}, FormatStoreError(StoreText::kSettingsFileDamaged, path, labelId)},
                           UserPrompt::Kind::Error};
    }
    throw;
  }
  return true;
}

bool LoadObjectFromFile(const std::filesystem::path& folder, const std::filesystem::path& fileName,
                        CObject& object, std::optional<Failure>& damage, std::u16string_view label) {
  const std::filesystem::path path = folder / fileName;
  FileImage image;
  if (!ReadWholeFile(path, image)) return false;
  CProgressionDisplay progress(
      label.empty() ? ProgressLabel(StoreText::kReading, fileName) : ProgressText(StoreText::kReading, label), -1, 1,
      true);
  try {
    LoadFromImage(image, path, object);
  } catch (const CArchiveException&) {
    damage = Failure{path, u" ファイルが破損しています。"};
    return false;
  }
  return true;
}

}  // namespace taruvo
