// Loading and saving guarded object files.
#include "foundation/settings/GuardedObjectFile.h"

#include <cassert>
#include <new>
#include <string>

#include "foundation/settings/GenerationFiles.h"
#include "platform/archive/CArchive.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"

namespace taruvo {

// Checks the frame with its CRCs first and the archive second. Matching CRCs only show that the
// bytes are intact; Serialize can still refuse the image, and the partly filled object is then
// freed by the early return.
std::unique_ptr<CObject> ObjectFromGeneration(std::string_view file, const CRuntimeClass* runtimeClass,
                                              GenerationHeader* header) {
  GenerationHeader stored{};
  std::optional<std::string> image = ParseObjectGeneration(file, &stored);
  if (!image) return nullptr;
  std::unique_ptr<CObject> object = runtimeClass->CreateObject();
  assert(object != nullptr);
  try {
    CArchive ar = CArchive::ForLoading(*image);
    object->Serialize(ar);
  } catch (const CArchiveException&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    // An image whose counts ask for more than memory holds is damaged too.
    return nullptr;
  }
  // Copied only now, since a good frame may still hold an archive that does not load; until then
  // the caller's header stays as it was.
  if (header != nullptr) *header = stored;
  return object;
}

std::unique_ptr<CObject> ReadGuardedObjectGeneration(const std::filesystem::path& file,
                                                     const CRuntimeClass* runtimeClass,
                                                     GenerationHeader* header) {
  std::string bytes;
  // Files that cannot be opened, fail while being read or are too long all end as null here,
  // without a message and without trying the other generation.
  if (ReadGenerationFile(file, bytes) != GenerationRead::Read) return nullptr;
  return ObjectFromGeneration(bytes, runtimeClass, header);
}

bool WriteGuardedObjectGeneration(const std::filesystem::path& file, const GenerationHeader& header,
                                  std::string_view image) {
  // Writes straight over this one file, so a failure may leave it torn; keeping a sound copy
  // meanwhile is the work of CommitGenerations.
  return WriteGenerationFile(file, BuildObjectGeneration(header, image)) == GenerationWrite::Written;
}

std::unique_ptr<CObject> LoadGuardedObjectFile(const std::filesystem::path& base,
                                               const CRuntimeClass* runtimeClass,
                                               std::u16string_view description, GenerationHeader* header,
                                               uint64_t maxBytes) {
  std::unique_ptr<CObject> object;
  const NewestGeneration newest = LoadNewestGeneration(
      base,
      [&](std::string_view file) {
        // The load stops at the first generation accepted, so object ends as the newest one that
        // could be rebuilt; a refused one leaves it null for the next try.
        object = ObjectFromGeneration(file, runtimeClass, header);
        return object != nullptr;
      },
      maxBytes);
  // A damaged newest generation goes untold when the older one loads. With no generation on disk
  // both flags stay false and nothing is told either.
  if (!newest.loaded && (newest.anyDamaged || newest.anyUnopened)) {
    const std::u16string text = WideFromPath(base) + u"* ファイルが破損しています。設定が失われました。\r\n" +
                                std::u16string(description);
    CurrentPrompt().Message(text, UserPrompt::Kind::Warning);
  }
  return object;
}

bool SaveGuardedObjectFile(const std::filesystem::path& base, const CObject& object,
                           std::u16string_view description, const GenerationHeader* header, uint64_t maxBytes) {
  std::string image;
  try {
    CArchive ar = CArchive::ForStoring(image);
    // Serialize serves both directions; storing does not change the object.
    const_cast<CObject&>(object).Serialize(ar);
  } catch (const CArchiveException&) {
    CurrentPrompt().Message(u"メモリファイルに書き込めません\r\n" + std::u16string(description),
                            UserPrompt::Kind::Error);
    return false;
  }
  const std::string frame = BuildObjectGeneration(header != nullptr ? *header : GenerationHeader{}, image);
  // The bound covers the whole frame, not just the image: with maxBytes 1000 an image of 924 bytes
  // fits (924 + 76) and one of 925 is refused.
  if (frame.size() > maxBytes) {
    // Written, it would be refused as damaged at the next load: the
    // generations on disk stay as they are.
    CurrentPrompt().Message(WideFromPath(base) + u"* " + std::u16string(kObjectFileTooLargeText) + u"\r\n" +
                                std::u16string(description),
                            UserPrompt::Kind::Error);
    return false;
  }
  const CRuntimeClass* runtimeClass = object.GetRuntimeClass();
  // An existing generation counts as sound only if an object of this class can be rebuilt from it,
  // as a load would judge. If NAME0 is newer but its archive fails while NAME1 loads, NAME1 is
  // kept and NAME0 is written first.
  return CommitGenerations(
      base, frame,
      [&](const std::filesystem::path& failed) {
        CurrentPrompt().Message(WideFromPath(failed) + u" ファイルに書き込めません\r\n" + std::u16string(description),
                                UserPrompt::Kind::Error);
      },
      [&](std::string_view file) { return ObjectFromGeneration(file, runtimeClass) != nullptr; });
}

}  // namespace taruvo
