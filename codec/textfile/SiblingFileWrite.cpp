// Files written beside their target and renamed into place.
#include "codec/textfile/SiblingFileWrite.h"

#include <cerrno>
#include <cstdio>

#include "codec/textfile/CXXExclusiveFile.h"
#include "platform/files/FileErrors.h"
#include "platform/files/RemoveQuietly.h"

namespace taruvo {

namespace {

constexpr int kSiblingNameAttempts = 16;
constexpr char16_t kSiblingCannotCreate[] = u" ファイルが作れません。";
constexpr char16_t kSiblingCannotReadWrite[] = u" ファイルの読み書きに失敗しました。";

}  // namespace

SiblingWriteResult WriteThroughSibling(const std::filesystem::path& target, const std::function<bool(CXXFile&)>& write,
                                       Failure& failure) {
  CXXExclusiveFile file;
  std::filesystem::path temporary;
  bool opened = false;
  for (int attempt = 0; attempt < kSiblingNameAttempts && !opened; ++attempt) {
    temporary = TemporarySiblingPath(target);
    opened = file.Open(temporary);
    if (!opened && file.LastError() != EEXIST) break;
  }
  if (!opened) {
    failure = Failure{target, kSiblingCannotCreate};
    return SiblingWriteResult::Failed;
  }
  bool whole = false;
  try {
    whole = write(file);
    whole = file.Flush() && whole;
    file.Close();
  } catch (const CFileException& error) {
    try {
      file.Close();
    } catch (const CFileException&) {
      // Already failing; the partial file goes below.
    }
    RemoveQuietly(temporary);
    failure = Failure{error.GetFileName().empty() ? target : error.GetFileName(), kSiblingCannotReadWrite};
    return SiblingWriteResult::Failed;
  }
  if (!whole) {
    RemoveQuietly(temporary);
    return SiblingWriteResult::NotWhole;
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    RemoveQuietly(temporary);
    failure = Failure{target, kSiblingCannotCreate};
    return SiblingWriteResult::Failed;
  }
  return SiblingWriteResult::Replaced;
}

}  // namespace taruvo
