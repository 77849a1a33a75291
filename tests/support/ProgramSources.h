// The program's and the installer's own source files, for the tests that
// read the sources themselves (every message text, every dialog).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace taruvo::test {

// Calls visit with every header and source file of the program's folders
// (its path relative to the repository) and the file's text.
void ForEachProgramSource(const std::function<void(const std::filesystem::path& file, const std::string& text)>& visit);

}  // namespace taruvo::test
