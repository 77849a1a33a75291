// The program's compose windows at start-up, over a started program and the
// TODOLIST.DAT an earlier run left with drafts being edited: the drafts
// reopen on "yes"; every one that does not reopen is held and told, so that
// no access sends it unasked.
#include "app/compose/ComposeWindows.h"

#include <gtest/gtest.h>

#include <QMdiArea>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "appcore/datafiles/ProgramToDoList.h"
#include "appcore/settings/SettingsFile.h"
#include "appcore/startup/AppContext.h"
#include "appcore/startup/CTaruvoApp.h"
#include "appcore/workspace/WindowSession.h"
#include "compose/document/DraftResume.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoListFile.h"
#include "tests/support/AnsweringFrontEnd.h"
#include "tests/support/ComposeDocFixture.h"
#include "tests/support/KillInChild.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/access/CountingReceivedMailImport.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

constexpr std::u16string_view kDraftMail = u"To: 宛先 <to@example.jp>\r\nSubject: 件名\r\n\r\n本文\r\n";

// The reservations an earlier run was editing when it ended, the first
// one's draft in UPLOAD/ and, unless `secondOnDisk`, the second one's gone.
void WriteEarlierRun(const fs::path& data, bool useExternalEditor, bool secondOnDisk) {
  AppSettings settings;
  ResetSettings(settings);
  settings.UseExternalEditor = useExternalEditor ? 1 : 0;
  ASSERT_TRUE(SaveSettings(settings, data));
  fs::create_directories(data / "UPLOAD");
  CToDoList list;
  for (const char16_t* name : {u"26121510450060.STX", u"26121510450061.STX"}) {
    auto item = std::make_unique<CSendMailToDoItem>();
    item->Stat = CToDoItem::kEditing;
    item->SetFile(name);
    list.AddItem(std::move(item));
  }
  ASSERT_TRUE(SaveToDoList(list, data));
  test::WriteFileBytes(data / "UPLOAD" / "26121510450060.STX", test::Utf16Draft(kDraftMail));
  if (secondOnDisk) test::WriteFileBytes(data / "UPLOAD" / "26121510450061.STX", test::Utf16Draft(kDraftMail));
}

// One letter a reservation, in list order: "h" held, "r" at its run kind.
std::string Kinds(const CToDoList& list) {
  std::string kinds;
  for (size_t i = 0; i < list.Size(); ++i) kinds += list.At(i)->Pend == CToDoItem::kHeld ? "h" : "r";
  return kinds;
}

// Starts the program over `data` (in a child of its own: the start sets
// process-wide state), lets its compose windows take up the drafts with the
// answer `yes` and writes what came of it into `report`: the questions and
// messages in order, the compose windows open, the reservations' run kinds
// in the list and in TODOLIST.DAT, and the ones still marked as left open.
void ResumeAndReport(const fs::path& data, bool yes, const fs::path& report) {
  const int status = test::RunInChild([&] {
    test::ScriptedPrompt prompt;
    prompt.Answer(yes);
    AppContext context(data, nullptr);
    test::AnsweringFrontEnd frontEnd;
    test::CountingReceivedMailImport import;
    CTaruvoApp app(context, frontEnd, import);
    StartupOptions options;
    options.clock = [] { return std::time_t{1'781'600'000}; };
    options.exclusionWait = [] {};
    if (!app.InitInstance(options)) return 64;
    std::string text;
    {
      QMdiArea area;
      WindowSession session;
      ComposeWindows compose([&area] { return &area; }, session, context.Settings(), app);
      compose.ResumeDraftsLeftOpen(context.Settings().UseExternalEditor != 0);
      for (const test::ScriptedPrompt::Asked& asked : prompt.History()) {
        if (asked.text == kResumeDraftsQuestion) {
          text += "asked; ";
        } else if (asked.text == kDraftsHeldMessage) {
          text += asked.messageKind == UserPrompt::Kind::Information ? "told held; " : "told held, wrong icon; ";
        } else {
          text += asked.kind + "; ";
        }
      }
      text += "windows " + std::to_string(compose.Windows().size());
      CToDoListHandle handle(app.ToDo()->Container());
      const CToDoList& list = LockToDoList(handle);
      text += ", listed " + Kinds(list);
      CToDoList stored;
      (void)LoadToDoList(stored, data);
      text += ", stored " + Kinds(stored) + ", marked ";
      for (size_t i = 0; i < list.Size(); ++i) {
        const auto* item = dynamic_cast<const CSendMailToDoItem*>(list.At(i));
        text += item != nullptr && item->leftInEditor ? "1" : "0";
      }
    }
    test::WriteFileBytes(report, text);
    (void)app.ExitInstance();
    return 0;
  });
  ASSERT_EQ(status, 0) << "the program did not start";
}

TEST(ComposeWindowsTest, DraftsLeftOpenReopenOrAreHeldAndTold) {
  struct Case {
    const char* name;
    bool external;
    bool yes;
    bool secondOnDisk;
    const char* report;
  };
  const Case kCases[] = {
      // Both reopen, and are no more marked.
      {"yes, both open", false, true, true, "asked; windows 2, listed rr, stored rr, marked 00"},
      // The draft that is gone says so as it fails to open (the message),
      // and it alone is held.
      {"yes, one draft gone", false, true, false,
       "asked; message; told held; windows 1, listed rh, stored rh, marked 00"},
      {"no", false, false, true, "asked; told held; windows 0, listed hh, stored hh, marked 00"},
      // No question: the external editor cannot take up the built-in one's
      // drafts.
      {"external editor", true, true, true, "told held; windows 0, listed hh, stored hh, marked 00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir data;
    WriteEarlierRun(data.Path(), c.external, c.secondOnDisk);
    const fs::path report = data / "report.txt";
    ResumeAndReport(data.Path(), c.yes, report);
    EXPECT_EQ(test::ReadFileBytes(report), c.report);
  }
}

}  // namespace
}  // namespace taruvo
