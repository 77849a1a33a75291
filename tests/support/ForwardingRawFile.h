// A RawFile for tests that passes every operation to a real disk file, so
// that a test overrides only the step it watches or makes fail.
#pragma once

#include <memory>
#include <tuple>
#include <utility>

#include "foundation/files/DiskFile.h"
#include "foundation/files/RawFile.h"

namespace taruvo::test {

class ForwardingRawFile : public RawFile {
 public:
  explicit ForwardingRawFile(std::unique_ptr<RawFile> inner) : m_inner(std::move(inner)) {}

  std::optional<uint32_t> ReadAt(uint64_t offset, void* buffer, uint32_t count) override {
    return m_inner->ReadAt(offset, buffer, count);
  }
  bool WriteAt(uint64_t offset, const void* buffer, uint32_t count) override {
    return m_inner->WriteAt(offset, buffer, count);
  }
  std::optional<uint64_t> Size() override { return m_inner->Size(); }
  bool Resize(uint64_t length) override { return m_inner->Resize(length); }
  bool Sync() override { return m_inner->Sync(); }
  void StartWriteBack() override { m_inner->StartWriteBack(); }
  bool ForgetWritten(uint64_t offset, uint64_t length) override { return m_inner->ForgetWritten(offset, length); }

 private:
  std::unique_ptr<RawFile> m_inner;
};

// An opener for CXXFile that opens the disk file and wraps it in Wrapper,
// constructed from the opened file, its path and args.
template <typename Wrapper, typename... Args>
RawFileOpener WrappingOpener(Args&... args) {
  return [refs = std::tuple<Args&...>(args...)](const std::filesystem::path& path,
                                                uint32_t mode) -> std::unique_ptr<RawFile> {
    std::unique_ptr<RawFile> disk = OpenDiskFile(path, mode);
    if (disk == nullptr) return nullptr;
    return std::apply([&](Args&... held) { return std::make_unique<Wrapper>(std::move(disk), path, held...); }, refs);
  };
}

}  // namespace taruvo::test
