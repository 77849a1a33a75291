// The walk's dialogs of the store, the sorting and search, the composition
// and the import, export and maintenance.
#include <QWidget>
#include <filesystem>
#include <span>

#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoItem.h"
#include "compose/todo/ToDoListSaves.h"
#include "compose/todo/ToDoOrder.h"
#include "compose/ui/CAttachFilesDialog.h"
#include "compose/ui/CExtractAttachedFilesDialog.h"
#include "compose/ui/CMailWizardDialog.h"
#include "compose/ui/CMakingReservationDialog.h"
#include "compose/ui/CNoDoReasonDialog.h"
#include "compose/ui/CSendMailDialog.h"
#include "compose/ui/CToDoOrderDialog.h"
#include "compose/ui/CToDoPropDialog.h"
#include "appcore/settings/SettingsFile.h"
#include "foundation/settings/AppSettings.h"
#include "migrate/CTaruvoLogImporter.h"
#include "migrate/OldMailBoxImport.h"
#include "migrate/ui/CCreatingUnicodeCacheDialog.h"
#include "migrate/ui/CFileMaintainDialog.h"
#include "migrate/ui/CFileMaintainScanningDialog.h"
#include "migrate/ui/CIndexConversionError2Dialog.h"
#include "migrate/ui/CLogMigStateDialog.h"
#include "migrate/ui/CMigWizSheet.h"
#include "migrate/ui/CTaruvoLogImportSheet.h"
#include "migrate/ui/CUnknownMailIDDialog.h"
#include "migrate/ui/ExclusionSourceLock.h"
#include "sort/rules/CMailSortList.h"
#include "sort/stringsearch/StringSearchRequest.h"
#include "sort/ui/CMailReSortDialog.h"
#include "sort/ui/CMailSortDataDialog.h"
#include "sort/ui/CMailSortListDialog.h"
#include "sort/ui/CTFoundDialog.h"
#include "sort/ui/CTSearchingDialog.h"
#include "sort/ui/CTStringSearchDialog.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/room/CMailArticleData.h"
#include "store/ui/ArticlePropertySheet.h"
#include "tests/app/dialogs/DialogRows.h"
#include "tests/support/ComposeTestEnvironment.h"
#include "tests/support/TestPaths.h"
#include "tests/support/store/RoomFixture.h"
#include "tests/support/ui/SendDialogInputs.h"
#include "transfer/accounts/CAccountArray.h"

namespace taruvo::test {

namespace {

// Writes three generated articles to a room in a temporary data folder, loads them back from the
// index and gives the sheet that loaded store. The steps depend on each other: folder, data folder
// setting, files, load, then the look.
void LookAtArticleProperties(const DialogLook& look) {
  TempDir dir;
  // The index path used below is relative and lies in LOG, so the folder is made before the room
  // is written.
  std::filesystem::create_directory(dir / "LOG");
  // A failed ASSERT returns from this function only, so nothing below writes or loads while the
  // data folder is some other one. It also requires the function to return void.
  ASSERT_TRUE(SetDataFolder(dir.Path()));
  (void)WriteRoomFiles(GenerateArticles(3), "LOG/L0000001.IDX");
  CMailArticleData store;
  (void)store.Load("LOG/L0000001.IDX", StoreText::kIndexFile);
  // The bit is or'ed in, so record 0 keeps its other flags, and records 1 and 2 stay as generated.
  // Dereferencing record 0 relies on the load having given at least one article.
  store.GetRecord(0)->flags |= MailFlag::kSelected;
  Look<ArticlePropertySheet>(look, store);
}

// The context carries the addresses of rooms, last, condition and html. They are locals of this
// function, so they outlive the look, and whatever is written through those pointers is dropped on
// return.
void LookAtStringSearch(const DialogLook& look) {
  TempDir dir;
  CRoomInfoArray rooms;
  LastStringSearch last;
  int32_t condition = -1;
  bool html = false;
  Look<CTStringSearchDialog>(look, StringSearchContext{dir.Path(), &rooms, nullptr, &last, nullptr, &condition, 1, &html});
}

// The three counts are all different (12, 3 and 2), so one shown in the place of another can be
// told apart.
void LookAtFound(const DialogLook& look) {
  StringSearchResult result;
  result.processed = 12;
  result.found = 3;
  result.roomsVisited = 2;
  Look<CTFoundDialog>(look, result, u"見積", false);
}

// The context points at an empty rule list. rules is declared before context and so is destroyed
// after it, which keeps the pointer valid throughout.
void LookAtSortList(const DialogLook& look) {
  TempDir dir;
  CMailSortList rules;
  SortListContext context;
  context.rules = &rules;
  context.dataFolder = dir.Path();
  Look<CMailSortListDialog>(look, context);
}

// The send dialog and its steps over one account.
struct SendInputs : SendDialogInputs {
  // The base is constructed before this body runs, so its account list is ready to be added to.
  // The ID set here, 1, is the one LookAtOrder gives its items.
  SendInputs() {
    auto account = std::make_unique<CAccountData>();
    account->ID = 1;
    account->Address = u"me@example.jp";
    // Ownership goes to the list and account is null from here on, so its fields are filled in
    // before this line.
    accounts.Accounts.push_back(std::move(account));
  }
};

// The inputs stay in scope for the whole look, so anything the context refers to in them remains
// alive.
void LookAtSendDialog(const DialogLook& look) {
  SendInputs inputs;
  Look<CSendMailDialog>(look, inputs.Context());
}

void LookAtAttachFiles(const DialogLook& look) {
  SendInputs inputs;
  CSendMailToDoItem item;
  Look<CAttachFilesDialog>(look, item, nullptr, inputs.settings, inputs.env.Upload());
}

// Puts two items into the container and opens the order dialog on the first. The container is
// given the items themselves, while the local vector keeps plain pointers for picking one
// afterwards.
void LookAtOrder(const DialogLook& look) {
  SendInputs inputs;
  std::vector<CSendMailToDoItem*> items;
  for (const char16_t* title : {u"見積の件", u"打ち合わせの日程"}) {
    auto item = std::make_unique<CSendMailToDoItem>();
    // Matches the ID of the single account that SendInputs creates.
    item->Acnt = 1;
    item->Title = title;
    // Taken before the move below empties the unique_ptr. Moving a unique_ptr does not move the
    // object, so the pointer stays good for as long as the container keeps the item.
    items.push_back(item.get());
    CToDoListHandle handle(inputs.container);
    LockToDoList(handle).AddItem(std::move(item));
  }
  // Built once both items are in the container; items[0] is the one titled 見積の件.
  ToDoOrder order(inputs.container, items[0]);
  Look<CToDoOrderDialog>(look, order, inputs.saves);
}

// The services hold plain pointers to the registry and the main widget. Both are declared earlier
// and are destroyed later, so the pointers hold for the whole look.
void LookAtMigrationWizard(const DialogLook& look) {
  TempDir dir;
  CRoomInfoArray registry;
  QWidget main;
  MigrationServices services;
  services.registry = &registry;
  services.mainWindow = &main;
  services.dataFolder = dir.Path();
  Look<CMigWizSheet>(look, services, nullptr);
}

// An import host that drops the rooms it is told of and writes nothing.
class NoImportHost final : public OldMailBoxImportHost {
 public:
  void AddRoomToTree(const CRoomInfo&) override {}
  // Reports success without saving, so code using this host does not see a failed save.
  bool SaveAll() override { return true; }
};

// The registry and host are declared before the importer and so outlive it. The lambda makes a new
// lock at each call and hands its ownership to the caller.
void LookAtLogImport(const DialogLook& look) {
  CRoomInfoArray registry;
  NoImportHost host;
  CTaruvoLogImporter importer(registry, host, [] { return std::make_unique<ExclusionSourceLock>(); });
  Look<CTaruvoLogImportSheet>(look, importer, nullptr);
}

// Shows the dialog in its completed state. It is made with new and there is no delete here, so
// this function calls DestroyAll around the look instead of using Look.
void LookAtMigrationState(const DialogLook& look) {
  // Run first so that the look does not begin with state dialogs left from earlier.
  CLogMigStateDialog::DestroyAll();
  QWidget main;
  main.show();
  OldMailBoxImportCounts counts;
  counts.sourceName = u"友人";
  counts.targetName = u"友人";
  counts.numbered = true;
  auto* dialog = new CLogMigStateDialog(counts, &main);
  // Called before the look with the same counts the dialog was made with, so what is shown is the
  // end of an import and not its progress.
  dialog->Complete(counts);
  ShowAndLook(*dialog, look);
  // Must come before the return, while the parent widget is still alive.
  CLogMigStateDialog::DestroyAll();
}

// Shared by the rows of both index conversion dialogs, whose lambdas can use it without a capture
// because it has static storage. The paths are only text; nothing here creates the files.
const IndexConversionPaths kConversionPaths{u"/home/yamada/Lurabet/MAIL/A.MIX", u"/home/yamada/Lurabet/MAIL",
                                            u"/home/yamada/Lurabet/MAIL/A.TXT"};

}  // namespace

// Pairs each dialog's name with the function that looks at it. Building the list opens no dialog:
// the inputs are made inside the functions, so each run starts with fresh ones. A dialog reached
// through a free function is named by source path and function instead of by class.
std::vector<DialogRow> SubsystemDialogRows() {
  return {
      {"ArticlePropertySheet", LookAtArticleProperties},
      {"CMailReSortDialog",
       [](const DialogLook& look) {
         TempDir dir;
         Look<CMailReSortDialog>(look, std::vector<SortMailbox>{{2, u"仕事"}, {3, u"友人"}}, dir.Path());
       }},
      {"CMailSortDataDialog",
       [](const DialogLook& look) {
         // Only the destination is set, and it is also the first name in the list of mailboxes
         // passed with the rule.
         CMailSortData rule;
         rule.destination = u"仕事";
         Look<CMailSortDataDialog>(look, rule, std::vector<std::u16string>{u"仕事", u"友人"}, SortRulePickers{});
       }},
      {"CMailSortListDialog", LookAtSortList},
      {"CTFoundDialog", LookAtFound},
      {"CTSearchingDialog", [](const DialogLook& look) { Look<CTSearchingDialog>(look, u"見積", false); }},
      {"CTStringSearchDialog", LookAtStringSearch},
      {"CAttachFilesDialog", LookAtAttachFiles},
      {"CExtractAttachedFilesDialog",
       [](const DialogLook& look) {
         // The path is sample text; no file is put there.
         Look<CExtractAttachedFilesDialog>(look, std::vector<AttachedFileEntry>{{0, "/tmp/見積書.pdf", false, false}},
                                           nullptr);
       }},
      {"CMailWizardDialog", [](const DialogLook& look) { Look<CMailWizardDialog>(look); }},
      {"CMakingReservationDialog", [](const DialogLook& look) { Look<CMakingReservationDialog>(look, 0, true); }},
      {"CNoDoReasonDialog",
       [](const DialogLook& look) {
         // The facts below hold the address of this item, so it is a named local that lasts
         // through the look.
         CSendMailToDoItem sent;
         sent.Stat = CToDoItem::kSent;
         Look<CNoDoReasonDialog>(look, NoDoReasonFacts{&sent, true, false, false});
       }},
      {"CSendMailDialog", LookAtSendDialog},
      {"compose/ui/CSendMailDialog.cpp AskForwardDistortion",
       [](const DialogLook& look) {
         // AskForwardDistortion is a function and not a dialog class, so Look cannot construct it.
         // The call is wrapped in a lambda for LookAtModal, and its answer is discarded.
         LookAtModal([] { (void)AskForwardDistortion(u"・HTML形式のメールです。\r\n", nullptr); }, look);
       }},
      {"CToDoOrderDialog", LookAtOrder},
      {"CToDoPropDialog",
       [](const DialogLook& look) {
         // The header text is a whole line, with its CRLF.
         Look<CToDoPropDialog>(look, ToDoDetails{u"/data/UPLOAD/25030709050000.STX", u"In-Reply-To: <a@b>\r\n", u""});
       }},
      {"CCreatingUnicodeCacheDialog", [](const DialogLook& look) { Look<CCreatingUnicodeCacheDialog>(look, true, nullptr); }},
      {"CFileMaintainDialog",
       [](const DialogLook& look) { Look<CFileMaintainDialog>(look, 1700000000, [] { return int64_t{1700000000}; }, nullptr); }},
      {"CFileMaintainScanningDialog",
       [](const DialogLook& look) { Look<CFileMaintainScanningDialog>(look, QStringLiteral("ファイルメンテナンス"), nullptr); }},
      {"CIndexConversionErrorDialog",
       [](const DialogLook& look) { Look<CIndexConversionErrorDialog>(look, kConversionPaths); }},
      {"CIndexConversionError2Dialog",
       [](const DialogLook& look) { Look<CIndexConversionError2Dialog>(look, kConversionPaths); }},
      {"CLogMigStateDialog", LookAtMigrationState},
      {"CMigWizSheet", LookAtMigrationWizard},
      {"CTaruvoLogImportSheet", LookAtLogImport},
      {"CUnknownMailIDDialog",
       [](const DialogLook& look) {
         // The span passed below owns nothing; this vector keeps the strings alive while the
         // dialog is looked at.
         const std::vector<std::u16string> candidates{u"yamada@example.jp", u"tanaka@example.com"};
         Look<CUnknownMailIDDialog>(look, u"友人", std::span<const std::u16string>(candidates));
       }},
  };
}

}  // namespace taruvo::test
