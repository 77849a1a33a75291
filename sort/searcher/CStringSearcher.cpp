/*
 * Extends the in-memory search to text in a file and stores a searcher in an archive. SearchFile
 * reads overlapping blocks and runs the inherited Search on each until one matches or the text
 * ends. Serialize keeps the pattern and its switches but not the compiled cells, which loading
 * rebuilds through Compile.
 */
#include "sort/searcher/CStringSearcher.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "foundation/files/CXXFile.h"
#include "platform/archive/CArchive.h"

namespace taruvo {

TARUVO_IMPLEMENT_SERIAL(CStringSearcher, CObject, 0)

namespace {

constexpr uint32_t kSearcherSchema = 1;

}  // namespace

bool CStringSearcher::SearchFile(CXXFile& file, uint64_t offset, uint64_t length) const {
  static_assert(std::endian::native == std::endian::little, "the file text is UTF-16LE");
  // Nothing can match without cells, and the overlap below needs at least one to be positive.
  if (GetCellCount() == 0) return false;
  length &= ~uint64_t{1};
  std::vector<char16_t> block(kFileBlockBytes / 2);
  // An occurrence takes at most two units per cell, so one that crosses the
  // border has at most this many units before it.
  const size_t overlap = static_cast<size_t>(2 * GetCellCount() - 1);
  for (uint64_t done = 0; done < length;) {
    const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(kFileBlockBytes, length - done));
    file.Seek(static_cast<int64_t>(offset + done), SeekOrigin::Begin);
    const uint32_t got = file.Read(block.data(), want);
    if (got < 2) return false;
    const size_t units = got / 2;
    if (Search(std::u16string_view(block.data(), units))) return true;
    // A short read means the file ended early; otherwise this block reached the end of the range.
    // Either way no further block follows.
    if (got < want || done + got >= length) return false;
    size_t next = units;
    size_t counted = 0;
    // Walks back until the overlap is counted. With 3 cells it is 5, so a full block of 524,288
    // units without ignored blanks gives next = 524,283. Stopping at i = 1 keeps next above 0, so
    // done always grows.
    for (size_t i = units; i-- > 1;) {
      if (IgnoresBlanks() && IsSearchWhiteSpace(block[i])) continue;
      if (++counted == overlap) {
        next = i;
        break;
      }
    }
    // next counts units, done counts bytes.
    done += next * 2;
  }
  return false;
}

void CStringSearcher::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU32(kSearcherSchema);
    ar.WriteString(GetPattern());
    ar.WriteU32(IsCaseSensitive() ? 1 : 0);
    ar.WriteU32(IsWidthSensitive() ? 1 : 0);
    ar.WriteU32(IgnoresBlanks() ? 1 : 0);
    ar.WriteU32(IsKanaSensitive() ? 1 : 0);
    return;
  }
  const uint32_t schema = ar.ReadU32();
  // The reads must keep the order of the writes above, as the record carries no field names.
  const std::u16string pattern = ar.ReadString();
  const bool caseSensitive = ar.ReadU32() != 0;
  const bool widthSensitive = ar.ReadU32() != 0;
  const bool ignoreBlanks = ar.ReadU32() != 0;
  const bool kanaSensitive = schema >= 1 ? ar.ReadU32() != 0 : true;
  // A pattern that no longer compiles finds nothing; the list drops it.
  (void)Compile(pattern, caseSensitive, widthSensitive, ignoreBlanks, kanaSensitive);
}

}  // namespace taruvo
