// The folder of the running program's own file, where the files that come
// with the program (DefTypes.txt) lie beside it.
#pragma once

#include <filesystem>

namespace taruvo {

// Empty when the running program's file cannot be named.
std::filesystem::path ProgramFolder();

}  // namespace taruvo
