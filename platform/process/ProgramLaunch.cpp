// Starting programs by argument vector.
#include "platform/process/ProgramLaunch.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"

extern char** environ;

namespace taruvo {

// A run of marks is judged only at the next other character, when its length is known. In a "b c"
// the single mark before b opens the group, so the blank after b joins the word: a and b c come
// out.
std::vector<std::string> SplitCommandWords(std::string_view commandLine) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  int quoteRun = 0;
  for (char c : commandLine) {
    if (c == '"') {
      // Three marks in a row: a literal mark.
      if (++quoteRun == 3) {
        quoteRun = 0;
        word += c;
      }
      continue;
    }
    if (quoteRun != 0) {
      // A run of two changes nothing, so an empty pair yields no word.
      if (quoteRun == 1) quoted = !quoted;
      quoteRun = 0;
    }
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    if (!quoted && blank) {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has no specified content, so it is emptied before the next word.
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::string FindProgram(std::string_view word) {
  if (word.empty()) return {};
  auto executable = [](const std::string& path) {
    struct stat st {};
    // access alone would also accept a folder, whose execute bit means search.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
  };
  if (word.find('/') != std::string_view::npos) {
    const std::string path(word);
    return executable(path) ? path : std::string();
  }
  const char* searchPath = std::getenv("PATH");
  std::string_view rest = searchPath != nullptr ? searchPath : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    // An empty PATH entry means the current folder: for ":/bin" the first candidate for ls is
    // ./ls, then /bin/ls.
    const std::string candidate = std::string(folder.empty() ? "." : folder) + "/" + std::string(word);
    if (executable(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

Outcome LaunchProgram(const std::vector<std::string>& words) { return LaunchProgram(words, nullptr); }

Outcome LaunchProgram(const std::vector<std::string>& words, std::function<void(int status)> ended) {
  if (words.empty()) {
    errno = ENOENT;
    return Failure{{}, u"起動するプログラムが指定されていません。"};
  }
  const std::string program = FindProgram(words[0]);
  if (program.empty()) {
    errno = ENOENT;
    return Failure{words[0], u"プログラムが見つかりません。"};
  }
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // The child sees words[0] as given for its own name, while program is the path found.
  // posix_spawn returns its error number, so errno is not read here.
  const int error = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    Failure failure{program, Utf8ToUtf16(std::strerror(error))};
    // Set last, since building the Failure may itself change errno.
    errno = error;
    return failure;
  }
  // The child runs on its own; a waiter keeps it from lingering as a zombie
  // once it ends, and tells how it ended to whoever asked.
  std::thread([child, ended = std::move(ended)] {
    // waitpid blocks this thread until the child ends, and is called again when a signal
    // interrupts it.
    int status = 0;
    pid_t reaped = -1;
    while ((reaped = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (!ended) return;
    // -1 also covers a waitpid that failed.
    ended(reaped == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }).detach();
  return {};
}

}  // namespace taruvo
