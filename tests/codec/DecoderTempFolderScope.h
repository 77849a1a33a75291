// Points the decoder's temporary folder somewhere else for one test and puts
// the previous folder back afterwards.
#pragma once

#include <filesystem>

#include "codec/decode/DecoderTempFiles.h"

namespace taruvo::test {

class DecoderTempFolderScope {
 public:
  explicit DecoderTempFolderScope(const std::filesystem::path& folder) : m_previous(DecoderTempFolder()) {
    SetDecoderTempFolder(folder);
  }
  ~DecoderTempFolderScope() { SetDecoderTempFolder(m_previous); }
  DecoderTempFolderScope(const DecoderTempFolderScope&) = delete;
  DecoderTempFolderScope& operator=(const DecoderTempFolderScope&) = delete;

 private:
  std::filesystem::path m_previous;
};

}  // namespace taruvo::test
