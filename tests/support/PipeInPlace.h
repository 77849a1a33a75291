// Readers of files from outside the data folder, tried with a named pipe in
// a file's place: the reader must give up at once instead of waiting for a
// writer that never comes.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo::test {

// Makes a named pipe at path and runs work on a thread of its own. True when
// work ended within wait. Otherwise the pipe's other end is opened and
// closed until work ends (a reader blocked on it then sees the end, a
// writer a reader), so the test goes on and reports the hang instead of
// hanging itself.
[[nodiscard]] bool EndsWithPipeInPlace(const std::filesystem::path& path, const std::function<void()>& work,
                                       std::chrono::seconds wait = std::chrono::seconds(60));

// The same for a reader that checks what is at path before it opens the
// name again: the regular file made of bytes and a named pipe trade places
// at path without pause while work runs `rounds` times on a thread of its
// own, so that a check and an open by name see different files. True when
// every round ended within wait (a blocked reader is freed as above). The
// regular file is at path again afterwards.
[[nodiscard]] bool EndsWhilePipeSwapsIn(const std::filesystem::path& path, std::string_view bytes,
                                        const std::function<void()>& work, int rounds = 20000,
                                        std::chrono::seconds wait = std::chrono::seconds(60));

// What a table row puts at a reader's path; an empty one stands for a named
// pipe with no writer.
using PathMaker = std::function<void(const std::filesystem::path&)>;
void MakeFolderAt(const std::filesystem::path& path);
// A symbolic link to a name that does not exist beside it.
void MakeDanglingLinkAt(const std::filesystem::path& path);
PathMaker MakeFileWith(std::string bytes);

// A symbolic link to target (a device: /dev/zero, /dev/urandom, /dev/null).
PathMaker MakeLinkTo(std::filesystem::path target);
// A Unix domain socket's name at path.
void MakeSocketAt(const std::filesystem::path& path);

// What a reader of a file may find at its name instead: links to devices
// that read without end (/dev/zero, /dev/urandom), a named pipe with no
// writer (its maker is empty) and a socket.
struct NoFileKind {
  const char* name;
  PathMaker make;
};
std::vector<NoFileKind> NoRegularFileKinds();

// Runs work on a thread of its own and waits up to wait for it. Nothing
// frees a reader held by a device (one that reads /dev/zero to its end
// reads for ever), so when work has not ended then, the test program
// reports it and stops instead of hanging.
void EndsWithinOrStops(const std::function<void()>& work, std::chrono::seconds wait = std::chrono::seconds(60));

// Puts what make makes at path and runs work; with make empty, a pipe, as
// EndsWithPipeInPlace, else as EndsWithinOrStops. True when work ended (a
// reader of the pipe in time).
[[nodiscard]] bool EndsWithMadeAt(const std::filesystem::path& path, const PathMaker& make,
                                  const std::function<void()>& work);

}  // namespace taruvo::test
