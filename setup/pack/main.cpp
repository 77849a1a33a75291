// taruvo-pack: makes an installer from the installer program and the files
// it is to install.
//   taruvo-pack [--version TEXT] [--notice FILE] STUB OUTPUT (FOLDER | FILE...)
// A folder stands for its regular files in name order; files are packed in
// the order given.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome/Outcome.h"
#include "platform/files/WholeFiles.h"
#include "platform/text/WideText.h"
#include "setup/PayloadPacker.h"

namespace {

int Usage() {
  std::fputs("usage: taruvo-pack [--version TEXT] [--notice FILE] STUB OUTPUT (FOLDER | FILE...)\n", stderr);
  return 2;
}

int Fail(const taruvo::Failure& failure) {
  std::fprintf(stderr, "taruvo-pack: %s\n", taruvo::Utf16ToUtf8(failure.Message()).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  taruvo::PackOptions options;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if ((argument == "--version" || argument == "--notice") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (argument == "--version") {
        options.version = taruvo::Utf8ToUtf16(value);
        continue;
      }
      std::string notice;
      if (!taruvo::ReadRegularFileWhole(value, notice, 1u << 20)) {
        return Fail(taruvo::Failure{value, u"cannot be read"});
      }
      options.notice = taruvo::Utf8ToUtf16(notice);
      continue;
    }
    rest.emplace_back(argument);
  }
  if (rest.size() < 3) return Usage();
  std::vector<std::filesystem::path> files;
  std::error_code error;
  if (rest.size() == 3 && std::filesystem::is_directory(rest[2], error)) {
    if (taruvo::Outcome listed = taruvo::ListFolderFiles(rest[2], files); !listed) return Fail(listed.Error());
  } else {
    files.assign(rest.begin() + 2, rest.end());
  }
  if (taruvo::Outcome packed = taruvo::PackInstaller(rest[0], files, options, rest[1]); !packed) {
    return Fail(packed.Error());
  }
  return 0;
}
