// A 1 GiB mail is walked, shown, searched and its big attachment saved
// while the heap never holds more than 64 MB at once; the display stops at
// its limit with one notice and the search text goes out to its spill file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "codec/decode/CAMBForSearch.h"
#include "codec/decode/CSuperMailDecoder.h"
#include "codec/decode/DecoderTempFiles.h"
#include "foundation/files/CFileMode.h"
#include "tests/support/TestPaths.h"

// Address and thread sanitizers bring their own allocator, which replaces
// operator new; the test then counts through the allocator's hooks.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARUVO_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TARUVO_SANITIZER_ALLOCATOR 1
#endif
#endif

#if defined(TARUVO_SANITIZER_ALLOCATOR)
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

#if defined(TARUVO_SANITIZER_ALLOCATOR)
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

#if !defined(TARUVO_SANITIZER_ALLOCATOR)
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

// Writes n bytes made of copies of line (the last copy may be cut), in
// large pieces so that a gigabyte takes a second or two.
void WriteRepeated(std::ofstream& out, const std::string& line, uint64_t n) {
  std::string chunk;
  while (chunk.size() < 4 * kMiB) chunk += line;
  for (uint64_t written = 0; written < n;) {
    const uint64_t piece = std::min<uint64_t>(chunk.size(), n - written);
    out.write(chunk.data(), static_cast<std::streamsize>(piece));
    written += piece;
  }
}

// A text part of textBytes of lines, then a base64 attachment of
// base64Bytes (whole lines), then the closing delimiter.
uint64_t WriteLargeMail(const std::filesystem::path& path, uint64_t textBytes, uint64_t base64Bytes) {
  std::ofstream out(path, std::ios::binary);
  out << "Subject: large\r\nContent-Type: multipart/mixed; boundary=\"big\"\r\n\r\n"
      << "--big\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n";
  const std::string line = "日本語とASCIIの混ざった行です。 0123456789 abcdefghij\r\n";
  WriteRepeated(out, line, textBytes / line.size() * line.size());
  out << "--big\r\nContent-Type: application/octet-stream; name=big.bin\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  const std::string data = std::string(75, 'Q') + "A\r\n";  // 76 characters: 57 bytes of 0x41 0x04 0x10 ...
  WriteRepeated(out, data, base64Bytes / data.size() * data.size());
  out << "--big--\r\n";
  return static_cast<uint64_t>(out.tellp());
}

size_t Occurrences(std::u16string_view text, std::u16string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::u16string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(CSuperMailDecoderLargeMailTest, OneGibibyteInBoundedMemory) {
  test::TempDir temp;
  SetDecoderTempFolder(temp / "$$TEMP$$");
  constexpr uint64_t kTextBytes = 40 * kMiB;
  const uint64_t length = WriteLargeMail(temp / "mail", kTextBytes, 1024 * kMiB - kTextBytes);
  ASSERT_GT(length, 1023 * kMiB);

  CXXFile file(65536);
  ASSERT_TRUE(file.Open(temp / "mail", CFileMode::modeRead));
  StartCounting();
  g_peak = g_live.load();
  const int64_t start = g_live;
  CSuperMailDecoder decoder;
  ASSERT_TRUE(decoder.Decode(file, 0, 0, length, false, false, nullptr, 0, false, 0));
  EXPECT_EQ(decoder.Parts().size(), 4u);

  // The display takes the text part up to its limit and ends with the notice, once.
  decoder.WriteDisplayText(file, 0, 0, kHeaderAll, {}, nullptr, 0);
  EXPECT_TRUE(decoder.DisplayBlock().IsTruncated());
  EXPECT_GT(decoder.DisplayBlock().GetLength(), CAMBForDisplay::kLimit);
  EXPECT_LT(decoder.DisplayBlock().GetLength(), CAMBForDisplay::kLimit + 2 * 8192 + CAMBForDisplay::kNotice.size());
  {
    // The test's own copy of the display text is not the decoder's memory.
    const int64_t peakBefore = g_peak;
    {
      const CUniStr display = decoder.GetDisplayText();
      const std::u16string_view text = display.Text();
      EXPECT_EQ(Occurrences(text, CAMBForDisplay::kNotice), 1u);
      EXPECT_TRUE(text.ends_with(CAMBForDisplay::kNotice));
    }
    g_peak = std::max(peakBefore, g_live.load());
  }
  decoder.DisplayBlock().Reset();

  // The search text holds the whole text part, written out in pieces.
  {
    CAMBForSearch search(true);
    decoder.OutputText(file, 0, search, 0, nullptr, 0);
    EXPECT_FALSE(search.SpillFailed());
    EXPECT_GT(search.GetLength(), kTextBytes / 3);
    CXXFile* spill = search.GetSpillFile();
    ASSERT_NE(spill, nullptr);
    EXPECT_EQ(spill->GetLength(), search.GetLength() * 2);
  }

  ASSERT_TRUE(decoder.SavePart(file, 0, 0, temp / "big.bin"));
  const uint64_t saved = std::filesystem::file_size(temp / "big.bin");
  EXPECT_EQ(saved % 57, 0u);
  EXPECT_EQ(saved, (1024 * kMiB - kTextBytes) / 78 * 57);

  RecordProperty("peak_heap_growth_mib", static_cast<int>((g_peak - start) / kMiB));
  EXPECT_LT(g_peak - start, kHeapLimit) << "peak heap growth " << (g_peak - start) / kMiB << " MiB";
  SetDecoderTempFolder({});
}

}  // namespace
}  // namespace taruvo
