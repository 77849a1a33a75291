// Work and backup names beside a file.
#include "codec/textfile/SiblingNames.h"

#include <system_error>

namespace taruvo {

namespace {

std::string SiblingStem(const std::filesystem::path& path) {
  const std::string whole = path.string();
  const std::string name = path.filename().string();
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name.size() - dot - 1 > 3) return whole;
  return whole.substr(0, whole.size() - (name.size() - dot));
}

bool NameTaken(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  // A name we cannot even look at counts as taken: it is no safe choice.
  if (error && error != std::errc::no_such_file_or_directory) return true;
  return std::filesystem::exists(status);
}

}  // namespace

std::filesystem::path MakeSiblingName(const std::filesystem::path& path, char marker) {
  const std::string stem = SiblingStem(path) + "." + marker;
  std::filesystem::path candidate = stem + "AK";
  if (!NameTaken(candidate)) return candidate;
  for (int n = 0; n < 100; ++n) {
    const char digits[] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10), '\0'};
    candidate = stem + digits;
    if (!NameTaken(candidate)) return candidate;
  }
  return {};
}

}  // namespace taruvo
