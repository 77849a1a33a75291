// Reading and writing the index file.
#include "store/files/IndexFile.h"

#include <cstring>
#include <string>

#include "foundation/digests/Crc32.h"
#include "platform/archive/CArchive.h"
#include "platform/files/HugePages.h"

namespace taruvo {
namespace {

void Damage(CArchive& ar) { ar.Fail(CArchiveException::genericException); }

template <typename T>
void WriteBlockWithCrc(CArchive& ar, const std::vector<T>& values) {
  const size_t bytes = values.size() * sizeof(T);
  ar.WriteBytes(values.data(), bytes);
  ar.WriteU32(Crc32(values.data(), bytes));
}

template <typename T>
void WriteCountedArray(CArchive& ar, const std::vector<T>& values) {
  ar.WriteCount(values.size());
  WriteBlockWithCrc(ar, values);
}

// n values and their CRC; the caller has checked that n is plausible.
template <typename T>
std::vector<T> ReadBlockWithCrc(CArchive& ar, uint64_t n) {
  if (n > ar.BytesLeft() / sizeof(T)) ar.Fail(CArchiveException::endOfFile);
  std::vector<T> values;
  values.reserve(n);
  AdviseHugePages(values.data(), n * sizeof(T));
  values.resize(n);
  ar.ReadBytes(values.data(), n * sizeof(T));
  if (ar.ReadU32() != Crc32(values.data(), n * sizeof(T))) Damage(ar);
  return values;
}

// A counted array that must hold exactly one entry per record.
std::vector<uint32_t> ReadArrayOfRecordCount(CArchive& ar, uint64_t n) {
  if (ar.ReadCount(sizeof(uint32_t)) != n) Damage(ar);
  return ReadBlockWithCrc<uint32_t>(ar, n);
}

void CheckPermutation(CArchive& ar, const std::vector<uint32_t>& order, size_t n) {
  std::vector<bool> seen(n);
  for (const uint32_t index : order) {
    if (index >= n || seen[index]) Damage(ar);
    seen[index] = true;
  }
}

std::vector<MAILADDATA> ReadRecords(CArchive& ar, uint16_t version, uint64_t n) {
  const size_t size = RecordSizeForVersion(version);
  if (n > ar.BytesLeft() / size) ar.Fail(CArchiveException::endOfFile);
  // Converted straight from the file's image: no copy of the block.
  const std::string_view stored = ar.ReadView(n * size);
  if (ar.ReadU32() != Crc32(stored.data(), stored.size())) Damage(ar);
  std::vector<MAILADDATA> records;
  records.reserve(n);
  AdviseHugePages(records.data(), n * sizeof(MAILADDATA));
  for (size_t i = 0; i < n; ++i) records.push_back(ConvertRecord(stored.substr(i * size, size), version));
  return records;
}

// The thread view of n records into index.
void ReadThreadBlock(CArchive& ar, size_t n, IndexContents& index) {
  // Any other value than the thread view shows the flat list.
  index.viewMode = ar.ReadU32();
  index.threadOrder = ReadArrayOfRecordCount(ar, n);
  CheckPermutation(ar, index.threadOrder, n);
  index.threadDepth = ReadArrayOfRecordCount(ar, n);
  index.parentIndex = ReadBlockWithCrc<int32_t>(ar, n);
  for (const int32_t parent : index.parentIndex) {
    if (parent < -1 || parent >= static_cast<int64_t>(n)) Damage(ar);
  }
  index.hasThreadBlock = true;
}

bool ThreadBlockIsWhole(const IndexContents& index) {
  const size_t n = index.records.size();
  return index.threadOrder.size() == n && index.threadDepth.size() == n && index.parentIndex.size() == n;
}

}  // namespace

void StoreIndex(CArchive& ar, const IndexContents& index, bool threading) {
  // Thread data that is not whole is left out, so that the next load
  // extracts the threads again instead of reading a view that does not fit.
  const bool threadBlock = threading && ThreadBlockIsWhole(index);
  // The image at its size at once (counts and CRCs at their largest): on
  // this machine the faults of memory touched anew cost more than the
  // writes, and growing the image by copies touched twice its size.
  constexpr size_t kArrayOverhead = 10;
  size_t bytes = 64 + index.records.size() * kRecordSizeV5 + kArrayOverhead + index.order.size() * sizeof(uint32_t);
  if (threadBlock) {
    bytes += 3 * kArrayOverhead + index.threadOrder.size() * sizeof(index.threadOrder[0]) +
             index.threadDepth.size() * sizeof(index.threadDepth[0]) +
             index.parentIndex.size() * sizeof(index.parentIndex[0]);
  }
  ar.ReserveForStoring(bytes);
  ar.WriteU16(kIndexVersion);
  ar.WriteU32(index.position);
  ar.WriteU32(static_cast<uint32_t>(index.records.size()));
  const size_t storedBytes = index.records.size() * kRecordSizeV5;
  char* stored = ar.AppendForStoring(storedBytes);
  for (size_t i = 0; i < index.records.size(); ++i) StoreRecordBytes(index.records[i], stored + i * kRecordSizeV5);
  ar.WriteU32(Crc32(stored, storedBytes));
  WriteCountedArray(ar, index.order);
  ar.WriteU32(threadBlock ? 1 : 0);
  if (!threadBlock) return;
  ar.WriteU32(index.viewMode);
  WriteCountedArray(ar, index.threadOrder);
  WriteCountedArray(ar, index.threadDepth);
  WriteBlockWithCrc(ar, index.parentIndex);
}

IndexContents LoadIndex(CArchive& ar, bool threading) {
  IndexContents index;
  // A version above 5 is read in the layout of version 5.
  index.version = ar.ReadU16();
  index.position = ar.ReadU32();
  const int32_t count = ar.ReadI32();
  if (count < 0) Damage(ar);
  index.records = ReadRecords(ar, index.version, static_cast<uint64_t>(count));
  // The cached server state of a record describes the lists of the run that
  // saved it; this run computes it again before showing it.
  for (MAILADDATA& record : index.records) record.flags &= ~MailFlag::kDisplayStateValid;
  const size_t n = index.records.size();
  // The position is kept as read: the mail window takes it only when it
  // names a row, and the removal of records starts anew from 0.
  index.order = ReadArrayOfRecordCount(ar, n);
  CheckPermutation(ar, index.order, n);
  index.viewMode = 1;
  const uint32_t threadFlag = index.version >= 4 ? ar.ReadU32() : 0;
  // A room without threads never reads the block: whatever it holds, the
  // records and their order are all that room uses.
  if (threading && threadFlag != 0) {
    ReadThreadBlock(ar, n, index);
    return index;
  }
  if (threading || threadFlag != 0) {
    // Without a usable thread block every parent is unknown; a room that
    // keeps threads extracts them again.
    for (MAILADDATA& record : index.records) {
      record.parentId = 0;
      record.referenceDistance = kUnresolvedReference;
      if (threading) record.flags |= MailFlag::kThreadWork;
    }
    index.threadsToBuild = threading;
  }
  return index;
}

}  // namespace taruvo
