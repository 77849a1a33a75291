// The text and EML outputs of articles (see ArticleOutput.h).
#include "ui/output/ArticleOutput.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <string_view>
#include <system_error>

#include "codec/textfile/CXXExclusiveFile.h"
#include "codec/textfile/SiblingClaim.h"
#include "codec/textfile/SiblingFileWrite.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/CopyBuffer.h"
#include "platform/files/FileErrors.h"
#include "platform/files/FolderSync.h"
#include "platform/files/UnnamedFiles.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"
#include "store/files/KillPoints.h"
#include "store/files/MAILADDATA.h"
#include "store/room/CMailArticleData.h"
#include "ui/output/OutputTarget.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kOutputBlock = 65536;
constexpr uint32_t kOutputCopyChunk = 32768;
// An EML export names its files in batches of at most this many files or
// bytes: one flush of the disk a batch, and few hidden files left by a kill.
constexpr size_t kEmlBatchFiles = 1024;
constexpr uint64_t kEmlBatchBytes = 64ull << 20;

void RemoveOutputFile(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// Puts an appended file back to its first length, with the end-of-file
// byte it had.
void CutAppendBack(const fs::path& path, uint64_t length, bool hadEof) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  if (::ftruncate(fd, static_cast<off_t>(length)) == 0 && hadEof) {
    const char eof = 0x1A;
    (void)::pwrite(fd, &eof, 1, static_cast<off_t>(length));
  }
  (void)::fsync(fd);
  ::close(fd);
}

// The output's messages are the texts alone: a person who just chose the
// file knows which it is.
Failure OutputFailure(std::u16string_view text) { return Failure{{}, std::u16string(text)}; }

// Gives the complete file at from the name to, never replacing a file there:
// 0, EEXIST when to is taken, or another errno. A file system that cannot
// rename without replacing (or link) gets a check then a plain rename.
int NameWithoutReplacing(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  if (::link(from.c_str(), to.c_str()) == 0) {
    (void)::unlink(from.c_str());
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Writes every record through the writer; false at the first short copy.
bool WriteOutputRecords(CMailArticleData& store, std::span<MAILADDATA* const> records, uint32_t format, CXXFile& log,
                  CXXFile& file, BomTextWriter& writer) {
  CopyBuffer copier(kOutputCopyChunk);
  for (MAILADDATA* record : records) {
    if (!store.CopyArticleText(format, *record, log, file, writer, copier)) return false;
  }
  return true;
}

// A name beside target for its replacement, of the form the leftover
// sweep of the folder knows (".taruvo-save-", 16 hexadecimal digits, ".tmp"):
// only a kill between naming and renaming leaves it.
fs::path HiddenSibling(const fs::path& target) {
  std::random_device random;
  const uint64_t token = (static_cast<uint64_t>(random()) << 32) ^ random();
  char name[48];
  std::snprintf(name, sizeof name, ".taruvo-save-%016llx.tmp", static_cast<unsigned long long>(token));
  return target.parent_path() / name;
}

// Names the whole unnamed file: a new file takes target (never replacing
// one made meanwhile); an old one is replaced by a rename from beside it.
// 0, the errno of a link that failed, or -1 when the rename failed.
int NameUnnamedOutput(CXXExclusiveFile& file, const fs::path& target, bool exists) {
  if (!exists) return file.LinkTo(target);
  for (int attempt = 0; attempt < 16; ++attempt) {
    const fs::path beside = HiddenSibling(target);
    const int linked = file.LinkTo(beside);
    if (linked == EEXIST) continue;
    if (linked != 0) return linked;
    std::error_code ec;
    fs::rename(beside, target, ec);
    if (!ec) return 0;
    RemoveOutputFile(beside);
    return -1;
  }
  return EEXIST;
}

// Writes every record into the new, empty file: false at the first short
// copy; a failed write raises.
bool WriteOutputInto(CXXFile& file, CMailArticleData& store, std::span<MAILADDATA* const> records,
                     const TextOutputRequest& request, CXXFile& log) {
  BomTextWriter writer(file, request.encoding, request.format == 0);
  const bool whole = WriteOutputRecords(store, records, request.format, log, file, writer);
  StoreKillPoint("text-written");
  return whole;
}

fs::path OutputFolder(const fs::path& target) {
  return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

// The output written without a name, flushed and named once whole: a kill
// leaves nothing behind. Nothing (and nothing left) where this file system
// cannot make the unnamed file or this process cannot name it.
std::optional<Outcome> WriteUnnamedOutput(CMailArticleData& store, std::span<MAILADDATA* const> records,
                                          const TextOutputRequest& request, CXXFile& log, const fs::path& target,
                                          bool exists, unsigned mode) {
  CXXExclusiveFile file;
  if (!file.OpenUnnamedIn(OutputFolder(target), mode)) return std::nullopt;
  try {
    const bool whole = WriteOutputInto(file, store, records, request, log) && file.Flush();
    const int named = whole ? NameUnnamedOutput(file, target, exists) : 0;
    // A failed write-back at the close raises, like every failed write.
    file.Close();
    if (named > 0 && UnnamedLinkUnsupported(named)) return std::nullopt;
    if (!whole || named != 0) return OutputFailure(kCannotWriteOutput);
  } catch (const CFileException&) {
    try {
      if (file.IsOpen()) file.Close();
    } catch (const CFileException&) {
    }
    return OutputFailure(kCannotWriteOutput);
  }
  return Outcome{};
}

// The output written beside target under a name of the folder's text claim
// and made durable, then renamed over the old file (with its permission
// bits), or given a new file's name without replacing one made meanwhile.
// A kill leaves the work file, which the next text output into the folder
// removes.
Outcome WriteNamedOutput(CMailArticleData& store, std::span<MAILADDATA* const> records,
                         const TextOutputRequest& request, CXXFile& log, const fs::path& target, bool exists,
                         unsigned mode) {
  SiblingClaim claim(OutputFolder(target), SiblingKind::Text);
  fs::path writing;
  Failure failure;
  const SiblingWriteResult written = WriteSiblingFile(
      target, [&](CXXFile& file) { return WriteOutputInto(file, store, records, request, log); }, SiblingSync::Now,
      claim, writing, failure);
  if (written == SiblingWriteResult::Failed && failure.text == kSiblingCannotCreate) {
    return OutputFailure(kCannotOpenOutput);
  }
  if (written != SiblingWriteResult::Replaced) return OutputFailure(kCannotWriteOutput);
  if (exists) (void)::chmod(writing.c_str(), mode);
  const int named = exists ? (::rename(writing.c_str(), target.c_str()) == 0 ? 0 : errno)
                           : NameWithoutReplacing(writing, target);
  if (named != 0) {
    RemoveOutputFile(writing);
    return OutputFailure(kCannotWriteOutput);
  }
  return {};
}

// A new file, or the whole replacement of an old one (with the old one's
// permission bits), which takes its name only once it is complete: written
// without a name where the file system and process allow it, else beside it.
Outcome WriteWholeOutput(CMailArticleData& store, std::span<MAILADDATA* const> records,
                         const TextOutputRequest& request, CXXFile& log, const fs::path& target, bool exists) {
  unsigned mode = 0600;
  if (struct stat info {}; exists && ::stat(target.c_str(), &info) == 0) mode = info.st_mode & 07777;
  if (std::optional<Outcome> unnamed = WriteUnnamedOutput(store, records, request, log, target, exists, mode)) {
    return std::move(*unnamed);
  }
  return WriteNamedOutput(store, records, request, log, target, exists, mode);
}

// Whether an old file may be replaced by a whole new one under its name: a
// plain file of the person's own (owner and group), with no other name and
// no access list, in a folder the person may write. Any other file is
// written in place: a replacement would be refused by the folder, or would
// cut the file's other names off or change who may use it.
bool ReplaceableWhole(const fs::path& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) return false;
  if (info.st_uid != ::geteuid() || info.st_gid != ::getegid()) return false;
  if (::faccessat(AT_FDCWD, OutputFolder(target).c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  return ::getxattr(target.c_str(), "system.posix_acl_access", nullptr, 0) < 0 && NoAccessListError(errno);
}

// An overwrite of the file itself: emptied, then written from its start.
// What was written before a failure stays.
Outcome OverwriteInPlace(CMailArticleData& store, std::span<MAILADDATA* const> records,
                         const TextOutputRequest& request, CXXFile& log, const fs::path& target) {
  CXXFile file(kOutputBlock);
  if (!file.Open(target, CFileMode::modeReadWrite | CFileMode::modeNoTruncate | CFileMode::shareDenyWrite)) {
    return OutputFailure(kCannotOpenOutput);
  }
  try {
    file.SetLength(0);
    file.Seek(0, SeekOrigin::Begin);
    BomTextWriter writer(file, request.encoding, request.format == 0);
    const bool whole = WriteOutputRecords(store, records, request.format, log, file, writer);
    file.Close();
    if (!whole) return OutputFailure(kCannotWriteOutput);
  } catch (const CFileException&) {
    try {
      if (file.IsOpen()) file.Close();
    } catch (const CFileException&) {
    }
    return OutputFailure(kCannotWriteOutput);
  }
  return {};
}

}  // namespace

bool NoAccessListError(int error) { return error == ENODATA || error == ENOTSUP || error == EOPNOTSUPP; }

Outcome OutputText(CMailArticleData& store, std::span<MAILADDATA* const> records, const TextOutputRequest& request,
                   const fs::path& dataFolder, const std::function<ExistingOutput()>& askExisting) {
  if (const std::optional<std::u16string> refused = CheckOutputTarget(request.path, dataFolder)) {
    return OutputFailure(*refused);
  }
  std::error_code ec;
  // The file itself when the name is a link: an overwrite replaces the
  // file, not the link.
  const bool exists = fs::exists(request.path, ec);
  const fs::path target = exists ? fs::canonical(request.path, ec) : request.path;
  if (ec) return OutputFailure(kCannotOutputThere);
  // A file the person may not write is not replaced, asked or not.
  if (exists) {
    const int fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return OutputFailure(kCannotOpenOutput);
    ::close(fd);
  }
  const uint64_t length = exists ? fs::file_size(target, ec) : 0;
  ExistingOutput how = ExistingOutput::Overwrite;
  if (exists && length > 0) {
    how = askExisting();
    if (how == ExistingOutput::Cancel) return Failure{};
  }
  CXXFile log(CTArticleData::kTextBlockSize);
  if (!store.OpenTextForRead(log)) return OutputFailure(kCannotOpenLog);

  if (how == ExistingOutput::Append) {
    CXXFile file(kOutputBlock);
    if (!file.Open(target, CFileMode::modeReadWrite | CFileMode::modeNoTruncate | CFileMode::shareDenyWrite)) {
      return OutputFailure(kCannotOpenOutput);
    }
    bool hadEof = false;
    try {
      if (request.format == 0 && DetectTextEncoding(file) != request.encoding) {
        file.Close();
        return OutputFailure(kEncodingMismatch);
      }
      const bool utf16 = request.encoding == kTextUtf16LE || request.encoding == kTextUtf16BE;
      if (request.format != 0 || !utf16) {
        uint8_t last = 0;
        file.Seek(static_cast<int64_t>(length) - 1, SeekOrigin::Begin);
        hadEof = file.ReadByte(last) && last == 0x1A;
      }
      file.Seek(static_cast<int64_t>(length - (hadEof ? 1 : 0)), SeekOrigin::Begin);
      if (hadEof) file.SetLength(length - 1);
      BomTextWriter writer(file, request.encoding, false);
      const bool whole = WriteOutputRecords(store, records, request.format, log, file, writer);
      file.Close();
      if (!whole) {
        CutAppendBack(target, length - (hadEof ? 1 : 0), hadEof);
        return OutputFailure(kCannotWriteOutput);
      }
    } catch (const CFileException&) {
      try {
        if (file.IsOpen()) file.Close();
      } catch (const CFileException&) {
      }
      CutAppendBack(target, length - (hadEof ? 1 : 0), hadEof);
      return OutputFailure(kCannotWriteOutput);
    }
    return {};
  }

  if (exists && !ReplaceableWhole(target)) return OverwriteInPlace(store, records, request, log, target);
  return WriteWholeOutput(store, records, request, log, target, exists);
}

// ---- EML

std::u16string MakeEmlFileName(const EMLOUTPUTJOB& job, uint32_t number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%07u", number);
  std::u16string name = job.prefix;
  for (const char* p = digits; *p; ++p) name += static_cast<char16_t>(*p);
  return name + u".eml";
}

fs::path MakeEmlFilePath(const EMLOUTPUTJOB& job, uint32_t number) {
  return job.folder / PathFromWide(MakeEmlFileName(job, number));
}

bool IsUsableEmlPrefix(std::u16string_view prefix) {
  if (prefix == u"." || prefix == u"..") return false;
  for (const char16_t c : prefix) {
    if (c < 0x20 || c == 0x7F || c == u'/') return false;
  }
  return Utf16ToUtf8(prefix).size() <= 200;
}

namespace {

bool EmlNameEqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

uint32_t FirstFreeEmlNumber(const fs::path& folder, std::u16string_view prefix) {
  const std::string head = Utf16ToUtf8(prefix);
  uint32_t highest = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != head.size() + 11 || !EmlNameEqualsNoCase(std::string_view(name).substr(0, head.size()), head) ||
        !EmlNameEqualsNoCase(std::string_view(name).substr(head.size() + 7), ".eml")) {
      continue;
    }
    uint32_t number = 0;
    bool digits = true;
    for (size_t i = head.size(); i < head.size() + 7; ++i) {
      digits = digits && name[i] >= '0' && name[i] <= '9';
      number = number * 10 + static_cast<uint32_t>(name[i] - '0');
    }
    if (digits && number > highest) highest = number;
  }
  return highest >= kLastEmlNumber ? 0 : highest + 1;
}

void CountEmlArticles(std::span<MAILADDATA* const> records, EMLOUTPUTJOB& job) {
  job.mimeCount = job.nonMimeCount = 0;
  for (const MAILADDATA* record : records) {
    if (CMailArticleData::IsMimeArticle(*record)) {
      ++job.mimeCount;
    } else {
      ++job.nonMimeCount;
    }
  }
}

Outcome OutputEml(CMailArticleData& store, std::span<MAILADDATA* const> records, EMLOUTPUTJOB& job,
                  const std::function<void()>& afterEach) {
  if (!IsUsableEmlPrefix(job.prefix)) return OutputFailure(kCannotOutputThere);
  if (const std::optional<std::u16string> refused = CheckOutputFolder(job.folder)) {
    return OutputFailure(*refused);
  }
  CXXFile log(CTArticleData::kTextBlockSize);
  // Nothing written: the run's closing message says it stopped, no more.
  if (!store.OpenTextForRead(log)) return Failure{};
  CopyBuffer copier(kOutputCopyChunk);
  const auto failure = [](const fs::path&) { return OutputFailure(kCannotWriteOutput); };
  // Each file is written whole under a hidden name beside the numbered ones;
  // a batch of them is made durable with one flush of the file system and
  // only then named, so a kill or a full disk never leaves a numbered file
  // cut short (which the next export would keep as if it were whole), and
  // the disk is not asked for a flush per file. The hidden names are this
  // export's claim on the folder, which also clears away what a killed
  // export left there; it is given up once every waiting file is named or
  // removed.
  SiblingClaim claim(job.folder, SiblingKind::Eml);
  std::vector<fs::path> waiting;
  uint64_t waitingBytes = 0;
  uint32_t named = job.writtenCount;
  // Made before the first file is written, so that each batch's flush hears
  // of any write-back of ours that failed, even one another program's flush
  // was told of first.
  FileSystemFlush flush(job.folder);
  // Names the waiting files in order; false (with failed set) when they
  // could not be made durable or one could not be named.
  fs::path failedAt;
  const auto nameWaiting = [&]() -> bool {
    if (waiting.empty()) return true;
    CountSiblingSync();
    if (!flush.Flush()) {
      for (const fs::path& writing : waiting) RemoveOutputFile(writing);
      failedAt = MakeEmlFilePath(job, job.nextNumber);
      waiting.clear();
      return false;
    }
    StoreKillPoint("eml-synced");
    size_t i = 0;
    bool whole = true;
    for (; i < waiting.size() && whole; ++i) {
      // Never over a file: one that appeared since the numbering was chosen
      // moves this mail to the next number.
      for (;;) {
        if (job.nextNumber == 0 || job.nextNumber > kLastEmlNumber) {
          failedAt = job.folder;
          whole = false;
          break;
        }
        const fs::path path = MakeEmlFilePath(job, job.nextNumber);
        const int result = NameWithoutReplacing(waiting[i], path);
        if (result == 0) {
          ++named;
          ++job.nextNumber;
          break;
        }
        if (result != EEXIST) {
          failedAt = path;
          whole = false;
          break;
        }
        ++job.nextNumber;
      }
    }
    if (!whole) --i;
    for (; i < waiting.size(); ++i) RemoveOutputFile(waiting[i]);
    waiting.clear();
    waitingBytes = 0;
    // The new names last as long as the bytes they name.
    (void)SyncFolder(job.folder);  // the files are named; a folder that cannot sync changes nothing for the user
    return whole;
  };
  // Names what waits and ends the run: with the failure of the naming if
  // it failed, else with a failure at stoppedAt when given.
  const auto finish = [&](const fs::path* stoppedAt) -> Outcome {
    const bool allNamed = nameWaiting();
    job.writtenCount = named;
    if (!allNamed) return failure(failedAt);
    if (stoppedAt != nullptr) return failure(*stoppedAt);
    return {};
  };
  for (MAILADDATA* record : records) {
    if (!CMailArticleData::IsMimeArticle(*record)) continue;
    // The waiting files take the numbers from nextNumber on.
    const uint64_t number = uint64_t{job.nextNumber} + waiting.size();
    if (job.nextNumber == 0 || number > kLastEmlNumber) return finish(&job.folder);
    const fs::path target = MakeEmlFilePath(job, static_cast<uint32_t>(number));
    fs::path writing;
    Failure unwritten;
    const SiblingWriteResult written = WriteSiblingFile(
        target,
        [&](CXXFile& file) {
          BomTextWriter writer(file, kTextShiftJis, false);
          const bool whole = store.CopyArticleText(1, *record, log, file, writer, copier);
          StoreKillPoint("eml-text-copied");
          return whole;
        },
        SiblingSync::Later, claim, writing, unwritten);
    if (written != SiblingWriteResult::Replaced) return finish(&target);
    waiting.push_back(writing);
    waitingBytes += record->length;
    ++job.writtenCount;
    if ((waiting.size() >= kEmlBatchFiles || waitingBytes >= kEmlBatchBytes) && !nameWaiting()) {
      job.writtenCount = named;
      return failure(failedAt);
    }
    if (afterEach) afterEach();
    if (job.cancel != 0) break;
  }
  return finish(nullptr);
}

}  // namespace taruvo
