// The Unicode cache of one received spool file: "<spool file>.uc$", a small
// head (0xB0B2 and the mail's length) and the mail's one cache record, which
// the import takes over into the room's cache instead of decoding again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "foundation/files/CXXFile.h"

namespace taruvo {

inline constexpr uint32_t kSpoolCacheMagic = 0xB0B2;
inline constexpr size_t kSpoolCacheHeadSize = 8;

// "<spool path>.uc$".
std::filesystem::path SpoolUnicodeCachePath(const std::filesystem::path& spoolPath);

enum class SpoolCacheResult {
  Written,
  Unfinished,  // the first line is not "Type..." (the file is still being written)
  Fragment,    // a message/partial piece: joined later, never cached
  NoParts,     // the decoder found nothing to store
  Failed,      // the cache file could not be created or written
  Unreadable,  // the spool file could not be opened (gone, or not a file)
};

// Reads the open spool file from its start and writes its ".uc$" file beside
// spoolPath. The file gets its name only once it is whole (where the file
// system cannot do that, its head's magic is written last), so a file cut
// short by a crash never passes for a finished one; any outcome but Written
// leaves no ".uc$". Buffers are kept per thread for the next call.
[[nodiscard]] SpoolCacheResult WriteSpoolUnicodeCache(const std::filesystem::path& spoolPath, CXXFile& spool);
// Opens a finished spool file for WriteSpoolUnicodeCache: a regular file
// only, no link followed, without share locks (spool files are written by
// this process and nobody else opens them while their cache is made).
// Null when it cannot be opened.
[[nodiscard]] std::unique_ptr<CXXFile> OpenSpoolForCache(const std::filesystem::path& spoolPath);

// True when cache holds a finished spool cache for a mail of mailLength
// bytes whose record checks out with key; the record then starts at
// kSpoolCacheHeadSize, and recordLength (when given) receives its length.
[[nodiscard]] bool IsSpoolUnicodeCacheFor(CXXFile& cache, uint64_t mailLength, uint32_t key,
                                          uint64_t* recordLength = nullptr);

}  // namespace taruvo
