// The data lines of a fetched mail from a hostile server, through a
// connection in memory: line assembly, the keep-alive lines, dot-unstuffing,
// the header collected for the server-mail list, the spool file and its
// header copy, and the stored header read back. A completed spool file must
// start with "Type:" and hold only lines ended by CR LF.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/ScratchFolder.h"
#include "tests/support/MemoryConnection.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/pop3/Pop3Client.h"
#include "transfer/spool/SpoolBatch.h"
#include "tests/support/transfer/RecordingAccessReport.h"

namespace {

std::string ReadWhole(const std::filesystem::path& path) {
  std::string bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    std::fclose(file);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::filesystem::path folder = taruvo::fuzz::FreshScratchFolder("pop3");
  std::error_code ignored;
  // The first byte chooses RETR or TOP and how the network cuts the bytes.
  const bool whole = (data[0] & 1) != 0;
  const size_t piece = 1 + (data[0] >> 1) * 97;
  std::string server = "+OK\r\n";
  server.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  {
    taruvo::CReceiveMailListsContainer lists(folder);
    taruvo::test::RecordingAccessReport report;
    taruvo::AccessContext access(report, lists, folder);
    taruvo::CAccountData account;
    account.ID = 1;
    account.Address = u"joe@example.org";
    account.ReadContents = whole ? 1 : 0;
    taruvo::CUIDLItem item;
    item.Number = 1;
    item.UIDL = "fuzz";
    item.Flags = taruvo::UIDL_NEW | taruvo::UIDL_FETCH_AS_NEW;
    item.Size = static_cast<int64_t>(size);
    taruvo::test::MemoryConnection connection(server, piece);
    access.connection = &connection;
    taruvo::SpoolBatch batch;
    (void)taruvo::FetchAndStoreMail(access, connection, account, item, batch);
    (void)taruvo::CommitSpoolBatch(access, batch);
    for (const auto& entry : std::filesystem::directory_iterator(folder / "NEW", ignored)) {
      const std::string bytes = ReadWhole(entry.path());
      if (bytes.empty() || bytes[0] == '$') continue;
      if (!bytes.starts_with("Type: Received-")) std::abort();
      // Every stored line ends with CR LF, and no bare LF forges a line.
      for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
        if (at == 0 || bytes[at - 1] != '\r') std::abort();
      }
      if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) std::abort();
    }
    taruvo::CReceiveMailListsHandle handle(lists);
    if (taruvo::CReceiveMailList* list = handle.Lock().GetList(1, false)) {
      for (const auto& stored : list->Items) {
        std::vector<std::string> header;
        (void)list->LoadItemHeader(*stored, header);
        for (const std::string& line : header) {
          if (line.find_first_of(std::string("\n\0", 2)) != std::string::npos) std::abort();
        }
      }
    }
  }
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
