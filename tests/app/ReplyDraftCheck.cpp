// The data side of the reply test under Xvfb.
//   prepare DATA: writes DATA/ACCOUNT.DAT with the account the queued mail
//     came to (me@example.com, sender name 山田 太郎).
//   check DATA: the reply the program made is the one reservation of
//     TODOLIST.DAT, held until the user reserves it, with the answered mail's Message-ID
//     as In-Reply-To and its References followed by that Message-ID; its
//     draft in UPLOAD/ names the sender, the Japanese subject with one "Re: ",
//     the account's From and the Japanese text quoted with "> ".
#include <cstdio>
#include <filesystem>
#include <string>

#include "compose/draft/DraftText.h"
#include "compose/todo/CToDoList.h"
#include "compose/todo/ToDoEnvironment.h"
#include "compose/todo/ToDoItem.h"
#include "compose/todo/ToDoListFile.h"
#include "foundation/CTripleFile.h"
#include "platform/WideText.h"
#include "transfer/CAccountArray.h"
#include "transfer/CAccountData.h"

namespace fs = std::filesystem;
using namespace taruvo;

namespace {

int PrepareReplyData(const fs::path& data) {
  CAccountArray accounts;
  auto account = std::make_unique<CAccountData>();
  account->Title = u"Reply test";
  account->Address = u"me@example.com";
  account->Handle = u"山田 太郎";
  account->RecvServer = u"127.0.0.1";
  account->Account = u"me";
  accounts.Add(std::move(account));
  fs::create_directories(data);
  CTripleFile file;
  if (!file.Open(data / "ACCOUNT.DAT", CFileMode::modeCreate | CFileMode::modeWrite | CFileMode::typeText, u"")) {
    return 1;
  }
  WriteSettingsString(file, AccountFileText(accounts));
  return file.Commit() ? 0 : 1;
}

int Fail(const char* what, const std::u16string& text = {}) {
  std::printf("%s\n%s\n", what, Utf16ToUtf8(text).c_str());
  return 1;
}

int CheckReplyData(const fs::path& data) {
  ToDoEnvironment env;
  env.dataFolder = data;
  SetToDoEnvironment(&env);
  CToDoList list;
  (void)LoadToDoList(list, data);
  if (list.Size() != 1) return Fail("the to-do list does not hold exactly one reservation");
  const auto* item = dynamic_cast<const CSendMailToDoItem*>(list.At(0));
  if (item == nullptr) return Fail("the reservation is not a mail");
  if (item->Pend != CToDoItem::kHeld) return Fail("the reservation is not held until the user reserves it");
  if (item->InReplyTo != "<jp1@example.com>") return Fail("wrong In-Reply-To", Utf8ToUtf16(item->InReplyTo));
  if (item->References != std::vector<std::string>{"<jp0@example.com>", "<jp1@example.com>"}) {
    return Fail("wrong References");
  }
  const std::optional<std::u16string> text = ReadDraftText(item->GetFilePath());
  if (!text) return Fail("the draft cannot be read");
  const std::u16string expectedStart =
      u"To: \"Mikel Lindsaar\" <raasdnil@gmail.com>\r\n"
      u"Subject: Re: まみむめも\r\n"
      u"From: \"山田 太郎\" <me@example.com>\r\n"
      u"\r\n";
  if (!text->starts_with(expectedStart)) return Fail("the draft's header lines are wrong", *text);
  if (text->find(u"\r\n> すみません。\r\n") == std::u16string::npos) return Fail("the quote is missing", *text);
  std::printf("the reply's draft %s is right\n", item->GetFilePath().filename().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "prepare" && argc == 3) return PrepareReplyData(argv[2]);
  if (mode == "check" && argc == 3) return CheckReplyData(argv[2]);
  std::fprintf(stderr, "usage: %s prepare DATA | check DATA\n", argv[0]);
  return 64;
}
