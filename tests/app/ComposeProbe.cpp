// The data folder of the whole-program compose test and its check afterwards.
//   prepare DATA: a send reservation whose draft (a To: line, an empty
//     Subject: and a Japanese body line) an earlier run left open: the draft in UPLOAD/, its newer
//     autosave copy beside it, TODOLIST.DAT with the item, and EDITKEY.DAB
//     with Ctrl+Enter bound to the reserve command.
//   prepare-account DATA: the same, with the reservation made for the one
//     account of ACCOUNT.DAT (me@example.com), so that the control center's
//     to-do page lists it under that account; Ctrl+T opens the reservation's
//     attach-files dialog.
//   prepare-accounts DATA: the same with a second account in ACCOUNT.DAT
//     (yamada.taro@example.test, a name longer than the control center's
//     bar holds at first), the draft closed (no autosave copy: the start
//     offers nothing), for the window walk.
//   check DATA SUBJECT BODY: the draft holds the subject and the body (UTF-8
//     arguments), its autosave copy is gone, and TODOLIST.DAT holds the
//     reservation, no longer open in an editor, for the next access.
//   check-unlisted DATA: TODOLIST.DAT holds no reservation (its draft stays
//     until the program ends).
//   check-deleted DATA: TODOLIST.DAT holds no reservation and UPLOAD/ no
//     draft of it (nor its autosave or temporary copy): the sweep at the end
//     removed what no reservation refers to.
//   print-copies DATA: the text of every autosave copy in UPLOAD/ (the
//     compose windows open now), as UTF-8, each after a line "== NAME".
//   prepare-link DATA: as prepare, with a web link at the start of the
//     draft's body.
//   prepare-kinds DATA: as prepare-account with the web link of
//     prepare-link, the body's later lines a quoted
//     line ("> "), a line of half-width katakana (outside JIS X 0208, so
//     marked) and a paragraph of 72 "x" and one "Q", which wraps its "Q"
//     onto a row of its own at 72 columns unless "Q" may not begin a row;
//     its EDITKEY.DAB binds Ctrl+F11 to the format command.
//   print-setting DATA KEY: the line of SETTING.DAT's KEY as the program
//     would write it ("KEY=value").
// Every prepared EDITKEY.DAB also binds Ctrl+F12 to the automatic
// formatting's switch.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "appcore/settings/SettingsFile.h"
#include "compose/todo/CToDoList.h"
#include "compose/todo/ToDoEnvironment.h"
#include "compose/todo/ToDoListFile.h"
#include "editor/CTediData.h"
#include "editor/CTediKeyCustomizeList.h"
#include "editor/EditCommandCodes.h"
#include "editor/EditorSettings.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/settings/CTripleFile.h"
#include "platform/archive/CArchive.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"

namespace {

constexpr char16_t kProbeDraft[] = u"26121511300001.STX";
constexpr char16_t kProbeText[] = u"To: 宛先 <to@example.jp>\r\nSubject: \r\n\r\n下書きの本文です。\r\n";
constexpr char16_t kProbeLinkText[] =
    u"To: 宛先 <to@example.jp>\r\nSubject: \r\n\r\nhttps://example.jp/page-with-a-long-name\r\n下書きの本文です。\r\n";
constexpr char16_t kProbeKindsText[] =
    u"To: 宛先 <to@example.jp>\r\nSubject: \r\n\r\nhttps://example.jp/page-with-a-long-name\r\n"
    u"> 引用された行です。\r\nｱｲｳｴｵｶｷｸｹｺ\r\n"
    u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxQ\r\n下書きの本文です。\r\n";

int Fail(const std::string& why) {
  std::fprintf(stderr, "compose probe: %s\n", why.c_str());
  return 1;
}

enum class Folder { kNoAccount, kOneAccount, kTwoAccounts, kWithLink, kWithKinds };

// ACCOUNT.DAT with one account, or two (no servers: they are never
// reached); the first one's id.
uint32_t WriteProbeAccount(const std::filesystem::path& data, bool second) {
  taruvo::CAccountArray accounts;
  auto account = std::make_unique<taruvo::CAccountData>();
  account->Title = u"Probe";
  account->Address = u"me@example.com";
  account->RecvServer = u"127.0.0.1";
  account->Account = u"me";
  const uint32_t id = accounts.Add(std::move(account))->ID;
  if (second) {
    auto other = std::make_unique<taruvo::CAccountData>();
    other->Title = u"Second";
    other->Address = u"yamada.taro@example.test";
    other->RecvServer = u"127.0.0.1";
    other->Account = u"you";
    (void)accounts.Add(std::move(other));
  }
  std::filesystem::create_directories(data);
  taruvo::CTripleFile file;
  if (!file.Open(data / "ACCOUNT.DAT", taruvo::CFileMode::modeCreate | taruvo::CFileMode::modeWrite |
                                           taruvo::CFileMode::typeText, u"")) {
    return 0;
  }
  taruvo::WriteSettingsString(file, taruvo::AccountFileText(accounts));
  return file.Commit() ? id : 0;
}

int Prepare(const std::filesystem::path& data, Folder folder) {
  const bool withAccount =
      folder == Folder::kOneAccount || folder == Folder::kTwoAccounts || folder == Folder::kWithKinds;
  std::filesystem::create_directories(data / "UPLOAD");
  taruvo::RegisterEditorClasses();
  taruvo::CToDoList list;
  auto item = std::make_unique<taruvo::CSendMailToDoItem>();
  item->SetFile(kProbeDraft);
  if (withAccount) {
    item->Acnt = WriteProbeAccount(data, folder == Folder::kTwoAccounts);
    if (item->Acnt == 0) return Fail("no ACCOUNT.DAT");
  }
  const std::filesystem::path draft = item->GetFilePath();
  list.AddItem(std::move(item));
  const taruvo::EditorSettings settings = taruvo::EditorSettings::Defaults();
  taruvo::CTediData text(settings);
  (void)text.SetText(folder == Folder::kWithLink    ? kProbeLinkText
                     : folder == Folder::kWithKinds ? kProbeKindsText
                                                    : kProbeText);
  if (!text.SaveTextFile(draft)) return Fail("no draft");
  std::filesystem::path copy = draft;
  copy.replace_extension(".CC$");
  if (folder != Folder::kTwoAccounts && !text.SaveAutoBackup(copy)) return Fail("no autosave copy");
  if (!taruvo::SaveToDoList(list, data)) return Fail("no TODOLIST.DAT");
  auto keys = taruvo::CTediKeyCustomizeList::MakeDefault();
  keys->m_bindings.push_back(std::make_unique<taruvo::CTediKeyCustomizeData>(
      taruvo::kKeyCtrl, 0x0D, std::vector<uint16_t>{taruvo::editcmd::kReserve}));
  keys->m_bindings.push_back(std::make_unique<taruvo::CTediKeyCustomizeData>(
      taruvo::kKeyCtrl, 0x7B, std::vector<uint16_t>{taruvo::editcmd::kFormModeToggle}));
  if (folder == Folder::kWithKinds) {
    // Ctrl+F11: the format command, which breaks the selected paragraphs
    // anew with the line-break characters of the moment.
    keys->m_bindings.push_back(std::make_unique<taruvo::CTediKeyCustomizeData>(
        taruvo::kKeyCtrl, 0x7A, std::vector<uint16_t>{taruvo::editcmd::kFormat}));
  }
  if (withAccount) {
    // Ctrl+T: the attach-files dialog of the reservation.
    keys->m_bindings.push_back(std::make_unique<taruvo::CTediKeyCustomizeData>(
        taruvo::kKeyCtrl, 'T', std::vector<uint16_t>{taruvo::editcmd::kAttachedFiles}));
  }
  if (!taruvo::SaveEditKeyMap(data, *keys)) return Fail("no EDITKEY.DAB");
  return 0;
}

int Check(const std::filesystem::path& data, const std::string& subject, const std::string& body) {
  taruvo::CToDoList list;
  (void)taruvo::LoadToDoList(list, data);
  if (list.Size() != 1) return Fail("TODOLIST.DAT holds " + std::to_string(list.Size()) + " items");
  const taruvo::CToDoItem& item = *list.At(0);
  if ((item.Stat & taruvo::CToDoItem::kEditing) != 0) return Fail("the item is still open in an editor");
  if (item.Pend != taruvo::CToDoItem::kNextAccess) return Fail("the item waits for a later access");
  const std::filesystem::path draft = data / "UPLOAD" / kProbeDraft;
  std::filesystem::path copy = draft;
  copy.replace_extension(".CC$");
  if (std::filesystem::exists(copy)) return Fail("the autosave copy stayed");
  const taruvo::EditorSettings settings = taruvo::EditorSettings::Defaults();
  taruvo::CTediData text(settings);
  if (!text.LoadFile(draft)) return Fail("the draft cannot be read");
  const std::string saved = taruvo::Utf16ToUtf8(text.GetText());
  std::printf("draft:\n%s\n", saved.c_str());
  if (saved.find("Subject: " + subject) == std::string::npos) return Fail("the subject is not in the draft");
  if (saved.find(body) == std::string::npos) return Fail("the body is not in the draft");
  if (saved.find("To: 宛先 <to@example.jp>") == std::string::npos || saved.find("下書きの本文です。") == std::string::npos) {
    return Fail("the draft's Japanese text did not come through");
  }
  return 0;
}

int CheckUnlisted(const std::filesystem::path& data) {
  taruvo::CToDoList list;
  (void)taruvo::LoadToDoList(list, data);
  if (list.Size() != 0) return Fail("TODOLIST.DAT still holds " + std::to_string(list.Size()) + " items");
  return 0;
}

int CheckDeleted(const std::filesystem::path& data) {
  if (const int unlisted = CheckUnlisted(data); unlisted != 0) return unlisted;
  const std::filesystem::path draft = data / "UPLOAD" / kProbeDraft;
  for (const char* extension : {".STX", ".ST$", ".CC$"}) {
    std::filesystem::path file = draft;
    file.replace_extension(extension);
    if (std::filesystem::exists(file)) return Fail(file.filename().string() + " stayed in UPLOAD/");
  }
  return 0;
}

int PrintCopies(const std::filesystem::path& data) {
  const taruvo::EditorSettings settings = taruvo::EditorSettings::Defaults();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(data / "UPLOAD", error)) {
    if (entry.path().extension() != ".CC$") continue;
    taruvo::CTediData text(settings);
    if (!text.LoadAutoBackup(entry.path())) return Fail(entry.path().filename().string() + " cannot be read");
    std::printf("== %s\n%s\n", entry.path().filename().string().c_str(), taruvo::Utf16ToUtf8(text.GetText()).c_str());
  }
  return error ? Fail("no UPLOAD/ folder") : 0;
}

int PrintSetting(const std::filesystem::path& data, const std::string& key) {
  taruvo::AppSettings settings;
  if (taruvo::LoadSettings(settings, data).state != taruvo::LoadSettingsResult::State::Loaded) {
    return Fail("SETTING.DAT cannot be read");
  }
  const std::string text = taruvo::Utf16ToUtf8(taruvo::SettingsText(settings, data));
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    if (line.rfind(key + "=", 0) == 0) {
      std::printf("%s\n", line.c_str());
      return 0;
    }
    at = end + 1;
  }
  return Fail("SETTING.DAT has no " + key);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  taruvo::ToDoEnvironment env;
  if (argc > 2) env.dataFolder = argv[2];
  const taruvo::ToDoEnvironment* previous = taruvo::SetToDoEnvironment(&env);
  int result = 2;
  if (mode == "prepare" && argc == 3) result = Prepare(argv[2], Folder::kNoAccount);
  if (mode == "prepare-account" && argc == 3) result = Prepare(argv[2], Folder::kOneAccount);
  if (mode == "prepare-accounts" && argc == 3) result = Prepare(argv[2], Folder::kTwoAccounts);
  if (mode == "prepare-link" && argc == 3) result = Prepare(argv[2], Folder::kWithLink);
  if (mode == "prepare-kinds" && argc == 3) result = Prepare(argv[2], Folder::kWithKinds);
  if (mode == "check-unlisted" && argc == 3) result = CheckUnlisted(argv[2]);
  if (mode == "check-deleted" && argc == 3) result = CheckDeleted(argv[2]);
  if (mode == "print-copies" && argc == 3) result = PrintCopies(argv[2]);
  if (mode == "check" && argc == 5) result = Check(argv[2], argv[3], argv[4]);
  if (mode == "print-setting" && argc == 4) result = PrintSetting(argv[2], argv[3]);
  taruvo::SetToDoEnvironment(previous);
  if (result == 2) std::fprintf(stderr, "usage: compose-probe prepare DATA | prepare-account DATA | prepare-accounts DATA | prepare-link DATA | prepare-kinds DATA | check DATA SUBJECT BODY | check-unlisted DATA | check-deleted DATA | print-copies DATA | print-setting DATA KEY\n");
  return result;
}
