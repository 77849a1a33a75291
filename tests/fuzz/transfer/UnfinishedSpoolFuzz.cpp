// Start-up's look at the queue files an interrupted run left in NEW/: first
// the unfinished files whose mail the next access fetches again are removed
// (by the account list and the server-mail lists), then every other
// unfinished file is moved into NEW/QUARANTINE. The input is a shape byte
// (bit 0: the quarantine folder already holds files of the same names; bit
// 1: a link out of the data folder in its place) and then queue files as
// QueueInput.h reads them. The account me@example.com has on its server
// list U1 still new, U2 taken into a mailbox and U3 reserved for download.
// Promises: nothing outside the data folder changes; a finished queue file
// is never touched; only an empty file or an unfinished received file whose
// mail comes again is removed; every other file that left NEW/ lies in the
// quarantine with its bytes, the quarantine's earlier files kept, with one
// error-log line each; a second start finds nothing more to do.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/settings/CCyclicTextLog.h"
#include "store/files/DataFolder.h"
#include "store/files/QueueFolder.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/spool/UnfinishedSpoolFiles.h"
#include "tests/fuzz/FolderSnapshot.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchFolder.h"
#include "tests/fuzz/store/QueueInput.h"

// Named for this harness: the harnesses share unity batches.
namespace unfinished_spool_fuzz {

using namespace taruvo;
namespace fs = std::filesystem;

void AddItem(CReceiveMailList& list, const char* uidl, uint32_t flags) {
  auto item = CReceiveMailItem::Create();
  item->UIDL = uidl;
  item->Flags = flags;
  list.Items.push_back(std::move(item));
}

// Start-up's two steps, in its order; the names removed by the first.
std::set<std::string> StartUp(const fs::path& folder, const CReceiveMailLists& lists, const CAccountArray& accounts,
                              CCyclicTextLog& errorLog) {
  std::set<std::string> removed;
  for (const std::string& name : RemoveRefetchedSpoolFiles(folder / "NEW", lists, accounts)) removed.insert(name);
  (void)QuarantineUnfinishedQueueFiles(errorLog);
  return removed;
}

// What the queue's own reader calls unfinished.
bool LooksUnfinished(std::string_view bytes) {
  return ClassifyQueueFile(bytes.substr(0, bytes.find('\n')), bytes.size()) == QueueFileKind::Unfinished;
}

int Run(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t shape = data[0];
  const std::vector<fuzz::QueueFile> files =
      fuzz::SplitQueueFiles(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  const fs::path base = fuzz::FreshScratchFolder("unfinished-spool");
  const fs::path folder = base / "data";
  const fs::path outside = base / "elsewhere";
  const fs::path queue = folder / "NEW";
  const fs::path quarantine = queue / kQueueQuarantineFolder;
  std::error_code ignored;
  fs::create_directories(queue, ignored);
  fs::create_directories(outside, ignored);
  fuzz::PutFile(outside / "victim", "outside\n");
  fuzz::WriteQueue(queue, outside, files);
  if (shape & 2) {
    fs::create_directory_symlink(outside, quarantine, ignored);
  } else if (shape & 1) {
    fs::create_directories(quarantine, ignored);
    for (const fuzz::QueueFile& file : files) fuzz::PutFile(quarantine / file.name, "kept from before\n");
  }
  if (!SetDataFolder(folder)) return 0;

  CAccountArray accounts;
  auto account = std::make_unique<CAccountData>();
  account->Address = u"me@example.com";
  const uint32_t accountId = accounts.Add(std::move(account))->ID;
  CReceiveMailLists lists(folder);
  auto list = std::make_unique<CReceiveMailList>(folder, accountId);
  AddItem(*list, "U1", RMI_NEW);
  AddItem(*list, "U2", 0);
  AddItem(*list, "U3", RMI_DOWNLOAD_RESERVED);
  lists.Lists.push_back(std::move(list));

  const auto outsideBefore = fuzz::FolderSnapshot(outside);
  const auto queueBefore = fuzz::FolderSnapshot(queue);
  CCyclicTextLog errorLog(1 << 20);
  const std::set<std::string> removed = StartUp(folder, lists, accounts, errorLog);
  const auto queueAfter = fuzz::FolderSnapshot(queue);

  fuzz::Check(fuzz::FolderSnapshot(outside) == outsideBefore);
  std::multiset<std::string> quarantined;
  size_t moved = 0;
  for (const auto& [name, what] : queueAfter) {
    const std::string inQuarantine = std::string(kQueueQuarantineFolder) + "/";
    if (name.starts_with(inQuarantine) && !queueBefore.contains(name)) {
      quarantined.insert(what);
      ++moved;
    }
  }
  for (const auto& [name, what] : queueBefore) {
    const auto now = queueAfter.find(name);
    if (now != queueAfter.end()) {
      // What stays, stays as it was.
      fuzz::Check(now->second == what);
      continue;
    }
    const bool queueFile = name.find('/') == std::string::npos;
    fuzz::Check(queueFile && what.starts_with("file "));
    const std::string_view bytes = std::string_view(what).substr(5);
    if (name.ends_with(".uc$")) continue;
    fuzz::Check(LooksUnfinished(bytes));
    if (removed.contains(name)) {
      fuzz::Check(bytes.empty() || bytes.starts_with("$ype: Received-"));
      continue;
    }
    // Moved aside whole.
    const auto kept = quarantined.find(what);
    fuzz::Check(kept != quarantined.end());
    quarantined.erase(kept);
  }
  fuzz::Check(quarantined.empty());
  // A link in the quarantine's place is never followed: nothing moves, and
  // the log says why.
  fuzz::Check((shape & 2) != 0 ? moved == 0 : errorLog.GetLines().size() == moved);

  CCyclicTextLog again(1 << 20);
  fuzz::Check(StartUp(folder, lists, accounts, again).empty());
  fuzz::Check(fuzz::FolderSnapshot(queue) == queueAfter);
  fs::remove_all(base, ignored);
  return 0;
}

}  // namespace unfinished_spool_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return unfinished_spool_fuzz::Run(data, size); }
