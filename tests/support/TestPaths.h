// Where tests find the shared mail corpus, and a temporary folder per test.
#pragma once

#include <filesystem>
#include <string>

namespace taruvo::test {

// The read-only shared folder beside the repository (TARUVO_SHARED overrides).
std::filesystem::path SharedDir();
// SharedDir()/corpus/mail-fixtures.
std::filesystem::path MailCorpusDir();
// The repository's own folder (for fixtures kept under tests/).
std::filesystem::path SourceDir();
// A program the build made, from its path relative to the running test
// program's folder. The build passes such paths relative, not absolute, so
// that a compiled test is the same wherever the checkout lies, and the
// compiler cache serves it to every clone.
std::filesystem::path BuiltProgram(const std::filesystem::path& relativeToTestProgram);

// Reads a whole file as bytes; an unreadable file fails the test.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

}  // namespace taruvo::test
