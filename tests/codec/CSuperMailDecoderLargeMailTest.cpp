// A 200 MB mail (kept to that size so the test stays short; nothing in the
// decoder depends on the size) is walked, shown, searched and its big
// attachment saved while the heap never holds more than 64 MB at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "codec/CAMBForSearch.h"
#include "codec/CSuperMailDecoder.h"
#include "codec/DecoderTempFiles.h"
#include "foundation/CFileMode.h"
#include "tests/support/TestPaths.h"

#if defined(__SANITIZE_ADDRESS__)
#define TARUVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARUVO_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(TARUVO_ADDRESS_SANITIZER)
// From the sanitizer runtime (its header is not always installed).
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#else
#include <malloc.h>
#endif

namespace {

// Live heap bytes of this test program and their peak since the last reset.
std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};

void Count(int64_t bytes) {
  const int64_t live = g_live += bytes;
  for (int64_t peak = g_peak; live > peak && !g_peak.compare_exchange_weak(peak, live);) {
  }
}

#if defined(TARUVO_ADDRESS_SANITIZER)
// The sanitizer's allocator reports every allocation of the program.
void OnMalloc(const volatile void*, size_t size) { Count(static_cast<int64_t>(size)); }
void OnFree(const volatile void* p) {
  Count(-static_cast<int64_t>(__sanitizer_get_allocated_size(p)));
}
void StartCounting() { __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree); }
#else
void StartCounting() {}
#endif

}  // namespace

#if !defined(TARUVO_ADDRESS_SANITIZER)
// Without the sanitizer, the program's own allocation functions count.
void* operator new(size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  Count(static_cast<int64_t>(malloc_usable_size(p)));
  return p;
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  Count(-static_cast<int64_t>(malloc_usable_size(p)));
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
#endif

namespace taruvo {
namespace {

constexpr uint64_t kMiB = 1024 * 1024;
constexpr int64_t kHeapLimit = 64 * kMiB;

// Writes the mail piece by piece: a text part of 40 MB of lines, a base64
// attachment of 160 MB and a closing delimiter.
uint64_t WriteLargeMail(const std::filesystem::path& path, uint64_t textBytes, uint64_t base64Bytes) {
  std::ofstream out(path, std::ios::binary);
  out << "Subject: large\r\nContent-Type: multipart/mixed; boundary=\"big\"\r\n\r\n"
      << "--big\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n";
  const std::string line = "日本語とASCIIの混ざった行です。 0123456789 abcdefghij\r\n";
  for (uint64_t written = 0; written < textBytes; written += line.size()) out << line;
  out << "--big\r\nContent-Type: application/octet-stream; name=big.bin\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  const std::string data = std::string(75, 'Q') + "A\r\n";  // 76 characters: 57 bytes of 0x41 0x04 0x10 ...
  for (uint64_t written = 0; written < base64Bytes; written += data.size()) out << data;
  out << "--big--\r\n";
  return static_cast<uint64_t>(out.tellp());
}

TEST(CSuperMailDecoderLargeMailTest, TwoHundredMegabytesInBoundedMemory) {
  test::TempDir temp;
  SetDecoderTempFolder(temp / "$$TEMP$$");
  const uint64_t length = WriteLargeMail(temp / "mail", 40 * kMiB, 160 * kMiB);
  ASSERT_GT(length, 200 * kMiB);

  CXXFile file(65536);
  ASSERT_TRUE(file.Open(temp / "mail", CFileMode::modeRead));
  StartCounting();
  g_peak = g_live.load();
  const int64_t start = g_live;
  CSuperMailDecoder decoder(true);
  ASSERT_TRUE(decoder.Decode(file, 0, 0, length, false, false, nullptr, 0, false, 0));
  EXPECT_EQ(decoder.Parts().size(), 4u);

  decoder.WriteDisplayText(file, 0, 0, kHeaderAll, {}, nullptr, 0);
  EXPECT_TRUE(decoder.DisplayBlock().IsTruncated());
  EXPECT_GT(decoder.DisplayBlock().GetLength(), CAMBForDisplay::kLimit);
  decoder.DisplayBlock().Reset();

  {
    CAMBForSearch search(true, true);
    decoder.OutputText(file, 0, search, 0, nullptr, 0);
    EXPECT_FALSE(search.SpillFailed());
    EXPECT_GT(search.GetLength(), 20 * kMiB);
    ASSERT_NE(search.GetSpillFile(), nullptr);
  }

  ASSERT_TRUE(decoder.SavePart(file, 0, 0, temp / "big.bin"));
  EXPECT_EQ(std::filesystem::file_size(temp / "big.bin") % 57, 0u);
  EXPECT_GT(std::filesystem::file_size(temp / "big.bin"), 110 * kMiB);

  RecordProperty("peak_heap_growth_mib", static_cast<int>((g_peak - start) / kMiB));
  EXPECT_LT(g_peak - start, kHeapLimit) << "peak heap growth " << (g_peak - start) / kMiB << " MiB";
  SetDecoderTempFolder({});
}

}  // namespace
}  // namespace taruvo
