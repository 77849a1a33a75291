// Runs a helper program of the tests (an oracle script) with an argument
// list, never through a shell, and collects what it writes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace taruvo::test {

// The program's standard output when it ran and exited with status 0;
// empty optional when it could not be started or failed. The program is
// looked up in PATH; its standard error goes to the test's.
std::optional<std::string> ProgramOutput(const std::vector<std::string>& arguments);

}  // namespace taruvo::test
