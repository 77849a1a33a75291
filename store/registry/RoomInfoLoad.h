// What reading ROOMINFO.DAT found: whether a generation was read, the damage
// met and what the user is to be told of it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/outcome/Outcome.h"

namespace taruvo {

struct RoomInfoLoad {
  bool loaded = false;                          // a generation was read
  std::vector<std::u16string> problems;         // damage found in the text read
  std::vector<std::filesystem::path> keptAside; // copies of the damaged generations
  // What the user is to be told of the problems (a warning): the file, each
  // problem and each copy kept aside. None when there were no problems.
  std::optional<Failure> report;
};

}  // namespace taruvo
