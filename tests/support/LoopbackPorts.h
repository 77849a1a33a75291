// Ports on 127.0.0.1 for the servers that tests start themselves.
#pragma once

#include <cstdint>

namespace taruvo::test {

// A port that was free a moment ago (the kernel's choice for port 0).
uint16_t FreeLoopbackPort();

// Whether something accepts a connection on the port.
bool LoopbackPortAnswers(uint16_t port);

}  // namespace taruvo::test
