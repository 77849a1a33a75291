// Ports on 127.0.0.1 for the servers that tests start themselves.
#pragma once

#include <cstdint>

namespace taruvo::test {

// A free port that stays this process's until it exits: it lies below the
// kernel's range for outgoing connections (so no client socket of a test
// running beside this one can take it between the choice and the server's
// bind), and a lock file shared by every test process keeps two tests from
// choosing the same one.
uint16_t FreeLoopbackPort();

// Whether something accepts a connection on the port.
bool LoopbackPortAnswers(uint16_t port);

}  // namespace taruvo::test
