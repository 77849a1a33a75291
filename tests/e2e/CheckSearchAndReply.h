// The end-to-end checks of the string search and of the reply (see
// CheckSearchAndReply.cpp for what each mode reads).
#pragma once

namespace taruvo::test {

inline constexpr char kSearchAndReplyUsage[] = "history DATA WORD | hits DATA WORK WORD [killed] | reply DATA WORK LINE";

// Runs the mode argv[1] names; -1 when it names none of these.
int CheckSearchOrReply(int argc, char** argv);

}  // namespace taruvo::test
