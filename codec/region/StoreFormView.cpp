// The store's form of a mail in memory, converted block by block as it is
// read; positions map between the mail and that form through each block's
// converted length, counted once when the mail is opened.
#include "codec/region/StoreFormView.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "codec/filter/CNewLineFilter.h"
#include "foundation/files/FileBlocks.h"
#include "foundation/text/ByteSearcher.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace taruvo {

namespace {

// A mail file is read in pieces of this size, each counted while it stays
// in the processor's second-level cache (1 MiB measured best against 64 KiB
// and the whole file at once).
constexpr size_t kReadPiece = size_t{1} << 20;

// Bytes of the mail per block: small enough that reading a part's header
// converts little of the body behind it.
constexpr uint64_t kBlock = 4096;

// The bytes the line-end rule writes for bytes (CR writes CR LF, an LF
// after a CR nothing, any other LF CR LF), noting in dashes (when given)
// where a "-" opens a line (after a CR or LF): the only places a MIME
// delimiter can stand. afterCr / afterLineEnd: what the byte before bytes was; base: the mail
// position of bytes[0], for the line starts noted in dashes.
uint64_t CountScalar(const char* bytes, size_t count, bool afterCr, bool afterLineEnd, uint64_t base,
                     std::vector<uint64_t>* dashes) {
  uint64_t length = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = bytes[i];
    length += c == '\r' ? 2 : c != '\n' ? 1 : afterCr ? 0 : 2;
    if (c == '-' && afterLineEnd && dashes != nullptr) dashes->push_back(base + i);
    afterCr = c == '\r';
    afterLineEnd = c == '\r' || c == '\n';
  }
  return length;
}

#if defined(__x86_64__)
// Notes the line-opening dashes of one round (rare: never in base64).
__attribute__((noinline)) void NoteDashes(uint64_t starts, uint64_t base, std::vector<uint64_t>& dashes) {
  for (; starts != 0; starts &= starts - 1) dashes.push_back(base + static_cast<unsigned>(std::countr_zero(starts)));
}

// The rounds of Count thirty-two bytes at a time; the counts gather per
// byte lane and are summed every 255 rounds, before a lane could overflow.
// A round without a CR or a "-" (and no CR just before it: every round of
// a base64 body) only counts its LFs; the others compare each byte with the
// one before it, read as a second block.
__attribute__((target("avx2"))) uint64_t CountAvx2(const char* bytes, size_t count, bool readableBefore, bool afterCr,
                                                   bool afterLineEnd, uint64_t base, std::vector<uint64_t>* dashes) {
  // The first round starts at the second byte unless the caller's bytes
  // have one before them.
  const size_t first = readableBefore ? 0 : 1;
  if (count < first + 32) return CountScalar(bytes, count, afterCr, afterLineEnd, base, dashes);
  uint64_t length = CountScalar(bytes, first, afterCr, afterLineEnd, base, dashes);
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i dash = _mm256_set1_epi8('-');
  const __m256i zero = _mm256_setzero_si256();
  __m256i endSums = zero;
  __m256i pairSums = zero;
  size_t i = first;
  bool crBefore = first == 0 ? afterCr : bytes[0] == '\r';
  while (count - i >= 32) {
    __m256i ends = zero;
    __m256i pairs = zero;
    for (int round = 0; round < 255 && count - i >= 32; ++round, i += 32) {
      const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
      const __m256i crs = _mm256_cmpeq_epi8(block, cr);
      const __m256i lfs = _mm256_cmpeq_epi8(block, lf);
      const __m256i dashesHere = _mm256_cmpeq_epi8(block, dash);
      ends = _mm256_sub_epi8(ends, _mm256_or_si256(crs, lfs));
      const __m256i rare = _mm256_or_si256(crs, dashesHere);
      if (_mm256_testz_si256(rare, rare) && !crBefore) continue;
      const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i - 1));
      const __m256i crsBefore = _mm256_cmpeq_epi8(before, cr);
      pairs = _mm256_sub_epi8(pairs, _mm256_and_si256(lfs, crsBefore));
      if (dashes != nullptr) {
        const __m256i endBefore = _mm256_or_si256(crsBefore, _mm256_cmpeq_epi8(before, lf));
        const __m256i starts = _mm256_and_si256(dashesHere, endBefore);
        if (!_mm256_testz_si256(starts, starts)) {
          NoteDashes(static_cast<uint32_t>(_mm256_movemask_epi8(starts)), base + i, *dashes);
        }
      }
      crBefore = bytes[i + 31] == '\r';
    }
    endSums = _mm256_add_epi64(endSums, _mm256_sad_epu8(ends, zero));
    pairSums = _mm256_add_epi64(pairSums, _mm256_sad_epu8(pairs, zero));
  }
  alignas(32) uint64_t sums[2][4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(sums[0]), endSums);
  _mm256_store_si256(reinterpret_cast<__m256i*>(sums[1]), pairSums);
  const uint64_t endCount = sums[0][0] + sums[0][1] + sums[0][2] + sums[0][3];
  const uint64_t pairCount = sums[1][0] + sums[1][1] + sums[1][2] + sums[1][3];
  length += (i - first) + endCount - 2 * pairCount;
  const bool crLast = bytes[i - 1] == '\r';
  return length + CountScalar(bytes + i, count - i, crLast, crLast || bytes[i - 1] == '\n', base + i, dashes);
}

// The same sixty-four bytes a round, each comparison a bit mask: the byte
// before each byte is the mask shifted by one and the last bit of the round
// before, so every byte is loaded once. A round without a CR or a "-" (and
// no CR just before it) only counts its line ends.
__attribute__((target("avx512bw,popcnt"))) uint64_t CountAvx512(const char* bytes, size_t count, bool readableBefore,
                                                                 bool afterCr, bool afterLineEnd, uint64_t base,
                                                                 std::vector<uint64_t>* dashes) {
  const size_t first = readableBefore ? 0 : 1;
  if (count < first + 64) return CountScalar(bytes, count, afterCr, afterLineEnd, base, dashes);
  uint64_t length = CountScalar(bytes, first, afterCr, afterLineEnd, base, dashes);
  // Whether the byte before the round is a CR, and whether it ends a line.
  uint64_t crBefore = first == 0 ? afterCr : bytes[0] == '\r';
  uint64_t endBefore = first == 0 ? afterLineEnd : bytes[0] == '\r' || bytes[0] == '\n';
  const __m512i cr = _mm512_set1_epi8('\r');
  const __m512i lf = _mm512_set1_epi8('\n');
  const __m512i dash = _mm512_set1_epi8('-');
  uint64_t ends = 0;
  uint64_t pairs = 0;
  size_t i = first;
  for (; count - i >= 64; i += 64) {
    const __m512i block = _mm512_loadu_si512(bytes + i);
    const uint64_t crs = _mm512_cmpeq_epi8_mask(block, cr);
    const uint64_t lfs = _mm512_cmpeq_epi8_mask(block, lf);
    const uint64_t dashesHere = _mm512_cmpeq_epi8_mask(block, dash);
    const uint64_t lineEnds = crs | lfs;
    const uint64_t crsBefore = crs << 1 | crBefore;
    const uint64_t endsBefore = lineEnds << 1 | endBefore;
    crBefore = crs >> 63;
    endBefore = lineEnds >> 63;
    ends += static_cast<uint64_t>(std::popcount(lineEnds));
    if ((crsBefore | dashesHere) == 0) continue;
    pairs += static_cast<uint64_t>(std::popcount(lfs & crsBefore));
    const uint64_t starts = dashesHere & endsBefore;
    if (dashes != nullptr && starts != 0) NoteDashes(starts, base + i, *dashes);
  }
  length += (i - first) + ends - 2 * pairs;
  return length + CountScalar(bytes + i, count - i, crBefore != 0, endBefore != 0, base + i, dashes);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

bool HasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512bw");
  return has;
}
#endif

// readableBefore: bytes[-1] may be read (it is the byte afterCr and
// afterLineEnd describe).
uint64_t Count(const char* bytes, size_t count, bool readableBefore, bool afterCr, bool afterLineEnd, uint64_t base,
               std::vector<uint64_t>* dashes) {
#if defined(__x86_64__)
  if (HasAvx512()) return CountAvx512(bytes, count, readableBefore, afterCr, afterLineEnd, base, dashes);
  if (HasAvx2()) return CountAvx2(bytes, count, readableBefore, afterCr, afterLineEnd, base, dashes);
#else
  (void)readableBefore;
#endif
  return CountScalar(bytes, count, afterCr, afterLineEnd, base, dashes);
}

}  // namespace

struct StoreFormView::Blocks {
  std::string_view mail;
  std::unique_ptr<char[]> store;  // never zero-filled: each block is written before it is read
  uint64_t capacity = 0;
  // Of each block counted so far, where it starts in the store's form; one
  // more entry, where the last counted block ends.
  std::vector<uint64_t> starts{0};
  std::vector<uint8_t> converted;
  // The mail positions of every "-" that opens a line, in order.
  std::vector<uint64_t> dashes;
  bool reading = false;  // counts taken from a mail still being read

  size_t Count() const { return converted.size(); }
  static bool AfterCr(std::string_view bytes, size_t block) { return block != 0 && bytes[block * kBlock - 1] == '\r'; }
  bool AfterCr(size_t block) const { return AfterCr(mail, block); }
  std::string_view Raw(size_t block) const { return mail.substr(block * kBlock, kBlock); }
  uint64_t Length() const { return starts.back(); }

  void Restart() {
    starts.assign(1, 0);
    dashes.clear();
  }

  // Counts the blocks of bytes not yet counted, up to whole: all of them,
  // or only the full ones.
  void CountBlocks(std::string_view bytes, bool whole) {
    for (size_t block = starts.size() - 1;; ++block) {
      const uint64_t from = block * kBlock;
      if (from >= bytes.size() || (!whole && bytes.size() - from < kBlock)) return;
      const std::string_view raw = bytes.substr(static_cast<size_t>(from), kBlock);
      const bool afterLineEnd = block != 0 && (bytes[from - 1] == '\r' || bytes[from - 1] == '\n');
      starts.push_back(starts.back() + taruvo::Count(raw.data(), raw.size(), block != 0, AfterCr(bytes, block),
                                                     afterLineEnd, from, &dashes));
    }
  }

  void TakeStart(std::string_view bytes) {
    if (!reading) Restart();
    reading = true;
    CountBlocks(bytes, false);
  }

  void Open(std::string_view bytes) {
    if (!reading) Restart();
    reading = false;
    mail = bytes;
    CountBlocks(bytes, true);
    converted.assign(starts.size() - 1, 0);
    if (capacity < Length()) {
      capacity = std::max(Length(), 2 * capacity);
      store = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(capacity));
    }
  }

  // The block that holds store position (the last one for the length).
  size_t BlockAt(uint64_t position) const {
    const auto after = std::upper_bound(starts.begin(), starts.end() - 1, position);
    return static_cast<size_t>(after - starts.begin()) - 1;
  }

  void Convert(size_t block) {
    bool afterCr = AfterCr(block);
    char* const out = store.get() + starts[block];
    // Every store the rule makes lies inside what the block writes, so the
    // blocks beside it, converted or not, stay as they are.
    [[maybe_unused]] const char* const end = WriteCrLf(Raw(block), out, afterCr);
    assert(static_cast<uint64_t>(end - store.get()) == starts[block + 1]);
    converted[block] = 1;
  }

  std::string_view Bytes(uint64_t start, uint64_t end) {
    end = std::min(end, Length());
    if (start >= end) return {};
    for (size_t block = BlockAt(start), last = BlockAt(end - 1); block <= last; ++block) {
      if (converted[block] == 0) Convert(block);
    }
    return {store.get() + start, static_cast<size_t>(end - start)};
  }

  // The store position where the mail's byte at raw begins.
  uint64_t StorePosition(uint64_t raw) const {
    const size_t block = static_cast<size_t>(std::min<uint64_t>(raw / kBlock, Count()));
    if (block == Count()) return Length();
    const uint64_t from = block * kBlock;
    return starts[block] +
           taruvo::Count(mail.data() + from, static_cast<size_t>(raw - from), block != 0, AfterCr(block), false, from,
                         nullptr);
  }
};

class StoreFormView::Storage final : public RawFile {
 public:
  explicit Storage(Blocks& blocks) : m_blocks(blocks) {}

  std::optional<uint32_t> ReadAt(uint64_t offset, void* buffer, uint32_t count) override {
    const std::string_view bytes = m_blocks.Bytes(offset, offset + count);
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    return static_cast<uint32_t>(bytes.size());
  }
  bool WriteAt(uint64_t, const void*, uint32_t) override { return false; }
  std::optional<uint64_t> Size() override { return m_blocks.Length(); }
  bool Resize(uint64_t) override { return false; }
  bool Sync() override { return true; }

 private:
  Blocks& m_blocks;
};

StoreFormView::StoreFormView()
    : CXXFile(kFileBlockSize,
              [this](const std::filesystem::path&, uint32_t) { return std::make_unique<Storage>(*m_blocks); }),
      m_blocks(std::make_unique<Blocks>()) {}

StoreFormView::~StoreFormView() = default;

void StoreFormView::TakeMailStart(std::string_view readSoFar) { m_blocks->TakeStart(readSoFar); }

void StoreFormView::OpenMail(std::string_view mail, const std::filesystem::path& name) {
  m_blocks->Open(mail);
  (void)CXXFile::Open(name, CFileMode::modeRead);
}

bool StoreFormView::OpenMailFile(const std::filesystem::path& path) {
  if (IsOpen()) Close();
  if (!m_file.Read(path, kReadPiece, [this](std::string_view readSoFar) { TakeMailStart(readSoFar); })) {
    m_blocks->reading = false;
    return false;
  }
  OpenMail(m_file.Bytes(), path);
  return true;
}

uint64_t StoreFormView::StoreLength() const { return m_blocks->Length(); }

std::string_view StoreFormView::StoreBytes(uint64_t start, uint64_t end) {
  return m_blocks->Bytes(start, end);
}

bool StoreFormView::FindLineStartPattern(uint64_t start, uint64_t end, std::string_view pattern,
                                         const std::function<bool(uint64_t position)>& found) {
  if (pattern.size() < 3 || pattern.substr(0, 2) != "\r\n" ||
      pattern.substr(2).find_first_of("\r\n") != std::string_view::npos || end > StoreLength()) {
    return false;
  }
  // In the store's form CR LF stands exactly where the mail has a line end
  // (CR, LF or CR LF), and the bytes after it are the mail's own: so the
  // pattern stands wherever the text after its CR LF follows a line end.
  const std::string_view rest = pattern.substr(2);
  const Blocks& blocks = *m_blocks;
  if (end < start + pattern.size()) return true;
  // The mail's bytes of the blocks that hold the range; each hit is then
  // checked against the range itself.
  const uint64_t from = std::max<uint64_t>(blocks.BlockAt(start) * kBlock, 1);
  const uint64_t last = std::min<uint64_t>(blocks.mail.size(), (blocks.BlockAt(end - 1) + 1) * kBlock);
  const auto* const mail = reinterpret_cast<const uint8_t*>(blocks.mail.data());
  // Whether to go on after the text at mail position at.
  const auto report = [&](uint64_t at) {
    if (mail[at - 1] != '\r' && mail[at - 1] != '\n') return true;
    const uint64_t position = blocks.StorePosition(at) - 2;
    if (position < start) return true;
    return position + pattern.size() <= end && found(position);
  };
  if (rest[0] == '-') {
    // A delimiter: only where a line opens with "-", noted as the mail was counted.
    auto at = std::lower_bound(blocks.dashes.begin(), blocks.dashes.end(), from);
    for (; at != blocks.dashes.end() && *at + rest.size() <= last; ++at) {
      if (std::memcmp(mail + *at, rest.data(), rest.size()) == 0 && !report(*at)) break;
    }
    return true;
  }
  ByteSearcher searcher;
  searcher.SetPattern(rest);
  for (uint64_t at = from; at + rest.size() <= last; ++at) {
    const uint8_t* hit = searcher.Find(mail + at, static_cast<size_t>(last - at));
    if (hit == nullptr) break;
    at = static_cast<uint64_t>(hit - mail);
    if (!report(at)) break;
  }
  return true;
}

}  // namespace taruvo
