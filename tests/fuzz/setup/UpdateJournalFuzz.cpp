// The list an update killed midway left in a work folder of the program
// folder, of any bytes, read by the next run of the installer, which acts on
// it: it puts kept files back and removes new ones. The first byte shapes
// the folders (links in place of the old-files folder, of a work folder, of
// a kept file or of the list, a pipe in place of the list); the rest is the
// list. Whatever the list says, nothing outside the program folder changes,
// nothing new appears in it, and every work folder in it is gone after.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/files/OpenedFolder.h"
#include "setup/ExtractedFiles.h"
#include "setup/UpdateJournal.h"
#include "tests/fuzz/FolderSnapshot.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

void PutFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  if (size < 1) return 0;
  const uint8_t shape = data[0];
  const std::string journal(reinterpret_cast<const char*>(data) + 1, size - 1);
  const fs::path base = fuzz::FreshScratchFolder("update");
  const fs::path program = base / "program";
  const fs::path outside = base / "outside";
  const fs::path work = program / "$$TEMP$$0";
  std::error_code ignored;
  fs::create_directories(outside / "sub", ignored);
  PutFile(outside / "victim", "outside\n");
  PutFile(outside / "sub" / "taruvo", "outside program\n");
  PutFile(outside / "LIST", "O victim\nN victim\nO taruvo\nN sub\n");
  fs::create_directories(program / "plugins", ignored);
  PutFile(program / "taruvo", "new program\n");
  PutFile(program / "libtaruvo.so", "new library\n");
  PutFile(program / "README", "new readme\n");
  PutFile(program / "plugins" / "libqxcb.so", "plugin\n");
  fs::create_directory(work, ignored);
  if (shape & 1) {
    // The old files' folder is a link out of the program folder.
    fs::create_directory_symlink("../../outside", work / kOldFilesFolder, ignored);
  } else {
    fs::create_directory(work / kOldFilesFolder, ignored);
    PutFile(work / kOldFilesFolder / "taruvo", "old program\n");
    PutFile(work / kOldFilesFolder / "libtaruvo.so", "old library\n");
    if (shape & 2) fs::create_symlink("../../../outside/victim", work / kOldFilesFolder / "README", ignored);
    if (shape & 4) fs::create_directory_symlink("../../../outside/sub", work / kOldFilesFolder / "plugins", ignored);
  }
  if (shape & 8) {
    fs::create_symlink("../../outside/LIST", work / kUpdateJournalName, ignored);
  } else if (shape & 16) {
    (void)mkfifo((work / kUpdateJournalName).c_str(), 0600);
  } else {
    PutFile(work / kUpdateJournalName, journal);
  }
  // A second work folder that is a link to the outside folder, and a name
  // in the program folder that leads there.
  if (shape & 32) fs::create_directory_symlink("../outside", program / "$$TEMP$$1", ignored);
  if (shape & 64) fs::create_symlink("../outside/victim", program / "victim", ignored);

  const std::map<std::string, std::string> outsideBefore = fuzz::FolderSnapshot(outside);
  const std::map<std::string, std::string> programBefore = fuzz::FolderSnapshot(program);
  {
    const UniqueFd folder(open(program.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    fuzz::Check(folder.IsOpen());
    RecoverInterruptedUpdates(folder.Get());
  }
  fuzz::Check(fuzz::FolderSnapshot(outside) == outsideBefore);
  for (const auto& [name, what] : fuzz::FolderSnapshot(program)) {
    // Nothing new: each entry was in the program folder or among the kept files.
    const std::string kept = (fs::path("$$TEMP$$0") / kOldFilesFolder / name).string();
    fuzz::Check(programBefore.contains(name) || programBefore.contains(kept));
    const std::string top = fs::path(name).begin()->string();
    fuzz::Check(!IsWorkFolderName(top) || fs::is_symlink(program / top));
  }
  fs::remove_all(base, ignored);
  return 0;
}
