// Settings that are whole object graphs (the .DAB files): the archive image
// of one object of a fixed class, in a CRC-guarded frame, written as two
// generations NAME0 and NAME1 like the text settings files.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"
#include "platform/archive/CObject.h"

namespace taruvo {

// The object of runtimeClass rebuilt from the newest generation of base that
// checks out, or null (the caller then starts from defaults). Nothing is
// said when no generation exists; when generations were there but damaged
// or could not be opened (in use, not permitted, not a regular file), the
// user is told (through CurrentPrompt) with the base path and the
// description. With
// header, the loaded generation's 64 header bytes are copied there. A
// generation longer than maxBytes (the most the class's image can need) is
// damaged without being read.
std::unique_ptr<CObject> LoadGuardedObjectFile(const std::filesystem::path& base,
                                               const CRuntimeClass* runtimeClass,
                                               std::u16string_view description,
                                               GenerationHeader* header = nullptr,
                                               uint64_t maxBytes = kMaxGenerationFileBytes);
template <class T>
std::unique_ptr<T> LoadGuardedObjectFile(const std::filesystem::path& base, std::u16string_view description,
                                         uint64_t maxBytes = kMaxGenerationFileBytes) {
  return std::unique_ptr<T>(static_cast<T*>(
      LoadGuardedObjectFile(base, &T::kRuntimeClass, description, nullptr, maxBytes).release()));
}

// Told when a save would write a file longer than its reader takes.
inline constexpr std::u16string_view kObjectFileTooLargeText =
    u"ファイルが大きすぎるため保存できませんでした。前回保存した内容が残っています。";

// Archives the object (no class record in front) and writes both
// generations. False when archiving failed or the file would be longer than
// maxBytes (the bound its load is given; no file touched in either case), or
// when a generation could not be written; each failure has been told to the
// user with the description. A null header means 64 zero bytes.
[[nodiscard]] bool SaveGuardedObjectFile(const std::filesystem::path& base, const CObject& object,
                                         std::u16string_view description,
                                         const GenerationHeader* header = nullptr,
                                         uint64_t maxBytes = kMaxGenerationFileBytes);

// One generation file: the object, or null when the file cannot be opened
// or does not check out (frame, CRCs, archive).
std::unique_ptr<CObject> ReadGuardedObjectGeneration(const std::filesystem::path& file,
                                                     const CRuntimeClass* runtimeClass,
                                                     GenerationHeader* header = nullptr);

// Writes one generation file holding image (an archive image) in its frame;
// false when it could not be written. SaveGuardedObjectFile writes both.
[[nodiscard]] bool WriteGuardedObjectGeneration(const std::filesystem::path& file, const GenerationHeader& header,
                                                std::string_view image);

// The object from the bytes of one generation file, or null when they do
// not check out.
std::unique_ptr<CObject> ObjectFromGeneration(std::string_view file, const CRuntimeClass* runtimeClass,
                                              GenerationHeader* header = nullptr);

}  // namespace taruvo
