// Windowed pattern search over a file range.
#include "codec/region/RegionSearch.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "codec/region/FileRegion.h"
#include "codec/region/StoreFormView.h"
#include "foundation/text/ByteSearcher.h"

namespace taruvo {

namespace {

constexpr uint64_t kWindow = 0xFFFFF;

}  // namespace

void SearchRegion(CXXFile& file, uint64_t start, uint64_t length, std::string_view pattern, size_t lookAhead,
                  const RegionHit& hit) {
  if (pattern.empty()) return;
  const uint64_t end = start + length;
  if (length < pattern.size()) return;
  // A hit is given the same bytes after it wherever it lies: the pattern and
  // the look-ahead, as far as the range goes.
  const size_t reach = pattern.size() + lookAhead;
  // A mail read in the store's form is searched as it is, so that the
  // bytes between the hits (attachments) are never converted.
  if (auto* const view = dynamic_cast<StoreFormView*>(&file); view != nullptr && view->IsOpen()) {
    if (view->FindLineStartPattern(start, end, pattern, [&](uint64_t position) {
          return hit(position, view->StoreBytes(position, std::min<uint64_t>(end, position + reach)));
        })) {
      return;
    }
  }
  ByteSearcher searcher;
  searcher.SetPattern(pattern);
  // One buffer for every window, never zero-filled: each read writes what is
  // then searched. Bytes in memory need none: they are searched in place,
  // window by window as from a file, so every hit sees the same bytes after it.
  const std::optional<std::string_view> memory = BytesInMemory(file, 0, end);
  const uint64_t bufferSize = memory ? 0 : std::min<uint64_t>(pattern.size() + kWindow + lookAhead, length);
  const auto buffer = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(bufferSize));
  for (uint64_t position = start; end - position >= pattern.size();) {
    const uint64_t window = std::min<uint64_t>(pattern.size() + kWindow, end - position);
    const uint64_t readLength = std::min<uint64_t>(window + lookAhead, end - position);
    const char* data = buffer.get();
    uint64_t got = 0;
    if (memory) {
      const uint64_t held = position < memory->size() ? memory->size() - position : 0;
      got = std::min(readLength, held);
      data = memory->data() + std::min<uint64_t>(position, memory->size());
    } else {
      file.Seek(static_cast<int64_t>(position), SeekOrigin::Begin);
      got = file.Read(buffer.get(), static_cast<uint32_t>(readLength));
    }
    if (got < window) return;  // the file is shorter than the range
    for (size_t at = 0; at + pattern.size() <= window;) {
      const auto* found = static_cast<const char*>(
          static_cast<const void*>(searcher.Find(data + at, static_cast<size_t>(window) - at)));
      if (found == nullptr) break;
      at = static_cast<size_t>(found - data);
      if (!hit(position + at, std::string_view(found, std::min<uint64_t>(got - at, reach)))) return;
      ++at;
    }
    if (window == end - position) return;
    position += window - (pattern.size() - 1);
  }
}

}  // namespace taruvo
