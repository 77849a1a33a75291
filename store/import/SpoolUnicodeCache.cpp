// Writing and checking the Unicode cache of one spool file.
#include "store/import/SpoolUnicodeCache.h"

#include <string>

#include "codec/decode/CUnicodeCache.h"
#include "codec/decode/UnicodeCacheBuilder.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/files/ByteScramble.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXMemFile.h"
#include "foundation/files/DiskFile.h"
#include "foundation/files/FileBlocks.h"
#include "platform/text/AsciiCase.h"
#include "platform/files/FileErrors.h"
#include "platform/files/WholeFiles.h"
#include "store/files/KillPoints.h"

namespace taruvo {

std::filesystem::path SpoolUnicodeCachePath(const std::filesystem::path& spoolPath) {
  std::filesystem::path path = spoolPath;
  path += ".uc$";
  return path;
}

namespace {

// A spool file is read through blocks of this size (most mails fit one).
constexpr int32_t kSpoolReadBlockSize = 65536;

bool StartsWithTypeNoCase(const std::string& line) {
  static constexpr char kType[] = "type";
  if (line.size() < 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    if (AsciiLower(line[i]) != kType[i]) return false;
  }
  return true;
}

struct MailPlace {
  uint64_t offset = 0;
  uint64_t length = 0;
};

// Where the mail starts after the internal lines, and whether it may be cached.
SpoolCacheResult LocateMail(CXXFile& spool, MailPlace& place) {
  spool.SeekToBegin();
  std::string first;
  if (!spool.ReadLine(first) || !StartsWithTypeNoCase(first)) return SpoolCacheResult::Unfinished;
  spool.SeekToBegin();
  INTERNAL_HEADER internal;
  ReadInternalHeaderLines(spool, 0, internal);
  place.offset = spool.GetPosition();
  place.length = spool.GetLength() - place.offset;
  HeaderLines lines;
  ReadHeaderBlock(spool, 0, lines);
  CMailHeaderInfo info;
  (void)info.Parse(lines, HeaderFieldMask::kContentType, -1);
  if (info.isPartial != 0) return SpoolCacheResult::Fragment;
  return SpoolCacheResult::Written;
}

// A thread keeps buffers up to this size for its next job; a larger one,
// left by a large mail, is given back.
constexpr size_t kKeptSpoolBuffer = size_t{1} << 20;

// What one thread keeps from job to job, so that a job allocates little:
// workers make thousands of caches in an access.
struct SpoolCacheBuffers {
  CXXMemFile built;       // the cache as it is built, head still zero
  std::string stored;     // the cache's bytes as stored (scrambled)
};

SpoolCacheBuffers& ThreadSpoolCacheBuffers() {
  static thread_local SpoolCacheBuffers buffers;
  return buffers;
}

void GiveBackLargeBuffer(std::string& buffer) {
  if (buffer.capacity() > kKeptSpoolBuffer) std::string().swap(buffer);
}

// The cache's bytes, built in memory with its head still zero: the builder
// seeks back and forth in its output, and on disk every such step was a
// system call (and a change of the file's length the journal records).
bool BuildCacheBytes(CXXFile& spool, const MailPlace& place, CXXMemFile& memory) {
  memory.Open(std::filesystem::path());
  const uint8_t zeros[kSpoolCacheHeadSize] = {};
  memory.Write(zeros, sizeof zeros);
  return BuildUnicodeCache(spool, 0, place.offset, place.length, memory);
}

// The file's bytes as stored: the built bytes with their head, scrambled.
void StoredCacheBytes(std::string_view built, const MailPlace& place, std::string& stored) {
  stored.resize(built.size());
  uint8_t head[kSpoolCacheHeadSize];
  StoreLE32(head, kSpoolCacheMagic);
  StoreLE32(head + 4, static_cast<uint32_t>(place.length));
  auto* out = reinterpret_cast<uint8_t*>(stored.data());
  ScrambleBytes(head, out, sizeof head);
  ScrambleBytes(reinterpret_cast<const uint8_t*>(built.data()) + sizeof head, out + sizeof head,
                built.size() - sizeof head);
}

}  // namespace

SpoolCacheResult WriteSpoolUnicodeCache(const std::filesystem::path& spoolPath, CXXFile& spool) {
  MailPlace place;
  try {
    const SpoolCacheResult located = LocateMail(spool, place);
    if (located != SpoolCacheResult::Written) return located;
  } catch (const CFileException&) {
    return SpoolCacheResult::Unfinished;
  }
  SpoolCacheBuffers& buffers = ThreadSpoolCacheBuffers();
  try {
    if (!BuildCacheBytes(spool, place, buffers.built)) return SpoolCacheResult::NoParts;
    StoredCacheBytes(buffers.built.GetContents(), place, buffers.stored);
    buffers.built.Close();
  } catch (const CFileException&) {
    return SpoolCacheResult::Failed;
  }
  // The file appears under its name only once it is whole (or, where the
  // file system cannot do that, with its head written last): a reader that
  // comes early, or the import after a crash, never takes a cache cut short.
  const bool written = WriteFileWhole(SpoolUnicodeCachePath(spoolPath), buffers.stored, kSpoolCacheHeadSize,
                                      WholeFileWay::Best, [] { StoreKillPoint("spool-cache-written"); });
  GiveBackLargeBuffer(buffers.stored);
  return written ? SpoolCacheResult::Written : SpoolCacheResult::Failed;
}

std::unique_ptr<CXXFile> OpenSpoolForCache(const std::filesystem::path& spoolPath) {
  auto spool = std::make_unique<CXXFile>(kSpoolReadBlockSize, OpenUnsharedDiskFile);
  if (!spool->Open(spoolPath, CFileMode::modeRead | CFileMode::modeRegularFile, false)) return nullptr;
  return spool;
}

bool IsSpoolUnicodeCacheFor(CXXFile& cache, uint64_t mailLength, uint32_t key, uint64_t* recordLength) {
  uint8_t head[kSpoolCacheHeadSize];
  try {
    cache.SeekToBegin();
    if (cache.Read(head, sizeof head) != sizeof head) return false;
  } catch (const CFileException&) {
    return false;
  }
  if (LoadLE32(head) != kSpoolCacheMagic || LoadLE32(head + 4) != static_cast<uint32_t>(mailLength)) return false;
  CUnicodeCache record;
  if (!record.Read(cache, kSpoolCacheHeadSize, true, key)) return false;
  if (recordLength != nullptr) *recordLength = record.TotalLength();
  return true;
}

}  // namespace taruvo
