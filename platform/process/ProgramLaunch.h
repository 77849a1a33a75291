// Starting another program without a shell: a command line split once into
// words (the rules of Qt's QProcess::splitCommand), the program found on
// PATH, started with posix_spawn and an argument vector, and not waited for.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

// Splits at blanks and TABs outside quotation marks; a pair of quotation
// marks groups, three in a row inside a group give one literal mark. Empty
// when the text holds no word.
std::vector<std::string> SplitCommandWords(std::string_view commandLine);

// The program a word names: a word with a slash as it is, else the first
// executable file of that name on PATH; empty when there is none.
std::string FindProgram(std::string_view word);

// Starts words[0] (found through FindProgram) with words as its arguments;
// the child is reaped by a detached waiter, never waited for here. A failure
// names the program and the system's reason, and leaves that reason's
// number in errno (ENOENT when no program was found).
[[nodiscard]] Outcome LaunchProgram(const std::vector<std::string>& words);
// The same, and `ended` is called with the child's exit status (-1 when a
// signal ended it) once it ends, on the waiter's thread, not the caller's.
[[nodiscard]] Outcome LaunchProgram(const std::vector<std::string>& words, std::function<void(int status)> ended);

}  // namespace taruvo
