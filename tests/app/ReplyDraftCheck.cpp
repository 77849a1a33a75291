// The data side of the reply test under Xvfb (the account the queued mail
// came to, me@example.com with the sender name 山田 太郎, is the servers'
// program's: tests/app/AccessServers.cpp).
//   open DATA [LINE]: the reply is the one reservation of TODOLIST.DAT, still
//     held, and the autosave copy of its compose window holds the reply's
//     text (and LINE, UTF-8, when given).
//   check DATA [LINE]: the reply is the one reservation of TODOLIST.DAT,
//     reserved for the next access, no longer open in an editor and without
//     an autosave copy, with the answered mail's Message-ID as In-Reply-To
//     and its References followed by that Message-ID; its draft in UPLOAD/
//     names the sender, the Japanese subject with one "Re: ", the account's
//     From and the Japanese text quoted with "> " below the header lines
//     chosen for quotes, the long line re-wrapped so that no quoted line
//     reaches 80 columns (and holds LINE).
#include <cstdio>
#include <filesystem>
#include <string>

#include "compose/draft/DraftText.h"
#include "compose/todo/CToDoList.h"
#include "compose/todo/ToDoEnvironment.h"
#include "compose/todo/ToDoItem.h"
#include "compose/todo/ToDoListFile.h"
#include "editor/CTediData.h"
#include "editor/EditorSettings.h"
#include "platform/services/TextMeasurer.h"
#include "platform/text/WideText.h"

namespace fs = std::filesystem;
using namespace taruvo;

namespace {

int Fail(const char* what, const std::u16string& text = {}) {
  std::printf("%s\n%s\n", what, Utf16ToUtf8(text).c_str());
  return 1;
}

// The reply's header lines, its quote and the typed line in a text.
int CheckReplyText(const std::u16string& text, const std::string& typed) {
  const std::u16string expectedStart =
      u"To: \"Mikel Lindsaar\" <raasdnil@gmail.com>\r\n"
      u"Subject: Re: まみむめも\r\n"
      u"From: \"山田 太郎\" <me@example.com>\r\n"
      u"\r\n";
  if (!text.starts_with(expectedStart)) return Fail("the header lines are wrong", text);
  if (text.find(u"\r\n> すみません。\r\n") == std::u16string::npos) return Fail("the quote is missing", text);
  if (text.find(u"\r\n> Subject: まみむめも\r\n") == std::u16string::npos) {
    return Fail("the quote lacks the header lines chosen for quotes", text);
  }
  if (text.find(u"\r\n> Please read the minutes") == std::u16string::npos ||
      text.find(u" listed there.\r\n") == std::u16string::npos) {
    return Fail("the long line is not quoted", text);
  }
  for (size_t at = text.find(u"\r\n> "); at != std::u16string::npos; at = text.find(u"\r\n> ", at + 2)) {
    const size_t end = text.find(u"\r\n", at + 2);
    const std::u16string_view line = std::u16string_view(text).substr(at + 2, end - at - 2);
    if (MeasureTextColumns(line) >= 80) return Fail("a quoted line was not re-wrapped", std::u16string(line));
  }
  if (!typed.empty() && text.find(Utf8ToUtf16(typed)) == std::u16string::npos) return Fail("the typed line is missing", text);
  return 0;
}

const CSendMailToDoItem* NoReply(const char* what, const std::u16string& text = {}) {
  (void)Fail(what, text);
  return nullptr;
}

// The one reservation of TODOLIST.DAT, the answer to the queued mail.
const CSendMailToDoItem* TheReply(const CToDoList& list) {
  if (list.Size() != 1) return NoReply("the to-do list does not hold exactly one reservation");
  const auto* item = dynamic_cast<const CSendMailToDoItem*>(list.At(0));
  if (item == nullptr) return NoReply("the reservation is not a mail");
  if (item->InReplyTo != "<jp1@example.com>") return NoReply("wrong In-Reply-To", Utf8ToUtf16(item->InReplyTo));
  if (item->References != std::vector<std::string>{"<jp0@example.com>", "<jp1@example.com>"}) {
    return NoReply("wrong References");
  }
  return item;
}

fs::path AutoSaveCopyOf(const fs::path& draft) {
  fs::path copy = draft;
  return copy.replace_extension(".CC$");
}

// open: the reply still open, for the next access, its text in the compose
// window's autosave copy; else reserved for the next access, its text in the
// draft.
int CheckReply(const fs::path& data, const std::string& typed, bool open) {
  ToDoEnvironment env;
  env.dataFolder = data;
  SetToDoEnvironment(&env);
  CToDoList list;
  (void)LoadToDoList(list, data);
  const CSendMailToDoItem* item = TheReply(list);
  if (item == nullptr) return 1;
  const fs::path copy = AutoSaveCopyOf(item->GetFilePath());
  if (open) {
    if (item->Pend != CToDoItem::kNextAccess) return Fail("the open reply is not proposed for the next access");
    const EditorSettings settings = EditorSettings::Defaults();
    CTediData text(settings);
    if (!text.LoadAutoBackup(copy)) return Fail("the compose window's copy cannot be read");
    if (CheckReplyText(text.GetText(), typed) != 0) return 1;
    std::printf("the compose window of %s holds the reply\n", item->GetFilePath().filename().c_str());
    return 0;
  }
  if (item->Pend != CToDoItem::kNextAccess) return Fail("the reservation does not wait for the next access");
  if ((item->Stat & CToDoItem::kEditing) != 0) return Fail("the reservation is still open in an editor");
  if (fs::exists(copy)) return Fail("the autosave copy stayed");
  const std::optional<std::u16string> text = ReadDraftText(item->GetFilePath());
  if (!text) return Fail("the draft cannot be read");
  if (CheckReplyText(*text, typed) != 0) return 1;
  std::printf("the reply's draft %s is right\n", item->GetFilePath().filename().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const std::string typed = argc == 4 ? argv[3] : "";
  if (mode == "open" && (argc == 3 || argc == 4)) return CheckReply(argv[2], typed, true);
  if (mode == "check" && (argc == 3 || argc == 4)) return CheckReply(argv[2], typed, false);
  std::fprintf(stderr, "usage: %s open DATA [LINE] | check DATA [LINE]\n", argv[0]);
  return 64;
}
