#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace taruvo::test {

namespace {

std::filesystem::path RunningProgramDir() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
  return error ? std::filesystem::current_path() : self.parent_path();
}

}  // namespace

std::filesystem::path SourceDir() {
  // The build folder is the nearest folder above the running program with a
  // CMakeCache.txt; the repository lies at TARUVO_SOURCE_FROM_BUILD from it.
  static const std::filesystem::path source = [] {
    for (std::filesystem::path dir = RunningProgramDir(); !dir.empty(); dir = dir.parent_path()) {
      if (std::filesystem::exists(dir / "CMakeCache.txt")) {
        // "build/.." normalises to "repo/", whose parent would be the
        // repository itself, not the folder beside it.
        const std::filesystem::path found = (dir / TARUVO_SOURCE_FROM_BUILD).lexically_normal();
        return found.has_filename() ? found : found.parent_path();
      }
      if (dir == dir.root_path()) break;
    }
    return std::filesystem::path();
  }();
  EXPECT_FALSE(source.empty()) << "no build folder (CMakeCache.txt) above " << RunningProgramDir();
  return source;
}

std::filesystem::path BuiltProgram(const std::filesystem::path& relativeToTestProgram) {
  return (RunningProgramDir() / relativeToTestProgram).lexically_normal();
}

std::filesystem::path SharedDir() {
  if (const char* env = std::getenv("TARUVO_SHARED"); env != nullptr && *env != '\0') return env;
  return SourceDir().parent_path() / "shared";
}

std::filesystem::path MailCorpusDir() { return SharedDir() / "corpus" / "mail-fixtures"; }

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << "cannot write " << path;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "taruvo-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
  }
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave read-only files or folders behind; make them removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // A test may plant a link to a file outside; never change what it points to.
    if (it->is_symlink(ec)) continue;
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ec);
  }
  std::filesystem::remove_all(m_path, ec);
}

}  // namespace taruvo::test
