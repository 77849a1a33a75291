// The set-up the POP3 and SMTP dialogue tests share: a data folder, the
// recorded report, the server-mail lists, an access started at a fixed time
// and the account "joe" (id 7, password "secret") on 127.0.0.1, whose ports
// each test points at its scripted server.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "tests/support/TestPaths.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "tests/support/transfer/RecordingAccessReport.h"

namespace taruvo::test {

class AccountDialogueFixture : public ::testing::Test {
 protected:
  AccountDialogueFixture() : m_lists(m_dir.Path()), m_access(m_report, m_lists, m_dir.Path()) {
    m_account.ID = 7;
    m_account.Address = u"joe@example.org";
    m_account.RecvServer = u"127.0.0.1";
    m_account.SendServer = u"127.0.0.1";
    m_account.Account = u"joe";
    m_account.Password = u"secret";
    m_access.startTime = 1700000000;
  }

  // The files in the data folder's NEW/ (received mail, sent copies), sorted.
  std::vector<std::filesystem::path> SpoolFiles() const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(m_dir / "NEW", error), end; !error && it != end; it.increment(error)) {
      files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  TempDir m_dir;
  test::RecordingAccessReport m_report;
  CReceiveMailListsContainer m_lists;
  AccessContext m_access;
  CAccountData m_account;
};

}  // namespace taruvo::test
