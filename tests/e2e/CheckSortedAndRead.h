// The end-to-end checks of sorting and reading: the mailboxes and the rule
// made in the program, where the received mail went, which marks reading
// changed, and a saved attachment (the modes are listed in the .cpp).
#pragma once

#include <optional>

namespace taruvo::test {

// The status of the mode argv[1] names, or none when it is none of these.
std::optional<int> CheckSortedAndRead(int argc, char** argv);

}  // namespace taruvo::test
