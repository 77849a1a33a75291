// A data folder for the sorter's tests on real stores: NEW/ filled with
// queue files made from the shared mail corpus (received, sent and
// head-only copies), the accounts and rules of a sort run, and the
// contents of every mailbox afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sort/rules/CMailSortList.h"
#include "store/registry/CRoomInfoArray.h"
#include "transfer/accounts/CAccountArray.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {

// Mailbox name to the SHA-256 digests of its articles, sorted.
using MailboxContents = std::map<std::u16string, std::vector<std::string>>;

class SortFolderFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Makes folder (with LOG/ and NEW/) the data folder, with a new empty
  // registry installed.
  void UseFolder(const std::filesystem::path& folder);

  // Writes queue files for up to `mails` corpus mails (each received by
  // two accounts; every fifth also as a sent copy, every seventh also as a
  // head-only copy). Returns how many queue files were written.
  size_t WriteCorpusQueue(size_t mails);
  // Five rules over title, a header field, the peer address, the whole
  // text and sent mail.
  void UseCorpusRules();
  // Imports NEW/ into the receiving room and sorts it with the rules at
  // that SearchThreads; the import's result. The reports go to reports.
  int ImportAndSort(int searchThreads, std::vector<std::u16string>* reports = nullptr);
  // Every room's articles, by name (rooms without articles left out).
  MailboxContents Contents();
  // The registry read back from ROOMINFO.DAT (after a child wrote it).
  void ReloadRegistry();

  TempDir m_dir;
  std::filesystem::path m_folder;
  ScriptedPrompt m_prompt;
  std::unique_ptr<CRoomInfoArray> m_rooms = std::make_unique<CRoomInfoArray>();
  CRoomInfoArray* m_previous = nullptr;
  // The decoders' temporary folder before the test: the test's own lies in
  // m_dir, which is gone once the test ends.
  std::filesystem::path m_previousTemp;
  CAccountArray m_accounts;
  CMailSortList m_rules;
};

std::string Sha256Of(std::string_view bytes);
// me@example.com (alias me@alias.example) and work@example.com, whose
// default sort destination is "Work".
void AddTestAccounts(CAccountArray& accounts);

}  // namespace taruvo::test
