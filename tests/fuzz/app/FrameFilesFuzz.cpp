// FRAMES.DAT and TOOLBARS.DAT as files in the data folder, read at start-up
// and written at the end of the run: their two generations with their
// frames, the choice of the newest sound one, the damaged ones kept aside,
// then a save and a second start. (FrameSettingsFuzz gives the line
// parsers text directly; this one goes through the files.) The shape byte
// chooses the file and how its generations lie: the rest of the input as
// the text of a framed generation 0, or as the raw bytes of generation 0,
// with a sound or a damaged generation 1 beside it, or a link out of the
// data folder in its place. Promises: nothing outside the data folder
// changes; a file that loads saves and loads again to the same values; a
// file that does not load while its generations exist has each one's bytes
// kept in the data folder after the save.
#include <sys/time.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "appcore/settings/CToolBarCustomizeData.h"
#include "appcore/settings/FramesSettings.h"
#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"
#include "tests/fuzz/FolderSnapshot.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/GenerationInput.h"
#include "tests/fuzz/ScratchFolder.h"

// Named for this harness: the harnesses share unity batches.
namespace frame_files_fuzz {

using namespace taruvo;
namespace fs = std::filesystem;

void PutFile(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Generation 1 written a minute later than generation 0, so it is read first.
void MakeNewer(const fs::path& path) {
  const struct timeval times[2] = {{1700000060, 0}, {1700000060, 0}};
  (void)lutimes(path.c_str(), times);
}

void MakeOlder(const fs::path& path) {
  const struct timeval times[2] = {{1700000000, 0}, {1700000000, 0}};
  (void)lutimes(path.c_str(), times);
}

// Loads the file into values (true when it loaded) and returns their text.
bool Load(bool toolbars, const fs::path& folder, std::u16string& values) {
  if (toolbars) {
    CToolBarCustomizeData layout;
    const bool loaded = LoadToolBars(folder, layout);
    values = layout.FormatText();
    return loaded;
  }
  FramesSettings frames;
  const bool loaded = LoadFramesSettings(folder, frames);
  values = FormatFramesText(frames);
  return loaded;
}

bool Save(bool toolbars, const fs::path& folder) {
  if (toolbars) {
    CToolBarCustomizeData layout;
    (void)LoadToolBars(folder, layout);
    return SaveToolBars(folder, layout);
  }
  FramesSettings frames;
  (void)LoadFramesSettings(folder, frames);
  return SaveFramesSettings(folder, frames);
}

int Run(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t shape = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool toolbars = (shape & 1) != 0;
  const fs::path base = fuzz::FreshScratchFolder("frame-files");
  const fs::path folder = base / "data";
  const fs::path outside = base / "elsewhere";
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  fs::create_directories(outside, ignored);
  const fs::path file = folder / (toolbars ? kToolBarsFileName : kFramesFileName);
  const fs::path first = GenerationPath(file, 0);
  const fs::path second = GenerationPath(file, 1);
  if ((shape & 2) != 0) {
    PutFile(first, rest);
  } else {
    fuzz::WriteTextGenerationInput(file, rest);
  }
  MakeOlder(first);
  switch ((shape >> 2) & 3) {
    case 1:
      // A sound generation 1, newer.
      PutFile(second, BuildTextGeneration(GenerationHeader{}, toolbars ? "[ToolBar]\n" : "Iconic=0\n"));
      MakeNewer(second);
      break;
    case 2:
      // A damaged generation 1, newer.
      PutFile(second, rest.substr(0, rest.size() / 2));
      MakeNewer(second);
      break;
    case 3:
      // A link out of the data folder in place of generation 1.
      PutFile(outside / "victim", rest);
      fs::create_symlink(outside / "victim", second, ignored);
      break;
    default:
      break;
  }
  const auto outsideBefore = fuzz::FolderSnapshot(outside);
  const auto folderBefore = fuzz::FolderSnapshot(folder);

  std::u16string values;
  const bool loaded = Load(toolbars, folder, values);
  const bool saved = Save(toolbars, folder);
  fuzz::Check(fuzz::FolderSnapshot(outside) == outsideBefore);
  const auto afterSave = fuzz::FolderSnapshot(folder);
  if (loaded && saved) {
    std::u16string again;
    fuzz::Check(Load(toolbars, folder, again) && again == values);
  }
  if (!loaded) {
    for (const auto& [name, what] : folderBefore) {
      if (!what.starts_with("file ")) continue;
      bool kept = false;
      for (const auto& [keptName, keptWhat] : afterSave) kept = kept || keptWhat == what;
      fuzz::Check(kept);
    }
  }
  fs::remove_all(base, ignored);
  return 0;
}

}  // namespace frame_files_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return frame_files_fuzz::Run(data, size); }
