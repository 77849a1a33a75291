// The packer: payload layout, CRCs and the installer file.
#include "setup/PayloadPacker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "platform/files/DescriptorWrites.h"
#include "platform/outcome/Outcome.h"
#include "platform/files/WholeFiles.h"
#include "platform/text/WideText.h"
#include "setup/PayloadFormat.h"
#include "setup/PayloadLocator.h"

namespace taruvo {

namespace {

// The largest file an entry can hold (its stored size is the file and a
// method byte, in 32 bits).
constexpr uint64_t kLargestPackedFile = UINT32_MAX - 1;

// The crc32_z form takes a size_t length, so the size needs no narrowing.
uint32_t ZlibCrc32(std::string_view bytes) {
  return static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// The set gathers names from call to call, so one set has to serve the whole archive for
// duplicates to be noticed. Names are compared byte for byte, so two that differ only in case both
// pass.
Outcome CheckPackedFile(const PackedFile& file, std::set<std::string>& names) {
  const std::filesystem::path path = file.name;
  if (!PlainEntryName(file.name)) return Failure{path, u"is not a plain file name"};
  if (!names.insert(file.name).second) return Failure{path, u"is named twice"};
  if (file.bytes.empty()) return Failure{path, u"is empty, and an empty file cannot be packed"};
  if (file.bytes.size() > kLargestPackedFile) return Failure{path, u"is larger than 4 GB"};
  return {};
}

// Relies on CheckPackedFile having passed the file. Its limits make the narrowing casts lossless:
// 260 UTF-16 units are at most 780 bytes of UTF-8, and the file size plus one still fits in 32
// bits.
void AppendEntry(std::string& area, const PackedFile& file) {
  area += static_cast<char>(kPayloadEntryType);
  AppendLe16(area, static_cast<uint16_t>(file.name.size()));
  area += file.name;
  const auto size = static_cast<uint32_t>(file.bytes.size());
  AppendLe32(area, size);
  AppendLe32(area, static_cast<uint32_t>(file.fileTime & 0xFFFFFFFFu));
  AppendLe32(area, static_cast<uint32_t>(file.fileTime >> 32));
  const uint32_t fileCrc = ZlibCrc32(file.bytes);
  AppendLe32(area, fileCrc);
  // The stored size counts the method byte too, so a 10-byte file is stored as 11.
  AppendLe32(area, size + 1);
  const Bytef method = kPayloadStoredMethod;
  // The CRC of the stored data, meaning the method byte followed by the file. Combining the two
  // CRCs gives it without running over the file's bytes a second time.
  AppendLe32(area, static_cast<uint32_t>(crc32_combine(crc32_z(0, &method, 1), fileCrc, static_cast<z_off_t>(size))));
  area += static_cast<char>(kPayloadStoredMethod);
  area += file.bytes;
}

std::string NoticeBytes(std::u16string_view notice) {
  std::string bytes;
  for (const char16_t unit : notice) AppendLe16(bytes, static_cast<uint16_t>(unit));
  return bytes;
}

Outcome WriteInstallerFile(const std::filesystem::path& output, std::string_view image) {
  const std::filesystem::path work = output.string() + ".new";
  // Clears what an interrupted run may have left, since O_EXCL would otherwise refuse the name.
  std::filesystem::remove(work);
  const int fd = open(work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0755);
  if (fd < 0) return Failure{work, Utf8ToUtf16(std::generic_category().message(errno))};
  // fchmod restores mode bits that the umask may have removed at creation. The fsync comes before
  // the rename, so the output name is not given to data that has yet to reach the disk.
  const bool written = WriteAllToDescriptor(fd, image) && fchmod(fd, 0755) == 0 && fsync(fd) == 0;
  // Saved here because close may overwrite errno.
  const int error = errno;
  if (close(fd) != 0 || !written || rename(work.c_str(), output.c_str()) != 0) {
    // The text is built before unlink, which could change errno too. A failed write uses the saved
    // value, a failed close or rename the current one.
    const std::u16string text = Utf8ToUtf16(std::generic_category().message(written ? errno : error));
    unlink(work.c_str());
    return Failure{output, text};
  }
  return {};
}

}  // namespace

Outcome AppendPayload(std::string& image, const std::vector<PackedFile>& files, const PackOptions& options) {
  if (options.version.size() >= kPayloadVersionBytes / 2) {
    return Failure{{}, u"The version text is longer than 15 characters."};
  }
  // The search takes the first marker it meets, so one already in the stub would hide the payload
  // appended behind it.
  if (LocatePayloadIn(MemoryPayloadSource(image)).code != kPayloadNoMarker) {
    return Failure{{}, u"The stub already holds a payload marker."};
  }
  std::set<std::string> names;
  for (const PackedFile& file : files) {
    if (Outcome checked = CheckPackedFile(file, names); !checked) return checked;
  }
  const std::string notice = NoticeBytes(options.notice);
  std::string area;
  for (const PackedFile& file : files) AppendEntry(area, file);
  area += static_cast<char>(kPayloadEndByte);
  // The entries follow the notice directly. A notice of 5 units is 10 bytes, which puts them at 52
  // + 10 = 62 from the base.
  const uint64_t entryOffset = kPayloadHeaderSize + notice.size();
  if (entryOffset + area.size() > UINT32_MAX || files.size() > UINT32_MAX) {
    return Failure{{}, u"The payload is larger than 4 GB."};
  }
  PayloadHeader header;
  header.version = options.version;
  header.noticeOffset = notice.empty() ? 0 : static_cast<uint32_t>(kPayloadHeaderSize);
  header.noticeLength = static_cast<uint32_t>(notice.size());
  header.fileCount = static_cast<uint32_t>(files.size());
  header.entryOffset = static_cast<uint32_t>(entryOffset);
  header.entrySize = static_cast<uint32_t>(area.size());
  // Rounds up to the next multiple of 256: 1000 gives 1255 / 256 = 4, so 1024, while 1024 stays
  // 1024.
  const uint64_t padded = (image.size() + kPayloadMarkerAlignment - 1) / kPayloadMarkerAlignment * kPayloadMarkerAlignment;
  // The first change to image. Every check that can return a failure has to stay above this line,
  // so that a refused payload leaves the stub untouched.
  image.reserve(padded + kPayloadMarkerSize + entryOffset + area.size());
  image.resize(padded, '\0');
  image += PayloadMarker();
  image += EncodePayloadHeader(header);
  image += notice;
  image += area;
  return {};
}

Outcome ReadPackedFiles(const std::vector<std::filesystem::path>& paths, std::vector<PackedFile>& files) {
  for (const std::filesystem::path& path : paths) {
    PackedFile file;
    file.name = path.filename().string();
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        !ReadRegularFileWhole(path, file.bytes, kLargestPackedFile)) {
      // A path that exists but is not a regular file can get here with errno still 0, so EINVAL
      // supplies a message.
      return Failure{path, Utf8ToUtf16(std::generic_category().message(errno ? errno : EINVAL))};
    }
    file.fileTime = ToPayloadTime(PayloadTime{info.st_mtim.tv_sec, static_cast<uint32_t>(info.st_mtim.tv_nsec)});
    files.push_back(std::move(file));
  }
  return {};
}

Outcome ListFolderFiles(const std::filesystem::path& folder, std::vector<std::filesystem::path>& paths) {
  std::error_code error;
  std::vector<std::filesystem::path> found;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // is_regular_file follows links, so links are ruled out separately.
    if (it->is_regular_file(error) && !it->is_symlink(error)) found.push_back(it->path());
  }
  if (error) return Failure{folder, Utf8ToUtf16(error.message())};
  // Directory iteration has no defined order. Sorting makes the same folder give the same entry
  // order each time.
  std::sort(found.begin(), found.end());
  paths.insert(paths.end(), found.begin(), found.end());
  return {};
}

// The whole installer is built in memory first, so a file that cannot be read or packed fails
// before anything is written at the output.
Outcome PackInstaller(const std::filesystem::path& stub, const std::vector<std::filesystem::path>& paths,
                      const PackOptions& options, const std::filesystem::path& output) {
  std::string image;
  if (!ReadRegularFileWhole(stub, image, kLargestPackedFile)) {
    return Failure{stub, Utf8ToUtf16(std::generic_category().message(errno))};
  }
  std::vector<PackedFile> files;
  if (Outcome read = ReadPackedFiles(paths, files); !read) return read;
  if (Outcome packed = AppendPayload(image, files, options); !packed) return packed;
  return WriteInstallerFile(output, image);
}

}  // namespace taruvo
