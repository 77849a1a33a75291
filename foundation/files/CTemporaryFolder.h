// Private work folders directly inside the data folder ("$$TEMP$$00001"...)
// for files a window writes out for a while, and the sweep that removes
// folders left behind by a run that ended abnormally.
#pragma once

#include <filesystem>
#include <string>

namespace taruvo {

// The constructor picks and reserves a free name; nothing is created on disk
// until Create. While an object lives, no other object picks its name. The
// destructor removes the folder again. File-system failures are ignored: a
// folder that cannot be created is simply not there, files that cannot be
// deleted stay, and a folder that is not empty stays until the next sweep.
// Deleting never follows symbolic links: it removes every entry but a
// subfolder (a link itself, not what it points to) and then the empty work
// folder; subfolders are left alone.
class CTemporaryFolder {
 public:
  explicit CTemporaryFolder(std::filesystem::path dataFolder);
  ~CTemporaryFolder();
  CTemporaryFolder(const CTemporaryFolder&) = delete;
  CTemporaryFolder& operator=(const CTemporaryFolder&) = delete;

  // Creates the folder (mode 0700) exclusively: anything already under the
  // name, a symbolic link included, makes it fail. True when it was created
  // now or by an earlier call. Once called, the folder counts as created
  // even if it failed, but Empty, Remove and the destructor delete only in
  // a folder this object made.
  [[nodiscard]] bool Create();

  // The name relative to the data folder; "$$TEMP$$ZZZZZ" when every number
  // was taken (such an object never deletes anything).
  const std::string& GetName() const { return m_name; }
  std::filesystem::path GetPath() const { return m_dataFolder / m_name; }
  bool IsRegistered() const { return m_registered; }
  // Create made the folder on disk.
  bool IsMade() const { return m_made; }

  // Deletes every file in the folder.
  void Empty();
  // Deletes every file in the folder and then the folder, when it is empty.
  void Remove();

  // Deletes every entry but a subfolder directly inside dataFolder/name.
  static void DeleteFiles(const std::filesystem::path& dataFolder, const std::string& name);

 private:
  std::filesystem::path m_dataFolder;
  std::string m_name;
  bool m_registered = false;
  bool m_created = false;
  bool m_made = false;  // the folder on disk is the one Create made
};

// Removes every "$$TEMP$$..." folder directly inside the data folder with
// the files in it. Run at start-up, before any window exists, and at shut-down.
void SweepTemporaryFolders(const std::filesystem::path& dataFolder);

}  // namespace taruvo
