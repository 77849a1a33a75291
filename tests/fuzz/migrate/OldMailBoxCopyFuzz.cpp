// One predecessor mailbox copied into a new room as the migration wizard
// copies it: the old index (made by the harness to point at each line of
// the text, the first byte choosing its schema and which records came as
// titles only) and the text log of any bytes become a room's log and index.
// The copy never crashes, leaves the predecessor's folder as it was and no
// half-made file in LOG/, and the new room opens with every article it
// counted, each inside its text log.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "migrate/CMailBoxDB.h"
#include "migrate/OldLogQuestions.h"
#include "migrate/OldMailBoxImport.h"
#include "migrate/PredecessorMailDecoders.h"
#include "store/files/DataFolder.h"
#include "store/files/StoreTexts.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "tests/fuzz/FolderSnapshot.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzRoom.h"
#include "tests/fuzz/ScratchFolder.h"
#include "tests/fuzz/migrate/QuietImportHost.h"
#include "tests/fuzz/migrate/OldMixOfLines.h"

namespace {

using namespace taruvo;
namespace fs = std::filesystem;

class QuietProgress final : public OldMailBoxImportProgress {
 public:
  void Open(const OldMailBoxImportCounts&) override {}
  void Refresh(const OldMailBoxImportCounts&) override {}
  void Complete(const OldMailBoxImportCounts&) override {}
};

class DecliningQuestions final : public OldLogQuestions {
 public:
  std::optional<std::u16string> AskMemberId(std::u16string_view, std::span<const std::u16string>) override {
    return std::nullopt;
  }
  void TextFileUnusable(TextFileProblem, const IndexConversionPaths&) override {}
};

void PutBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterMigrateClasses(), true);
  (void)registered;
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const fs::path base = fuzz::FreshScratchFolder("old-copy");
  const fs::path source = base / "lurabet";
  const fs::path folder = base / "data";
  std::error_code ignored;
  fs::create_directories(source / "MAIL", ignored);
  fs::create_directories(folder / "LOG", ignored);
  PutBytes(source / "MAIL" / "ABC12345.MIX", fuzz::OldMixOfLines(data[0], text));
  PutBytes(source / "MAIL" / "ABC12345.TXT", text);
  const auto sourceBefore = fuzz::FolderSnapshot(source);

  if (!SetDataFolder(folder)) return 0;
  CRoomInfoArray registry;
  CRoomInfoArray* previousRegistry = SetRoomRegistry(&registry);
  PredecessorMailDecoders decoders;
  OldMailDecoderSource* previousDecoders = SetOldMailDecoderSource(&decoders);
  QuietProgress progress;
  fuzz::QuietImportHost host;
  DecliningQuestions questions;
  OldMailBoxImport import(registry, host, progress, questions);
  const OldMailBoxImportResult result =
      import.ImportOldMailBox(OldMailBoxImportRequest{source, u"ABC12345", false, {u"ABC12345", u"", u""}});

  fuzz::Check(fuzz::FolderSnapshot(source) == sourceBefore);
  for (const auto& entry : fs::directory_iterator(folder / "LOG", ignored)) {
    fuzz::Check(entry.path().filename().string().find('$') == std::string::npos);
  }
  if (result.roomId != 0) {
    CMailArticleData store;
    (void)store.Load(fuzz::RoomKey(result.roomId), StoreText::kIndexFile);
    if (result.messages.empty()) fuzz::Check(store.GetRecordCount() == static_cast<size_t>(result.counts.imported));
    const uintmax_t textSize = fs::file_size(store.GetTextFilePath(), ignored);
    for (size_t i = 0; i < store.GetRecordCount(); ++i) {
      const MAILADDATA& record = *store.GetRecord(i);
      fuzz::Check(!ignored && record.textOffset + record.length <= textSize);
    }
  }
  SetOldMailDecoderSource(previousDecoders);
  SetRoomRegistry(previousRegistry);
  fs::remove_all(base, ignored);
  return 0;
}
