// One owner per data folder. At start-up the first process on a folder takes
// its lock and listens on its socket; a later one hands its request (a
// mailto: URL, an access, or only "come to the front") to the owner and
// ends. Different spellings of one folder meet, since both files are named
// by the digest of the canonical folder.
#pragma once

#include <memory>
#include <string>

#include "app/instance/InstanceClient.h"
#include "app/instance/InstanceServer.h"
#include "appcore/instance/CommandLine.h"
#include "appcore/instance/InstanceLock.h"

namespace taruvo {

class InstanceRegistry {
 public:
  enum class Role {
    kOwner,   // this process owns the folder; Server() hears later ones
    kSecond,  // another process owns it and was handed the request
    kAlone,   // no registry could be set up; start without it
  };
  struct Start {
    Role role = Role::kAlone;
    HandOverResult handOver = HandOverResult::kNoOwner;  // kSecond only
    // To show the user (a later start's invalid options first); empty when
    // nothing is to be shown.
    std::u16string message;
  };

  InstanceRegistry();
  ~InstanceRegistry();

  // Becomes the owner or hands the command line's request over. A new owner
  // started with -S puts its own mailto: text into its slot, and one started
  // with -A its access, so that its first idle pass takes them like
  // handed-over ones. When the owner does not
  // answer yet (it is starting), connecting is tried again every 50 ms, the
  // lock too (the owner may have ended), for up to waitMilliseconds.
  Start Open(const CommandLineOptions& options, int waitMilliseconds = kRequestWaitMilliseconds);

  // The owner's server (null unless Open made this process the owner).
  InstanceServer* Server() const { return m_server.get(); }

 private:
  Start BecomeOwner(const CommandLineOptions& options, const std::filesystem::path& socketFile);

  InstanceLock m_lock;
  std::unique_ptr<InstanceServer> m_server;
};

// The message a second instance shows for the outcome of its hand-over.
std::u16string HandOverMessage(InstanceRequestKind kind, HandOverResult result);

}  // namespace taruvo
