// Writing and checking the Unicode cache of one spool file.
#include "store/import/SpoolUnicodeCache.h"

#include <system_error>

#include "codec/header/CMailHeaderInfo.h"
#include "codec/decode/CUnicodeCache.h"
#include "codec/header/InternalHeaderLines.h"
#include "codec/decode/UnicodeCacheBuilder.h"
#include "foundation/CFileMode.h"
#include "foundation/CXXMemFile.h"
#include "foundation/DiskFile.h"
#include "foundation/FileBlocks.h"
#include "platform/AsciiCase.h"
#include "platform/FileErrors.h"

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

// The cache's bytes, built in memory with its head still zero: the builder
// seeks back and forth in its output, and on disk every such step was a
// system call (and a change of the file's length the journal records).
bool BuildCacheBytes(CXXFile& spool, const MailPlace& place, CXXMemFile& memory) {
  memory.Open(std::filesystem::path());
  const uint8_t zeros[kSpoolCacheHeadSize] = {};
  memory.Write(zeros, sizeof zeros);
  return BuildUnicodeCache(spool, 0, place.offset, place.length, memory);
}

// Writes the built bytes, head zero, then the head: a reader (or the import
// after a crash) that finds no magic passes the file over.
SpoolCacheResult WriteCacheFile(std::string_view bytes, const MailPlace& place, CXXFile& cache) {
  cache.Write(bytes.data(), bytes.size());
  uint8_t head[kSpoolCacheHeadSize];
  StoreLE32(head, kSpoolCacheMagic);
  StoreLE32(head + 4, static_cast<uint32_t>(place.length));
  cache.SeekToBegin();
  cache.Write(head, sizeof head);
  cache.Close();
  return SpoolCacheResult::Written;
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
  CXXMemFile memory;
  try {
    if (!BuildCacheBytes(spool, place, memory)) return SpoolCacheResult::NoParts;
  } catch (const CFileException&) {
    return SpoolCacheResult::Failed;
  }
  const std::filesystem::path cachePath = SpoolUnicodeCachePath(spoolPath);
  // The cache is new and only this worker writes it; a reader that comes
  // early finds no magic in its head and passes it over.
  CXXFile cache(kFileBlockSize, OpenUnsharedDiskFile);
  if (!cache.Open(cachePath, CFileMode::modeWrite | CFileMode::modeCreate | CFileMode::shareExclusive, true)) {
    return SpoolCacheResult::Failed;
  }
  SpoolCacheResult result = SpoolCacheResult::Failed;
  try {
    result = WriteCacheFile(memory.GetContents(), place, cache);
  } catch (const CFileException&) {
    result = SpoolCacheResult::Failed;
  }
  if (result != SpoolCacheResult::Written) {
    try {
      if (cache.IsOpen()) cache.Close();
    } catch (const CFileException&) {
    }
    std::error_code ec;
    std::filesystem::remove(cachePath, ec);
  }
  return result;
}

SpoolCacheResult WriteSpoolUnicodeCache(const std::filesystem::path& spoolPath) {
  CXXFile spool(kSpoolReadBlockSize, OpenUnsharedDiskFile);
  if (!spool.Open(spoolPath, CFileMode::modeRead | CFileMode::modeRegularFile, false)) {
    return SpoolCacheResult::Unreadable;
  }
  return WriteSpoolUnicodeCache(spoolPath, spool);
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
