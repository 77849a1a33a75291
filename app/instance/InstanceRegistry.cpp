// Start-up of the instance registry: owner or second instance.
#include "app/instance/InstanceRegistry.h"

#include <chrono>
#include <thread>

#include "appcore/instance/FolderIdentity.h"

namespace taruvo {

namespace {

constexpr auto kRetryStep = std::chrono::milliseconds(50);

}  // namespace

InstanceRegistry::InstanceRegistry() = default;

InstanceRegistry::~InstanceRegistry() = default;

InstanceRegistry::Start InstanceRegistry::Open(const CommandLineOptions& options, int waitMilliseconds) {
  const auto runtime = InstanceRuntimeFolder();
  if (!runtime) return {Role::kAlone, HandOverResult::kNoOwner, kRegistryFailedMessage};
  const InstancePaths paths = InstancePathsFor(*runtime, DataFolderDigest(CanonicalFolder(options.dataFolder)));
  const InstanceRequest request = RequestFor(options);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  while (true) {
    switch (m_lock.TryAcquire(paths.lockFile)) {
      case InstanceLock::Result::kOwner: return BecomeOwner(options, paths.socketFile);
      case InstanceLock::Result::kFailed: return {Role::kAlone, HandOverResult::kNoOwner, kRegistryFailedMessage};
      case InstanceLock::Result::kHeld: break;
    }
    const HandOverResult result = HandOverRequest(paths.socketFile, request, waitMilliseconds);
    if (result != HandOverResult::kNoOwner || std::chrono::steady_clock::now() >= deadline) {
      const HandOverResult shown = result == HandOverResult::kNoOwner ? HandOverResult::kTimedOut : result;
      // A bad option of this start is held for the end of a start-up that
      // a later start never reaches: only what became of the request shows.
      return {Role::kSecond, shown, HandOverMessage(request.kind, shown)};
    }
    std::this_thread::sleep_for(kRetryStep);
  }
}

InstanceRegistry::Start InstanceRegistry::BecomeOwner(const CommandLineOptions& options,
                                                      const std::filesystem::path& socketFile) {
  auto server = std::make_unique<InstanceServer>();
  // Without its socket the process still owns the folder (the lock stays):
  // later starts then find no one to talk to and give up.
  if (!server->Listen(socketFile)) return {Role::kAlone, HandOverResult::kNoOwner, kRegistryFailedMessage};
  // The owner's own mailto: waits in its slot like a handed-over one. Its
  // own -A does not: that access starts from the first idle pass (code 8,
  // AccessCommands), which holds the timer back until then and starts
  // nothing when both receiving and reservations are off.
  if (options.mailtoMode) server->PutOwnRequest({InstanceRequestKind::kMailto, CutMailtoText(options.mailtoText), {}});
  m_server = std::move(server);
  return {Role::kOwner, HandOverResult::kNoOwner, {}};
}

std::u16string HandOverMessage(InstanceRequestKind kind, HandOverResult result) {
  if (result == HandOverResult::kTaken) return {};
  switch (kind) {
    case InstanceRequestKind::kMailto: return kMailtoBusyMessage;
    case InstanceRequestKind::kAccess: return kAccessBusyMessage;
    case InstanceRequestKind::kRaise: return {};
  }
  return {};
}

}  // namespace taruvo
