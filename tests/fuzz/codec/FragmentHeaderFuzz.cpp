// Received message/partial pieces from outside: the input, cut at NUL bytes
// into up to four pieces, goes to a fragment manager in a fresh data folder,
// with a reload between pieces. No crash, nothing read past the input, and a
// joined mail that is reported exists.
#include <stdlib.h>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "codec/fragment/CFragmentManager.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  namespace fs = std::filesystem;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> pieces;
  for (size_t start = 0; pieces.size() < 4 && start <= bytes.size();) {
    size_t end = bytes.find('\0', start);
    if (end == std::string_view::npos || pieces.size() == 3) end = bytes.size();
    pieces.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }

  std::string folder = (fs::temp_directory_path() / "taruvo-fuzz-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return 0;
  const fs::path dataFolder(folder);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const fs::path queue = dataFolder / ("queue" + std::to_string(i));
    {
      std::ofstream out(queue, std::ios::binary);
      out << "My-Account: me@example.jp\r\n\r\n" << pieces[i];
    }
    CFragmentManager manager(dataFolder);
    manager.Load();
    CXXFile file(65536);
    if (!file.Open(queue, CFileMode::modeRead)) continue;
    fs::path joined;
    std::string identifier;
    const uint64_t start = 29;
    const FragmentResult result = manager.AddFragment(file, start, file.GetLength() - start, u"me@example.jp",
                                                      joined, identifier);
    assert(result == FragmentResult::Taken || joined.empty());
    assert(joined.empty() || fs::exists(joined));
    manager.PurgeOldSets();
  }
  std::error_code ignored;
  fs::remove_all(dataFolder, ignored);
  return 0;
}
