// Finding the payload behind the installer's program image: the marker at a
// 256-byte step, the header behind it, the optional notice, and the check
// that the file holds the whole entry area.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "setup/PayloadFormat.h"
#include "setup/PayloadSource.h"

namespace taruvo {

struct LocatedPayload {
  int code = kPayloadNoMarker;  // kPayloadFound or the failure's code
  uint64_t base = 0;            // the marker's offset + 24
  PayloadHeader header;
  std::u16string notice;        // empty without a notice
  uint64_t EntryStart() const { return base + header.entryOffset; }
};

// LocatePayload over bytes already open: the first marker at a multiple of
// 256 wins; a file under 24 bytes has none.
LocatedPayload LocatePayloadIn(const PayloadSource& source);

// The installer's file, held open for reading for the whole run.
class SetupPayload {
 public:
  SetupPayload() = default;
  ~SetupPayload();
  SetupPayload(const SetupPayload&) = delete;
  SetupPayload& operator=(const SetupPayload&) = delete;

  // The running program's own file (through /proc/self/exe, so a program
  // replaced on disk meanwhile is still read as it started): 0, or 1 when
  // the system does not say which file runs, 2 when its name cannot be read,
  // 3 when it cannot be opened, 5 or 6 from the search.
  int LocateOwn();
  // The same for a named installer file.
  int Locate(const std::filesystem::path& file);

  const LocatedPayload& Found() const { return m_found; }
  // Only after a search that returned 0.
  const PayloadSource& Source() const { return *m_source; }

 private:
  int OpenAndLocate(const char* path);

  int m_fd = -1;
  std::unique_ptr<PayloadSource> m_source;
  LocatedPayload m_found;
};

}  // namespace taruvo
