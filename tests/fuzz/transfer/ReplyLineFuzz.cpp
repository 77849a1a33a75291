// The line assembly of server replies, through a connection in memory that
// hands the bytes over in pieces of a size the input chooses: every line
// comes without LF, within the limit asked for, and the lines and what was
// refused account for the input's bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/MemoryConnection.h"
#include "transfer/connection/CMSC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t piece = 1 + data[0] * 131;
  const size_t limit = 1 + data[1] * 613;  // up to about 156 KiB, past the 128 KiB lines of the seeds
  const std::string server(reinterpret_cast<const char*>(data) + 2, size - 2);
  taruvo::test::MemoryConnection connection(server, piece);
  std::string line;
  size_t taken = 0;
  while (connection.ReceiveString(line, limit)) {
    if (line.size() > limit || line.find('\n') != std::string::npos) std::abort();
    taken += line.size();
    if (taken > server.size()) std::abort();
  }
  return 0;
}
