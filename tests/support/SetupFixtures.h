// What the installer's tests share: a throwaway home folder in the
// environment, and an installer packed from six files whose bytes and times
// the tests compare after an installation.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/outcome/Outcome.h"
#include "setup/PayloadLocator.h"
#include "setup/PayloadPacker.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {

// HOME is a fresh folder for the object's life; the XDG folders follow it.
class ThrowawayHome {
 public:
  ThrowawayHome() {
    Keep("HOME", m_home.Path().c_str());
    Keep("XDG_CONFIG_HOME", nullptr);
    Keep("XDG_DATA_HOME", nullptr);
  }
  ~ThrowawayHome() {
    for (const auto& [name, value] : m_saved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  ThrowawayHome(const ThrowawayHome&) = delete;
  ThrowawayHome& operator=(const ThrowawayHome&) = delete;

  const std::filesystem::path& Path() const { return m_home.Path(); }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return m_home.Path() / name; }

 private:
  void Keep(const std::string& name, const char* value) {
    const char* old = std::getenv(name.c_str());
    m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    if (value) {
      setenv(name.c_str(), value, 1);
    } else {
      unsetenv(name.c_str());
    }
  }

  TempDir m_home;
  std::map<std::string, std::optional<std::string>> m_saved;
};

struct SourceFile {
  std::string name;
  std::string bytes;
  timespec modified;
};

// The six files of an installation, this time in version `generation`: the
// program (an ELF image), the release notes, the type table, the icon, the
// companion program and a text file with a Japanese name.
inline std::vector<SourceFile> SixFiles(int generation = 1) {
  const std::string g = std::to_string(generation);
  std::string program = "\x7f" "ELF";
  for (int i = 0; i < 5000; ++i) program += static_cast<char>((i * 7 + generation) & 0xFF);
  return {
      {"taruvo", program, {1700000000 + generation, 100}},
      {"TARUVO.HTM", "<html><body>release " + g + "</body></html>\n", {1600000000, 123456700}},
      {"DefTypes.txt", "text/plain txt\r\nimage/png png\r\n# " + g + "\r\n", {1500000000, 0}},
      {"taruvo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/><!--" + g + "-->", {1400000000, 999999900}},
      {"helper.sh", "#!/bin/sh\necho " + g + "\n", {1300000000, 0}},
      {"説明書.txt", "説明 " + g + "\n", {1200000000, 500}},
  };
}

// Writes the files into folder with their times; their paths in order.
inline std::vector<std::filesystem::path> WriteSourceFiles(const std::filesystem::path& folder,
                                                           const std::vector<SourceFile>& files) {
  std::filesystem::create_directories(folder);
  std::vector<std::filesystem::path> paths;
  for (const SourceFile& file : files) {
    const std::filesystem::path path = folder / file.name;
    WriteFileBytes(path, file.bytes);
    const timespec times[2] = {{0, UTIME_OMIT}, file.modified};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    paths.push_back(path);
  }
  return paths;
}

// An installer file packed from the files, located and held open.
class PackedInstaller {
 public:
  PackedInstaller(const std::filesystem::path& work, const std::vector<SourceFile>& files,
                  const std::string& folderName = "payload") {
    const std::vector<std::filesystem::path> paths = WriteSourceFiles(work / folderName, files);
    WriteFileBytes(work / "stub", std::string(1000, 'S'));
    PackOptions options;
    options.version = u"2.10";
    m_path = work / (folderName + "-setup");
    const Outcome packed = PackInstaller(work / "stub", paths, options, m_path);
    m_ok = packed.Succeeded() && m_payload.Locate(m_path) == kPayloadFound;
  }
  bool Ok() const { return m_ok; }
  const std::filesystem::path& Path() const { return m_path; }
  const PayloadSource& Source() const { return m_payload.Source(); }
  const LocatedPayload& Found() const { return m_payload.Found(); }

 private:
  std::filesystem::path m_path;
  SetupPayload m_payload;
  bool m_ok = false;
};

}  // namespace taruvo::test
