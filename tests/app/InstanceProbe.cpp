// A small program for the instance tests: starts on a command line exactly
// as the program does. As owner it prints "owner", takes requests every
// 50 ms (kinds named in TARUVO_PROBE_HOLD are left waiting, as during a
// modal dialog or an access) and appends each to the file TARUVO_PROBE_RECORD.
// As second instance it prints the outcome and the message it would show
// (and on standard error how long the hand-over took), and ends with status
// 0 only when its request was taken. TARUVO_PROBE_WAIT_MS sets how long a
// later start waits for the owner to take its request.
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/instance/InstanceRegistry.h"
#include "app/instance/InstanceRequests.h"
#include "appcore/access/AccessStarter.h"
#include "platform/text/WideText.h"

namespace {

void Record(const std::string& line) {
  const char* path = std::getenv("TARUVO_PROBE_RECORD");
  if (path == nullptr) return;
  if (FILE* file = std::fopen(path, "ab")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

bool Holds(const char* kind) {
  const char* hold = std::getenv("TARUVO_PROBE_HOLD");
  return hold != nullptr && std::string(hold).find(kind) != std::string::npos;
}

const char* OutcomeName(taruvo::HandOverResult result) {
  switch (result) {
    case taruvo::HandOverResult::kTaken: return "taken";
    case taruvo::HandOverResult::kBusy: return "busy";
    case taruvo::HandOverResult::kTimedOut: return "timeout";
    case taruvo::HandOverResult::kNoOwner: return "noowner";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto options = taruvo::ParseCommandLine(arguments, std::filesystem::current_path());

  taruvo::InstanceRegistry registry;
  const auto began = std::chrono::steady_clock::now();
  // A later start waits TARUVO_PROBE_WAIT_MS for the owner instead of the
  // program's own time when given, so that a test can tell an answer given
  // at once from one that came only after a wait, whatever the load.
  int waitMilliseconds = taruvo::kRequestWaitMilliseconds;
  if (const char* wait = std::getenv("TARUVO_PROBE_WAIT_MS"); wait != nullptr && *wait != '\0') {
    waitMilliseconds = std::atoi(wait);
  }
  const auto start = registry.Open(options, waitMilliseconds);
  if (start.role != taruvo::InstanceRegistry::Role::kOwner) {
    std::fprintf(stderr, "hand-over took %lld ms\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - began)
                                            .count()));
    std::printf("%s\n%s", start.role == taruvo::InstanceRegistry::Role::kSecond ? OutcomeName(start.handOver) : "alone",
                taruvo::Utf16ToUtf8(start.message).c_str());
    // A request handed over is this start's work done (xdg-open reports
    // anything else as a failure to open the link).
    return start.role == taruvo::InstanceRegistry::Role::kSecond && start.handOver == taruvo::HandOverResult::kTaken ? 0 : 1;
  }

  taruvo::InstanceServer* server = registry.Server();
  QObject::connect(server, &taruvo::InstanceServer::raiseRequested, [] { Record("raise"); });
  QTimer idle;
  const taruvo::InstanceRequestHooks hooks{
      [] { return Holds("access"); },
      [](const std::u16string& text) { Record("mailto " + taruvo::Utf16ToUtf8(text)); },
      [](const taruvo::AccessRequest& access) { Record("access " + taruvo::AccessOptionsText(access.options)); }};
  QObject::connect(&idle, &QTimer::timeout, [server, &hooks] {
    if (!Holds("idle")) taruvo::TakeInstanceRequests(*server, hooks);
  });
  idle.start(50);
  std::printf("owner\n");
  std::fflush(stdout);
  return app.exec();
}
