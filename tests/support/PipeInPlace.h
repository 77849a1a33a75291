// Readers of files from outside the data folder, tried with a named pipe in
// a file's place: the reader must give up at once instead of waiting for a
// writer that never comes.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

namespace taruvo::test {

// Makes a named pipe at path and runs work on a thread of its own. True when
// work ended within wait. Otherwise the pipe's other end is opened and
// closed until work ends (a reader blocked on it then sees the end), so the
// test goes on and reports the hang instead of hanging itself.
[[nodiscard]] bool EndsWithPipeInPlace(const std::filesystem::path& path, const std::function<void()>& work,
                                       std::chrono::seconds wait = std::chrono::seconds(60));

}  // namespace taruvo::test
