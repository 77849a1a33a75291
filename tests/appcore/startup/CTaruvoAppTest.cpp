// Start-up and exit over a real data folder: the first run answered by a
// script, declining, ownership, the moved folder, the password, and quitting
// while an access runs.
#include "appcore/startup/CTaruvoApp.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "appcore/access/AccessControl.h"
#include "appcore/customize/CDefaultFolderData.h"
#include "appcore/datafiles/ProgramToDoList.h"
#include "appcore/datafiles/ReceivedMailImport.h"
#include "appcore/settings/MailDisplayFromSettings.h"
#include "appcore/settings/SettingsFile.h"
#include "appcore/settings/StartPassword.h"
#include "appcore/startup/ClockCheck.h"
#include "appcore/startup/StartupFrontEnd.h"
#include "sort/rules/SortPattern.h"
#include "tests/support/access/RecordingAccessPreparation.h"
#include "tests/support/access/CountingReceivedMailImport.h"
#include "tests/support/access/FakeTimerSchedule.h"
#include "compose/draft/DistributionGroups.h"
#include "compose/todo/ToDoEnvironment.h"
#include "compose/todo/ToDoListFile.h"
#include "foundation/settings/CCyclicTextLog.h"
#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"
#include "platform/services/SecretStore.h"
#include "platform/text/WideText.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/DuplicateKeys.h"
#include "store/room/RoomStoreOpen.h"
#include "store/room/AllLoadedStores.h"
#include "store/services/StoreClock.h"
#include "store/services/MailDisplaySettings.h"
#include "store/services/ServerMailLookup.h"
#include "store/services/SortedMailServerNotes.h"
#include "store/services/WhosWhoNames.h"
#include "tests/support/KillInChild.h"
#include "tests/support/RecordingStartupSubsystems.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Unprivileged.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/CTimerData.h"
#include "transfer/servermails/ServerListsSortedNotes.h"
#include "transfer/servermails/ServerMailListsLookup.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// Answers each dialog from its script and records what was shown.
class ScriptedFrontEnd final : public StartupFrontEnd {
 public:
  // False plays a user who cancels the clock check, which ends the first run.
  bool clockAnswer = true;
  // Handed out from the front, one for each prompt. A null entry is a cancelled prompt, and an
  // empty queue answers the same way, so a script that is too short ends start-up instead of
  // asking without end.
  std::deque<std::optional<std::u16string>> passwords;
  // Answers to the question after a wrong password. With none left the answer is no, which ends
  // the loop as well.
  std::deque<bool> retries;
  // The dialogs in the order they came up. The default mailer offer and the starting-up flag are
  // not found here; they go to the steps record.
  std::vector<std::string> shown;

  // The comma operator notes the call first and then gives the answer, so creating the frame
  // succeeds in these tests.
  bool CreateMainFrame() override { return Show("frame"), true; }
  void DestroyMainFrame() override { Show("destroy frame"); }
  bool ConfirmClock() override { return Show("clock"), clockAnswer; }
  std::optional<std::u16string> AskStartPassword() override {
    Show("password");
    if (passwords.empty()) return std::nullopt;
    auto next = passwords.front();
    passwords.pop_front();
    return next;
  }
  bool RetryWrongPassword() override {
    Show("wrong password");
    if (retries.empty()) return false;
    const bool retry = retries.front();
    retries.pop_front();
    return retry;
  }
  void FirstRunSetupDialogs() override { Show("setup dialogs"); }
  void OfferDefaultMailer() override {
    if (steps != nullptr) steps->emplace_back("default mailer");
  }
  // The starting-up flag's changes go into the steps' record, when given.
  void SetStartingUp(bool on) override {
    if (steps != nullptr) steps->emplace_back(on ? "starting up" : "started up");
  }
  // Borrowed, not owned. Pointed at the call list of a RecordingStartupSubsystems, it puts
  // front-end and subsystem steps into one list, so their order relative to each other can be
  // checked. While it is null these two calls leave no trace.
  std::vector<std::string>* steps = nullptr;

 private:
  void Show(const char* what) { shown.emplace_back(what); }
};

template <class Import>
struct HarnessWith {
  // The context gets no keyring. The import type is a template parameter: most tests only count
  // the requests, while those about filing mail use StoreReceivedMailImport.
  explicit HarnessWith(const fs::path& folder) : context(folder, nullptr), app(context, frontEnd, import) {}
  // The order of the members matters. The app is built from references to the context, the front
  // end and the import, so it stands last and is destroyed first.
  ScriptedFrontEnd frontEnd;
  Import import;
  AppContext context;
  CTaruvoApp app;
};
using Harness = HarnessWith<test::CountingReceivedMailImport>;

// Fixed, so that dates derived from the clock can be written into the tests: it falls on 16 June
// 2026, hence the recovery point folder 20260616.
std::time_t Jun2026() { return 1'781'600'000; }  // mid June 2026

// The usual options: the fixed clock, and a wait that returns at once, so that a start refused
// because of EXCL.DAT costs no real time.
StartupOptions Options() {
  StartupOptions options;
  options.clock = Jun2026;
  options.exclusionWait = [] {};
  return options;
}

// Sorted, because a directory is listed in no defined order. A folder that cannot be opened gives
// an empty list through the error code instead of an exception.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps the nanoseconds, because the files compared below are usually written within the same
// second.
struct timespec ModifiedAt(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mtim;
}

// Equal times count as being in order, since a coarse file clock can give two files written one
// after the other the same stamp.
bool NotLater(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec <= b.tv_nsec);
}

TEST(CTaruvoAppTest, FirstRunOnAnEmptyFolderAsksInOrderAndCreatesTheFilesInSaveOrder) {
  test::TempDir top;
  // Blanks and Japanese characters in the folder name go through the question's text and through
  // every file written below.
  const fs::path data = top / "新しい データ";
  test::ScriptedPrompt prompt;
  prompt.Answer(true);  // create the folder
  prompt.Answer(true);  // keep the data here (10065)
  Harness h(data);
  ASSERT_TRUE(h.app.InitInstance(Options()));
  EXPECT_TRUE(h.app.FirstRun());
  EXPECT_TRUE(h.app.StartupComplete());
  // The frame comes before the clock check and the setup dialogs after it. The two questions
  // answered above go through the prompt, so they are counted in its history and not here.
  EXPECT_EQ(h.frontEnd.shown, (std::vector<std::string>{"frame", "clock", "setup dialogs"}));
  ASSERT_EQ(prompt.History().size(), 2u);
  EXPECT_EQ(prompt.History()[1].text,
            std::u16string(kDataFolderQuestion) + u"\n\n" + Utf8ToUtf16(data.string()));
  EXPECT_EQ(CurrentRoomRegistry(), h.app.Rooms());
  // The import is asked for once even though there is no mail yet.
  EXPECT_EQ(h.import.Requests(), 1);

  // The names start-up reports as saved, in order, whether or not a file comes out of each step.
  // Later tests rely on the positions: ACCOUNT.DAT is 0, INSERVER.DAT 2 and TIMER.DAT 4.
  const std::vector<std::string> saveOrder = {
      "ACCOUNT.DAT",  "FOLDERS.DAB",  "INSERVER.DAT", "TADDBOOK.DAT", "TIMER.DAT",   "TODOLIST.DAT",
      "EDITKEY.DAB",  "WHOSWHO.DAB",  "BROWSE.DAT",   "BROWSKEY.DAB", "ROOMINFO.DAT", "SELECTOR.DAT",
      "MLFILTER.DAB", "SSC.DAB",      "ERRORLOG.TXT", "SETTING.DAT"};
  EXPECT_EQ(h.app.LastSaveOrder(), saveOrder);
  // The files that exist were written in that order.
  const std::vector<fs::path> written = {data / "ACCOUNT.DAT0", data / "INSERVER.DAT0", data / "ROOMINFO.DAT0",
                                         data / "ERRORLOG.TXT",  data / "SETTING.DAT0",  data / "SETTING.DAT1"};
  // Each file is compared with the one before it, so the loop starts at 1. This checks the writing
  // itself, where the list above checks only what was reported.
  for (size_t i = 1; i < written.size(); ++i) {
    EXPECT_TRUE(NotLater(ModifiedAt(written[i - 1]), ModifiedAt(written[i]))) << written[i];
  }
  for (const char* folder : {"UPLOAD", "NEW"}) EXPECT_TRUE(fs::is_directory(data / folder)) << folder;

  // Exit writes the day's recovery point and frees the registry.
  ASSERT_TRUE(h.app.ExitInstance());
  EXPECT_TRUE(fs::exists(data / "RecoverPoints" / "20260616" / "SETTING.DAT0"));
  // The registry is installed for the whole process, so a pointer left behind would dangle after
  // the app is gone.
  EXPECT_EQ(CurrentRoomRegistry(), nullptr);
  EXPECT_TRUE(fs::exists(data / "EXCL.DAT")) << "a run that started keeps its EXCL.DAT";
}

// Declined, the first run writes no data file: the folder it was allowed to
// make and its EXCL.DAT, taken before the questions, stay.
TEST(CTaruvoAppTest, DecliningAnyFirstRunQuestionWritesNoDataFile) {
  // In each case one answer is a no and the others agree, so the refusal can be put down to that
  // question.
  struct Case { const char* name; bool createFolder; bool clock; bool keepHere; bool folderExists; };
  constexpr Case kCases[] = {
      {"no to creating the folder", false, true, true, false},
      {"cancelled clock check", true, false, true, false},
      {"no to keeping the data here", true, true, false, false},
      {"no to keeping the data in an existing empty folder", true, true, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir top;
    const fs::path data = top / "data";
    if (c.folderExists) fs::create_directory(data);
    test::ScriptedPrompt prompt;
    // The question about creating the folder comes up only when it is missing. An answer queued
    // for it in the other case would be taken by the question about keeping the data there.
    if (!c.folderExists) prompt.Answer(c.createFolder);
    prompt.Answer(c.keepHere);
    Harness h(data);
    h.frontEnd.clockAnswer = c.clock;
    EXPECT_FALSE(h.app.InitInstance(Options()));
    // Exit is called after a refused start as well. It must report success and still write
    // nothing.
    EXPECT_TRUE(h.app.ExitInstance());
    // The folder is there afterwards if it existed before or its creation was allowed. EXCL.DAT is
    // taken before the later questions, so it is the one file in it. After a no to creating the
    // folder, nothing exists at all.
    const bool folder = c.folderExists || c.createFolder;
    EXPECT_EQ(FilesIn(top.Path()), folder ? std::vector<std::string>{"data"} : std::vector<std::string>{});
    if (folder) EXPECT_EQ(FilesIn(data), std::vector<std::string>{"EXCL.DAT"});
  }
}

TEST(CTaruvoAppTest, ClockOutsideTheStoredYearsEndsStartUpBeforeAnythingIsTouched) {
  test::TempDir top;
  test::ScriptedPrompt prompt;
  Harness h(top / "data");
  StartupOptions options = Options();
  options.clock = [] { return std::time_t{820'000'000}; };  // December 1995
  EXPECT_FALSE(h.app.InitInstance(options));
  EXPECT_TRUE(h.app.ExitInstance());
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kClockWrongMessage);
  // Not even the frame was created, so the clock is checked before any window comes up.
  EXPECT_TRUE(h.frontEnd.shown.empty());
  EXPECT_EQ(FilesIn(top.Path()), std::vector<std::string>{});
}

// What the program asks before it opens the instance registry: the clock
// first (a wrong one says 10377 and creates nothing, not even a missing
// folder), then the folder (a mailto: start without one says so); a good
// clock over an existing folder asks nothing.
TEST(CTaruvoAppTest, TheChecksBeforeOwningComeClockFirst) {
  struct Case {
    const char* name;
    std::time_t now;
    bool folderExists;
    bool mailto;
    bool passes;
    // The message the user must see; empty means that nothing may be shown.
    std::u16string told;
  };
  const std::time_t good = 1'797'217'200;  // December 2026
  // The first row has two things wrong, the clock and a missing folder in mailto: mode, and
  // expects only the clock's message. That fixes which check comes first.
  const Case kCases[] = {
      {"clock before 1996, no folder", 820'000'000, false, true, false, kClockWrongMessage},
      {"clock before 1996, folder there", 820'000'000, true, false, false, kClockWrongMessage},
      {"no folder in mailto: mode", good, false, true, false, kNoDataFolderForMailtoMessage},
      {"all well", good, true, false, true, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir top;
    test::ScriptedPrompt prompt;
    const fs::path folder = top / "data";
    if (c.folderExists) fs::create_directory(folder);
    // A static call: the checks run before there is an app or a context, and nothing else is set
    // up here.
    EXPECT_EQ(CTaruvoApp::CheckBeforeOwning(folder, c.mailto, c.now), c.passes);
    if (c.told.empty()) {
      EXPECT_TRUE(prompt.History().empty());
    } else {
      ASSERT_EQ(prompt.History().size(), 1u);
      EXPECT_EQ(prompt.History()[0].text, c.told);
    }
    // Neither outcome may create or remove the folder.
    EXPECT_EQ(fs::exists(folder), c.folderExists);
  }
}

TEST(CTaruvoAppTest, AFolderOwnedByAnotherRunEndsStartUpAndSavesNothing) {
  test::TempDir data;
  ExclusionFile other;
  // Takes the folder first and holds it until the test ends, in the place of another running copy.
  ASSERT_EQ(other.Acquire(data.Path(), 1), ExclusionFile::Result::kOwner);
  // The owner's work folder: the refused start must not clear it.
  fs::create_directory(data / "$$TEMP$$00001");
  test::WriteFileBytes(data / "$$TEMP$$00001" / "part.tmp", "in use");
  test::ScriptedPrompt prompt;
  Harness h(data.Path());
  int waits = 0;
  StartupOptions options = Options();
  options.exclusionWait = [&waits] { ++waits; };
  EXPECT_FALSE(h.app.InitInstance(options));
  // The start does not give up at the first refusal but waits three times before it says that the
  // program is already running.
  EXPECT_EQ(waits, 3);
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kAlreadyRunningMessage);
  EXPECT_TRUE(h.app.ExitInstance());
  // Checked after ExitInstance, so the exit of a start that never owned the folder must also leave
  // out the saves and the clearing of work folders.
  EXPECT_EQ(FilesIn(data.Path()), (std::vector<std::string>{"$$TEMP$$00001", "EXCL.DAT"}));
  EXPECT_EQ(test::ReadFileBytes(data / "EXCL.DAT"), "YES") << "the owner's file is untouched";
  EXPECT_EQ(test::ReadFileBytes(data / "$$TEMP$$00001" / "part.tmp"), "in use");
}

TEST(CTaruvoAppTest, ADamagedSettingsFileIsKeptAsideAndIsNoFirstRun) {
  test::TempDir data;
  // Only generation 0 exists and it is unreadable, so there is no good copy to fall back on.
  // Start-up still goes on, with default settings.
  test::WriteFileBytes(data / "SETTING.DAT0", "not a settings file");
  test::ScriptedPrompt prompt;
  Harness h(data.Path());
  test::RecordingStartupSubsystems steps;
  // Must be set before InitInstance, which is where the subsystems are called.
  h.app.SetStartupSubsystems(&steps);
  ASSERT_TRUE(h.app.InitInstance(Options()));
  EXPECT_FALSE(h.app.FirstRun());
  // Neither a first run nor an old installation: no conversion runs.
  for (const std::string& call : steps.calls) {
    EXPECT_NE(call, "convert old logs");
    EXPECT_NE(call, "rebuild unicode caches");
  }
  EXPECT_TRUE(fs::exists(data / "SETTING.DAT0.damaged"));
  EXPECT_EQ(test::ReadFileBytes(data / "SETTING.DAT0.damaged"), "not a settings file");
  EXPECT_TRUE(h.app.ExitInstance());
}

// A data folder used before, holding settings written by an earlier run.
void WriteEarlierRun(const fs::path& data, const std::function<void(AppSettings&)>& change) {
  // Resets, applies the caller's change and saves, which also stores the program's version and
  // this folder in the file. The moved-folder test depends on that stored folder. An ASSERT in a
  // void helper returns from the helper only, so the calling test goes on after a failure here.
  AppSettings settings;
  ResetSettings(settings);
  change(settings);
  fs::create_directories(data);
  ASSERT_TRUE(SaveSettings(settings, data));
}

TEST(CTaruvoAppTest, MovedDataFolderRewritesStoredPathsAtStartUp) {
  test::TempDir top;
  const fs::path oldData = top / "old";
  const fs::path newData = top / "new";
  WriteEarlierRun(oldData, [&](AppSettings& s) {
    // One path lies inside the old folder and must move with it. The other lies in "older", which
    // begins with the same letters but is another folder, so paths have to be matched by whole
    // folder names and not by their leading characters.
    s.WaveFileAPEnd = Utf8ToUtf16((oldData / "end.wav").string());
    s.WaveFileNoMoreArticle = Utf8ToUtf16((top / "older" / "none.wav").string());
  });
  {
    // A reservation with a file attached from the old data folder.
    CToDoList list;
    auto item = std::make_unique<CSendMailToDoItem>();
    item->Attach = {Utf8ToUtf16((oldData / "UPLOAD" / "25030709050000" / "1$.eml").string()),
                    Utf8ToUtf16((top / "elsewhere.pdf").string())};
    list.AddItem(std::move(item));
    ASSERT_TRUE(SaveToDoList(list, oldData));
    // Built with the old data folder as its default. Two entries are set explicitly; the folder
    // for attaching files is not, so it keeps the data folder itself and must come out as the new
    // one.
    CDefaultFolderData folders(Utf8ToUtf16(oldData.string()));
    ASSERT_TRUE(folders.SetFolder(kFolderAttachmentSave, Utf8ToUtf16((oldData / "saved").string())));
    ASSERT_TRUE(folders.SetFolder(kFolderTextOutput, Utf8ToUtf16((top / "older").string())));
    ASSERT_TRUE(SaveDefaultFolders(oldData, folders));
  }
  // The files move unchanged, so they still name the old folder. Start-up finds the difference
  // between the stored folder and the actual one.
  fs::rename(oldData, newData);
  test::ScriptedPrompt prompt;
  Harness h(newData);
  ASSERT_TRUE(h.app.InitInstance(Options()));
  {
    // The handle lives only in this block, so the list is released again before the app exits.
    CToDoListHandle handle(h.app.ToDo()->Container());
    CToDoList& list = LockToDoList(handle);
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(dynamic_cast<CSendMailToDoItem&>(*list.At(0)).Attach,
              (std::vector<std::u16string>{Utf8ToUtf16((newData / "UPLOAD" / "25030709050000" / "1$.eml").string()),
                                           Utf8ToUtf16((top / "elsewhere.pdf").string())}));
  }
  EXPECT_EQ(h.context.Settings().WaveFileAPEnd, Utf8ToUtf16((newData / "end.wav").string()));
  EXPECT_EQ(h.context.Settings().WaveFileNoMoreArticle, Utf8ToUtf16((top / "older" / "none.wav").string()));
  // The file dialogs' folders inside the old data folder moved along; one
  // elsewhere stays; the one the file kept as the data folder follows it.
  ASSERT_NE(h.app.DefaultFolders(), nullptr);
  EXPECT_EQ(CurrentDialogFolders().InitialDir(kFolderAttachmentSave), newData / "saved");
  EXPECT_EQ(h.app.DefaultFolders()->GetFolder(kFolderTextOutput), Utf8ToUtf16((top / "older").string()));
  EXPECT_EQ(h.app.DefaultFolders()->GetFolder(kFolderAttachFiles), Utf8ToUtf16(newData.string()));
  EXPECT_TRUE(h.app.ExitInstance());
  EXPECT_EQ(CurrentDialogFolders().InitialDir(kFolderAttachmentSave), std::nullopt) << "uninstalled at exit";
  // The next run finds the new folder stored, and the folders as saved.
  Harness again(newData);
  ASSERT_TRUE(again.app.InitInstance(Options()));
  EXPECT_EQ(again.app.DefaultFolders()->GetFolder(kFolderAttachmentSave), Utf8ToUtf16((newData / "saved").string()));
  EXPECT_TRUE(again.app.ExitInstance());
}

// A stored hash of the program's form with the fewest iterations it takes,
// so that the tests of the prompt loop stay fast.
std::u16string QuickHash(std::u16string_view password) {
  // Builds the text in the stored form: scheme, iterations, salt and hash with dollar signs
  // between them. It uses 1000 iterations where HashStartPassword uses 200000.
  const std::string utf8 = Utf16ToUtf8(password);
  // A fixed salt makes the text the same on each call. No test compares it with another hash, so
  // nothing depends on the salt being fresh.
  const unsigned char salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  unsigned char hash[32];
  EXPECT_EQ(PKCS5_PBKDF2_HMAC(utf8.data(), static_cast<int>(utf8.size()), salt, sizeof salt, 1000, EVP_sha256(),
                              sizeof hash, hash),
            1);
  auto hex = [](const unsigned char* bytes, size_t size) {
    std::string text;
    // The high half of each byte is written first, then the low half: the salt byte 16 becomes
    // "10" and 9 becomes "09".
    for (size_t i = 0; i < size; ++i) text += "0123456789abcdef"[bytes[i] >> 4], text += "0123456789abcdef"[bytes[i] & 15];
    return text;
  };
  return Utf8ToUtf16("pbkdf2-sha256$1000$" + hex(salt, sizeof salt) + "$" + hex(hash, sizeof hash));
}

TEST(CTaruvoAppTest, StartPasswordIsAskedUntilItMatchesOrTheUserCancels) {
  struct Case {
    const char* name;
    std::vector<std::optional<std::u16string>> entered;
    std::vector<bool> retries;
    bool started;
    int prompts;
  };
  // The second row enters three wrong passwords, one in the wrong letter case and one empty, and
  // agrees to try again each time, which makes four prompts. In the last row the user declines
  // after the first wrong one, so no second prompt follows.
  const Case kCases[] = {
      {"right at once", {u"秘密Pass"}, {}, true, 1},
      {"three wrong, then right", {u"x", u"秘密pass", u"", u"秘密Pass"}, {true, true, true}, true, 4},
      {"cancelled prompt", {std::nullopt}, {}, false, 1},
      {"cancel after a wrong one", {u"wrong"}, {false}, false, 1},
  };
  test::TempDir top;
  int run = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case gets a folder of its own, so that no files or lock from the case before are in the
    // way.
    const fs::path data = top / std::to_string(run++);
    WriteEarlierRun(data, [](AppSettings& s) { s.StartPassword = {true, QuickHash(u"秘密Pass")}; });
    test::ScriptedPrompt prompt;
    Harness h(data);
    h.frontEnd.passwords.assign(c.entered.begin(), c.entered.end());
    h.frontEnd.retries.assign(c.retries.begin(), c.retries.end());
    EXPECT_EQ(h.app.InitInstance(Options()), c.started);
    EXPECT_EQ(std::count(h.frontEnd.shown.begin(), h.frontEnd.shown.end(), "password"), c.prompts);
    // A start that ends at the password has already made the frame and must take it down once; a
    // successful start keeps it.
    EXPECT_EQ(std::count(h.frontEnd.shown.begin(), h.frontEnd.shown.end(), "destroy frame"), c.started ? 0 : 1);
    // Read after InitInstance and before the exit, so the comparison below covers what the exit
    // does.
    const auto before = fs::last_write_time(data / "SETTING.DAT0");
    EXPECT_TRUE(h.app.ExitInstance());
    if (!c.started) {
      EXPECT_EQ(fs::last_write_time(data / "SETTING.DAT0"), before) << "nothing saved";
    }
  }
}

TEST(CTaruvoAppTest, FlagOnWithAnEmptyPasswordAsksNothing) {
  test::TempDir data;
  // This is what an old settings line with the flag but no password turns into. There is no hash
  // to compare an entry with, so start-up goes straight on.
  WriteEarlierRun(data.Path(), [](AppSettings& s) { s.StartPassword = {true, u""}; });
  test::ScriptedPrompt prompt;
  Harness h(data.Path());
  ASSERT_TRUE(h.app.InitInstance(Options()));
  EXPECT_EQ(h.frontEnd.shown, std::vector<std::string>{"frame"});
  EXPECT_TRUE(h.app.ExitInstance());
}

TEST(CTaruvoAppTest, DataOfANewerVersionIsRefusedAndLeftAlone) {
  test::TempDir data;
  // 9.0 lies above the program's own 2.10. Saving such a file would write it back in this
  // version's form, so the start ends before anything is saved.
  const std::string generation = BuildTextGeneration(GenerationHeader{}, "LastRunVersion=9.0\n");
  test::WriteFileBytes(GenerationPath(data / "SETTING.DAT", 0), generation);
  test::ScriptedPrompt prompt;
  Harness h(data.Path());
  EXPECT_FALSE(h.app.InitInstance(Options()));
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kNewerDataMessage);
  // The frame already exists when the settings are looked at, so it is taken down again. No
  // password or clock dialog comes up in between.
  EXPECT_EQ(h.frontEnd.shown, (std::vector<std::string>{"frame", "destroy frame"}));
  EXPECT_TRUE(h.app.ExitInstance());
  EXPECT_EQ(test::ReadFileBytes(GenerationPath(data / "SETTING.DAT", 0)), generation);
  // The test wrote generation 0 only. A save would have added SETTING.DAT1, so its absence counts
  // too.
  EXPECT_EQ(FilesIn(data.Path()), (std::vector<std::string>{"EXCL.DAT", "SETTING.DAT0"}))
      << "nothing but the lock it took is added";
}

// An access thread that runs until it is told to stop.
class RunningAccessThread final : public AccessThread {
 public:
  // A std::thread destroyed while it can still be joined ends the process. If Join never
  // succeeded, this waits for the thread, which returns only after Stop.
  ~RunningAccessThread() override {
    if (m_thread.joinable()) m_thread.join();
  }
  // Ignores the request and starts a thread that just waits for Stop. Returning true reports the
  // access as started.
  bool Start(const AccessStartRequest&, const std::vector<uint32_t>&, std::function<void()>) override {
    m_thread = std::thread([this] {
      std::unique_lock lock(m_mutex);
      // The condition is checked before waiting and after each wake-up, so a Stop that comes
      // before the thread gets here is not missed.
      m_changed.wait(lock, [this] { return m_stop; });
      m_ended = true;
      m_changed.notify_all();
    });
    return true;
  }
  void Stop(bool force) override {
    std::lock_guard lock(m_mutex);
    m_forced = force;
    m_stop = true;
    m_changed.notify_all();
  }
  // Waits for the end no longer than the timeout and returns false if the thread is still running
  // then. It can be called again after that.
  bool Join(std::chrono::milliseconds timeout) override {
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_for(lock, timeout, [this] { return m_ended; })) return false;
    // Released first, so that the mutex is not held while waiting for the thread to finish.
    lock.unlock();
    m_thread.join();
    return true;
  }
  bool Forced() {
    std::lock_guard lock(m_mutex);
    return m_forced;
  }
  bool Ended() {
    std::lock_guard lock(m_mutex);
    return m_ended;
  }

 private:
  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  // All three are read and written under m_mutex, and changes to m_stop and m_ended are announced
  // through m_changed. m_forced keeps what the last Stop was told.
  bool m_stop = false, m_forced = false, m_ended = false;
};

TEST(CTaruvoAppTest, QuittingDuringAnAccessAbortsAndJoinsItBeforeSaving) {
  test::TempDir top;
  test::ScriptedPrompt prompt;
  prompt.Answer(true);
  prompt.Answer(true);
  Harness h(top / "data");
  ASSERT_TRUE(h.app.InitInstance(Options()));
  RunningAccessThread thread;
  test::RecordingAccessPreparation preparation;
  test::FakeTimerSchedule schedule;
  // Uses the app's own flags, so both see the same state. It is declared after the harness and
  // therefore destroyed before it.
  AccessControl access(thread, preparation, schedule, h.app.Flags());
  h.app.SetAccessControl(&access);
  ASSERT_TRUE(access.StartAccess(AccessStartRequest{}, Jun2026()));
  ASSERT_TRUE(access.Running());
  // Nothing else here stops the thread, so the exit has to: it asks for a forced stop, waits for
  // the end and only then saves. The recovery point checked below shows that saving still took
  // place.
  EXPECT_TRUE(h.app.ExitInstance());
  EXPECT_TRUE(thread.Ended());
  EXPECT_TRUE(thread.Forced());
  EXPECT_FALSE(access.Running());
  EXPECT_TRUE(fs::exists(top / "data" / "RecoverPoints" / "20260616" / "SETTING.DAT0"));
}

// One file of the queue: a block of the program's own lines, an empty line, then the mail as
// received. The number goes into the UIDL, the time, the Message-ID and the subject, so that two
// mails are not taken for duplicates.
std::string QueuedMail(int n) {
  return "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U" + std::to_string(n) +
         "\r\nTaruvo-Time: " + std::to_string(1'700'000'000 + n) +
         "\r\n\r\nFrom: sender@example.com\r\nDate: Mon, 5 Jun 2023 10:20:30 +0900\r\nMessage-ID: <" +
         std::to_string(n) + "@example.com>\r\nSubject: mail " + std::to_string(n) + "\r\n\r\nbody line\r\n";
}

// Start-up moves what an interrupted access left half-written aside, then
// files the finished mail into the receiving room before any window shows.
TEST(CTaruvoAppTest, StartUpQuarantinesUnfinishedQueueFilesAndImportsTheRest) {
  test::TempDir data;
  WriteEarlierRun(data.Path(), [](AppSettings&) {});
  fs::create_directory(data / "NEW");
  test::WriteFileBytes(data / "NEW" / "0000000001.ne$", QueuedMail(1));
  test::WriteFileBytes(data / "NEW" / "0000000002.ne$", QueuedMail(2));
  // Only the first character differs from a finished file: a dollar sign in place of the T of
  // "Type". That alone makes start-up treat the file as unfinished, although the rest is complete.
  const std::string unfinished = "$" + QueuedMail(3).substr(1);
  test::WriteFileBytes(data / "NEW" / "0000000003.ne$", unfinished);
  test::ScriptedPrompt prompt;
  HarnessWith<StoreReceivedMailImport> h(data.Path());
  ASSERT_TRUE(h.app.InitInstance(Options()));
  EXPECT_EQ(h.import.LastResult(), 1);
  // The text after the operator is evaluated only when the check fails, so front() is not reached
  // with an empty history.
  EXPECT_TRUE(prompt.History().empty()) << Utf16ToUtf8(prompt.History().front().text);

  // The finished files are gone from the queue and only the folder with the unfinished one is
  // left. Its bytes are kept as they were, and the error log names it.
  EXPECT_EQ(FilesIn(data / "NEW"), std::vector<std::string>{"QUARANTINE"});
  EXPECT_EQ(test::ReadFileBytes(data / "NEW" / "QUARANTINE" / "0000000003.ne$"), unfinished);
  EXPECT_NE(h.app.ErrorLog()->GetText().find(u"0000000003.ne$"), std::u16string::npos);
  ASSERT_NE(h.app.Rooms()->GetTempRoom(false), nullptr);
  // Without rules the sort after the import files both in the mailbox named
  // by their account.
  CRoomInfo* filed = h.app.Rooms()->FindByName(u"me@example.com", false);
  ASSERT_NE(filed, nullptr);
  {
    std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(*filed);
    ASSERT_TRUE(handle);
    // A handle gives the general object type, so the cast also checks that the mailbox really has
    // a mail store behind it.
    auto* store = dynamic_cast<CMailArticleData*>(handle->Object());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetRecordCount(), 2u);
    (void)handle->Release();
  }
  EXPECT_TRUE(h.app.ExitInstance());
  EXPECT_TRUE(fs::exists(data / "ERRORLOG.TXT"));
}

// An empty queue is imported all the same: the receiving mailbox is made
// when there is none, and its counts are published from its store.
TEST(CTaruvoAppTest, AnEmptyQueueIsImportedAllTheSame) {
  test::TempDir data;
  WriteEarlierRun(data.Path(), [](AppSettings&) {});
  fs::create_directory(data / "NEW");
  test::ScriptedPrompt prompt;
  HarnessWith<StoreReceivedMailImport> h(data.Path());
  ASSERT_TRUE(h.app.InitInstance(Options()));
  CRoomInfo* receiving = h.app.Rooms()->GetTempRoom(false);
  ASSERT_NE(receiving, nullptr) << "the start-up import made the receiving mailbox";
  // A wrong number put in by hand. The queue is still empty, so the count can become 0 only if the
  // import takes it from the store even without new mail.
  receiving->counts[static_cast<size_t>(RoomCount::Unread)] = 7;
  h.import.ImportWaitingMail();
  EXPECT_NE(h.import.LastResult(), -1);
  EXPECT_EQ(receiving->Count(RoomCount::Unread), 0u) << "the counts were published";
  EXPECT_TRUE(prompt.History().empty()) << Utf16ToUtf8(prompt.History().front().text);
  EXPECT_TRUE(h.app.ExitInstance());
}

// Mail imported and sorted while a mailbox is loaded (its window open) makes
// that mailbox drop its rows' display information, which may tell of the
// server's copy the import just changed.
TEST(CTaruvoAppTest, AnImportMakesTheLoadedMailboxesRecomputeTheirRows) {
  test::TempDir data;
  WriteEarlierRun(data.Path(), [](AppSettings&) {});
  fs::create_directory(data / "NEW");
  test::WriteFileBytes(data / "NEW" / "0000000001.ne$", QueuedMail(1));
  test::ScriptedPrompt prompt;
  HarnessWith<StoreReceivedMailImport> h(data.Path());
  ASSERT_TRUE(h.app.InitInstance(Options()));
  CRoomInfo* filed = h.app.Rooms()->FindByName(u"me@example.com", false);
  ASSERT_NE(filed, nullptr);
  std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(*filed);
  ASSERT_TRUE(handle);
  auto* store = dynamic_cast<CMailArticleData*>(handle->Object());
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->GetRecordCount(), 1u);
  // Set by hand, as if the row had been shown in a window. The handle stays open until the end, so
  // the import meets a loaded mailbox and this same record can be looked at again.
  store->GetRecord(0)->flags |= MailFlag::kDisplayStateValid;
  (void)TakeRoomsChanged();
  // The change notice was taken just before this, so the one found after the import comes from the
  // import. The second mail has the same account and goes into the same mailbox.
  test::WriteFileBytes(data / "NEW" / "0000000002.ne$", QueuedMail(2));
  h.import.ImportWaitingMail();
  EXPECT_EQ(h.import.LastResult(), 1);
  EXPECT_EQ(store->GetRecord(0)->flags & MailFlag::kDisplayStateValid, 0u);
  EXPECT_TRUE(TakeRoomsChanged());
  (void)handle->Release();
  EXPECT_TRUE(h.app.ExitInstance());
}

// The receiving mailbox's open windows hear that its list changed once the
// import has run, so that the mail left there shows at once.
TEST(CTaruvoAppTest, AnImportTellsTheReceivingMailboxsWindowsThatTheListChanged) {
  test::TempDir data;
  WriteEarlierRun(data.Path(), [](AppSettings&) {});
  test::ScriptedPrompt prompt;
  HarnessWith<StoreReceivedMailImport> h(data.Path());
  ASSERT_TRUE(h.app.InitInstance(Options()));
  CRoomInfo* receiving = h.app.Rooms()->GetTempRoomRegistered();
  ASSERT_NE(receiving, nullptr);
  // Declared before the handle whose callback writes into it, so it outlives the handle.
  std::vector<int64_t> hints;
  std::unique_ptr<CDemmandLoadHandle> handle =
      OpenRoomIndex(*receiving, [&hints](CDemmandLoadHandle&, int64_t hint) { hints.push_back(hint); });
  ASSERT_TRUE(handle);
  fs::create_directories(data / "NEW");
  test::WriteFileBytes(data / "NEW" / "0000000001.ne$", QueuedMail(1));
  h.import.ImportWaitingMail();
  EXPECT_EQ(h.import.LastResult(), 1);
  // A search, not a comparison of the whole list, since filing the mail may send other hints as
  // well.
  EXPECT_NE(std::find(hints.begin(), hints.end(), -1), hints.end());
  (void)handle->Release();
  EXPECT_TRUE(h.app.ExitInstance());
}

// The current address space plus `more` bytes: a limit that leaves the
// process (and the sanitizers' reserved shadow) as it is but refuses any
// allocation larger than `more`.
rlim_t AddressSpaceWith(rlim_t more) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The value is given in units of 1024 bytes. Seven characters skip "VmSize:", and stoull
    // passes over the blanks that follow.
    if (line.starts_with("VmSize:")) return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024 + more;
  }
  // Without that line no limit is set, and the test runs with all the memory there is.
  return RLIM_INFINITY;
}

// A queue file larger than memory (sparse, 4.5 GiB) under a 2 GiB limit:
// start-up goes on, the file stays in the queue and the other mail is filed.
TEST(CTaruvoAppTest, AQueueFileLargerThanMemoryStaysAndStartUpGoesOn) {
  test::TempDir data;
  WriteEarlierRun(data.Path(), [](AppSettings&) {});
  fs::create_directory(data / "NEW");
  const fs::path huge = data / "NEW" / "0000000001.ne$";
  // Written as a normal mail first and stretched afterwards, so it starts like a finished queue
  // file and only its size is unusual.
  test::WriteFileBytes(huge, QueuedMail(1));
  std::error_code ec;
  // 9 shifted left by 29 is nine times 512 MiB, that is 4.5 GiB, more than twice the limit set
  // below. The added part is a hole and needs no disk space.
  fs::resize_file(huge, (uint64_t{9} << 29), ec);  // 4.5 GiB, no block written
  ASSERT_FALSE(ec) << ec.message();
  test::WriteFileBytes(data / "NEW" / "0000000002.ne$", QueuedMail(2));
  // The limit applies to a whole process and would hinder the tests that follow, so a child
  // process takes it. A failed check there is told through the exit status: each number from 10 to
  // 15 stands for one step.
  const int status = test::RunInChild([&] {
    const rlimit limit{AddressSpaceWith(rlim_t{2} << 30), RLIM_INFINITY};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return 10;
    test::ScriptedPrompt prompt;
    HarnessWith<StoreReceivedMailImport> h(data.Path());
    if (!h.app.InitInstance(Options())) return 11;
    // The order of the names matters: the huge file comes first in the queue, so the second mail
    // is filed only if the import goes on after it.
    if (!fs::exists(huge) || fs::exists(data / "NEW" / "0000000002.ne$")) return 12;
    if (h.app.Rooms()->GetTempRoom(false) == nullptr) return 13;
    // The other mail was filed: imported, then sorted to its account's mailbox.
    size_t filed = 0;
    // The test does not ask which mailbox took the mail; the records of all of them must add up to
    // one. Rooms without a mail store are passed over.
    for (size_t i = 0; i < h.app.Rooms()->size(); ++i) {
      std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex((*h.app.Rooms())[i]);
      auto* store = handle ? dynamic_cast<CMailArticleData*>(handle->Object()) : nullptr;
      if (store != nullptr) filed += store->GetRecordCount();
      if (handle) (void)handle->Release();
    }
    if (filed != 1u) return 14;
    return h.app.ExitInstance() ? 0 : 15;
  });
  EXPECT_EQ(status, 0);
  // The parent checks the size, so the file was neither cut short nor replaced.
  EXPECT_EQ(fs::file_size(huge), uint64_t{9} << 29);
}

// The store returns why it could not import; start-up tells the user.
TEST(CTaruvoAppTest, StartUpTellsWhyTheImportRefusedTheQueue) {
  test::TempDir data;
  test::TempDir elsewhere;
  WriteEarlierRun(data.Path(), [](AppSettings&) {});
  test::WriteFileBytes(elsewhere / "0000000001.ne$", QueuedMail(1));
  // The queue folder is a link to a folder outside the data folder. The import must not follow it,
  // although a good mail lies there.
  fs::create_directory_symlink(elsewhere.Path(), data / "NEW");
  test::ScriptedPrompt prompt;
  HarnessWith<StoreReceivedMailImport> h(data.Path());
  ASSERT_TRUE(h.app.InitInstance(Options()));
  const auto& asked = prompt.History();
  // One matching message is enough; others may be shown beside it. The text starts with the path,
  // so the user learns which folder is meant.
  EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&](const test::ScriptedPrompt::Asked& a) {
    return a.text == WideFromPath(data / "NEW") +
                         u"\r\n受信フォルダがフォルダではない（シンボリックリンクなど）ため、取り込めません。";
  }));
  // The mail behind the link has been neither taken nor changed.
  EXPECT_EQ(test::ReadFileBytes(elsewhere / "0000000001.ne$"), QueuedMail(1));
  EXPECT_TRUE(h.app.ExitInstance());
}

// The first run's empty queue is imported too: the receiving room is made.
TEST(CTaruvoAppTest, AnEmptyQueueAtTheFirstRunMakesTheReceivingRoom) {
  test::TempDir top;
  test::ScriptedPrompt prompt;
  // Yes to creating the folder and yes to keeping the data there.
  prompt.Answer(true);
  prompt.Answer(true);
  HarnessWith<StoreReceivedMailImport> h(top / "data");
  ASSERT_TRUE(h.app.InitInstance(Options()));
  EXPECT_NE(h.import.LastResult(), -1);
  EXPECT_NE(h.app.Rooms()->GetTempRoom(false), nullptr);
  EXPECT_TRUE(h.app.ExitInstance());
}

TEST(CTaruvoAppTest, TheStoreReadsWithTheUsersSquelchAndQuotingFromStartUp) {
  struct Case {
    const char* name;
    int32_t includeMailHeader;
    HeaderDisplayMode expected;
  };
  constexpr Case kCases[] = {
      {"no header", 0, kHeaderNone},
      {"whole header", 1, kHeaderAll},
      {"listed fields", 2, kHeaderListed},
  };
  test::TempDir top;
  int run = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path data = top / std::to_string(run++);
    WriteEarlierRun(data, [&c](AppSettings& s) {
      s.Squelch = u"spam@example.com, 迷惑@example.jp";
      s.IncludeMailHeader = c.includeMailHeader;
      s.IncludeMailHeaderField = {u"From", u"件名"};
    });
    // The display settings belong to the process. Clearing them for each case makes sure that what
    // is read below was installed by this start and not left over from the case before.
    SetMailDisplaySettings(MailDisplaySettings{});
    test::ScriptedPrompt prompt;
    Harness h(data);
    ASSERT_TRUE(h.app.InitInstance(Options()));
    const MailDisplaySettings& installed = CurrentMailDisplaySettings();
    EXPECT_EQ(installed.squelch, u"spam@example.com, 迷惑@example.jp");
    EXPECT_EQ(installed.quoteHeaderMode, c.expected);
    // The field names change from UTF-16 in the settings to UTF-8 here, which the Japanese one
    // shows.
    EXPECT_EQ(installed.quoteHeaderFields, (std::vector<std::string>{"From", "件名"}));
    EXPECT_TRUE(h.app.ExitInstance());
  }
  // Puts the defaults back for the tests that follow.
  SetMailDisplaySettings(MailDisplaySettings{});
  // A mode outside the three (settings changed in memory) quotes no header.
  AppSettings odd;
  ResetSettings(odd);
  // SETTING.DAT does not limit this value when it is read, so the conversion has to cope with
  // numbers outside 0 to 2.
  odd.IncludeMailHeader = 7;
  EXPECT_EQ(MailDisplayFromSettings(odd).quoteHeaderMode, kHeaderNone);
}

// The equivalent domains of SETTING.DAT reach the sorting rules at start-up.
TEST(CTaruvoAppTest, TheSortingRulesTakeTheEquivalentDomainsOfTheSettingsAtStartUp) {
  test::TempDir data;
  WriteEarlierRun(data.Path(), [](AppSettings& s) { s.EquivalentServiceDomains = u"@kumo.com @kumo.ne.jp"; });
  // The domains are kept for the whole process. Emptied first, they can only come from the
  // settings of this start.
  SetEquivalentServiceDomains({});
  {
    test::ScriptedPrompt prompt;
    Harness h(data.Path());
    ASSERT_TRUE(h.app.InitInstance(Options()));
    // The two domains are the same up to "kumo." and differ after it. As equivalents they are
    // reduced to that shared beginning, so one pattern fits both.
    EXPECT_EQ(NormalizeAddressPattern(u"abc@kumo.ne.jp"), u"\"abc@kumo.\"");
    EXPECT_TRUE(h.app.ExitInstance());
  }
  AppSettings saved;
  ASSERT_EQ(LoadSettings(saved, data.Path()).state, LoadSettingsResult::State::Loaded);
  // The sorting rules work on their own copy, and the text in the file stays as the user wrote it.
  EXPECT_EQ(saved.EquivalentServiceDomains, u"@kumo.com @kumo.ne.jp");
  // Other tests of address patterns must not find these domains still set.
  SetEquivalentServiceDomains({});
}

// The new marks cleared in one run stay cleared in the next: the clear-new
// time reaches SETTING.DAT at exit and the store at the next start.
TEST(CTaruvoAppTest, ClearedNewMarksStayClearedAfterARestart) {
  test::TempDir data;
  WriteEarlierRun(data.Path(), [](AppSettings& s) { s.TimeClearNew = 1'700'000'000; });
  // Later than the time stored by the earlier run and before the fixed clock, so it can be told
  // apart from both.
  constexpr int64_t kCleared = 1'781'000'000;
  {
    test::ScriptedPrompt prompt;
    Harness h(data.Path());
    ASSERT_TRUE(h.app.InitInstance(Options()));
    EXPECT_EQ(TimeClearNew(), 1'700'000'000);
    ClearNewMarks(kCleared, false);
    EXPECT_TRUE(h.app.ExitInstance());
  }
  // Read straight from disk between the two runs, which separates a failure to save from a failure
  // to load.
  AppSettings saved;
  ASSERT_EQ(LoadSettings(saved, data.Path()).state, LoadSettingsResult::State::Loaded);
  EXPECT_EQ(saved.TimeClearNew, kCleared);
  // Wipes the store's time, which would otherwise still hold the value of the first run and let
  // the second check pass without anything being loaded.
  SetTimeClearNew(0);
  test::ScriptedPrompt prompt;
  Harness h(data.Path());
  ASSERT_TRUE(h.app.InitInstance(Options()));
  EXPECT_EQ(TimeClearNew(), kCleared);
  EXPECT_TRUE(h.app.ExitInstance());
}

TEST(CTaruvoAppTest, WorkFoldersOfAnEarlierRunGoAtStartUpAndThisRunsAtExit) {
  test::TempDir data;
  WriteEarlierRun(data.Path(), [](AppSettings&) {});
  fs::create_directory(data / "$$TEMP$$00001");
  test::WriteFileBytes(data / "$$TEMP$$00001" / "left.tmp", "x");
  // Begins like a work folder but is a file. Clearing must look at the kind of entry as well as at
  // its name.
  test::WriteFileBytes(data / "$$TEMP$$ notes.txt", "a file, not a work folder");
  test::ScriptedPrompt prompt;
  Harness h(data.Path());
  ASSERT_TRUE(h.app.InitInstance(Options()));
  EXPECT_FALSE(fs::exists(data / "$$TEMP$$00001"));
  // Created after start-up has cleared the folder, so only the exit can remove it.
  fs::create_directory(data / "$$TEMP$$00002");
  test::WriteFileBytes(data / "$$TEMP$$00002" / "mine.tmp", "y");
  EXPECT_TRUE(h.app.ExitInstance());
  EXPECT_FALSE(fs::exists(data / "$$TEMP$$00002"));
  EXPECT_TRUE(fs::exists(data / "$$TEMP$$ notes.txt"));
}

// A data folder on a read-only file system (or without write permission):
// start-up ends with one clear message and changes no file there. Run
// without the superuser's rights, which write past every permission.
TEST(CTaruvoAppTest, AReadOnlyDataFolderEndsStartUpAndChangesNothing) {
  struct Case {
    const char* name;
    bool staleExclusionFile;
  };
  constexpr Case kCases[] = {{"no EXCL.DAT yet", false}, {"a stale EXCL.DAT from an earlier run", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir top;
    const fs::path data = top / "データ フォルダ";
    WriteEarlierRun(data, [](AppSettings&) {});
    // With a file already there, the failure comes from opening it for writing; without one, it
    // comes from creating it.
    if (c.staleExclusionFile) test::WriteFileBytes(data / "EXCL.DAT", "YES");
    test::RunUnprivileged(top.Path(), [&] {
      // Read and enter, but no write: the files can still be read for the comparison, but none can
      // be added or removed.
      fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
      std::map<std::string, std::string> before;
      // Names and contents together, so a file that appears, vanishes or changes makes the two
      // maps differ.
      for (const std::string& name : FilesIn(data)) before[name] = test::ReadFileBytes(data / name);
      {
        // The harness and the prompt live in a block of their own, so whatever their destructors
        // do is over before the second look at the folder.
        test::ScriptedPrompt prompt;
        Harness h(data);
        EXPECT_FALSE(h.app.InitInstance(Options()));
        EXPECT_TRUE(h.app.ExitInstance());
        ASSERT_EQ(prompt.History().size(), 1u);
        // A plain message and not a question, as there is nothing for the user to decide.
        EXPECT_EQ(prompt.History()[0].kind, "message");
        EXPECT_NE(prompt.History()[0].text.find(Utf8ToUtf16(data.string())), std::u16string::npos)
            << "the message names the folder";
      }
      std::map<std::string, std::string> after;
      for (const std::string& name : FilesIn(data)) after[name] = test::ReadFileBytes(data / name);
      EXPECT_EQ(after, before);
      // Without write permission the temporary folder could not be emptied at the end of the test.
      fs::permissions(data, fs::perms::owner_all);
    });
  }
}

// The steps of the subsystems still to come run in their places, and exit
// ends the UPLOAD/ watcher that start-up began; a start that fails never
// began it.
TEST(CTaruvoAppTest, LaterStepsRunInOrderAndExitStopsTheUploadWatcher) {
  test::TempDir data;
  WriteEarlierRun(data.Path(), [](AppSettings&) {});
  test::ScriptedPrompt prompt;
  Harness h(data.Path());
  test::RecordingStartupSubsystems steps;
  h.app.SetStartupSubsystems(&steps);
  // Front-end steps go into the same list as the subsystem calls. Only so can the test see that
  // the control center and the drafts fall between "starting up" and "started up", and the watcher
  // after both.
  h.frontEnd.steps = &steps.calls;
  ASSERT_TRUE(h.app.InitInstance(Options()));
  EXPECT_TRUE(h.app.LastSaveOrder().empty()) << "a start with nothing to convert saves nothing";
  EXPECT_EQ(steps.calls,
            (std::vector<std::string>{"default mailer", "control center bar", "status window", "starting up",
                                      "open control center", "drafts", "started up", "start upload watcher"}));
  EXPECT_TRUE(h.app.ExitInstance());
  EXPECT_EQ(steps.calls.back(), "stop upload watcher");

  ExclusionFile other;
  // Works only because the exit above has released the folder. Holding it now makes the next start
  // fail.
  ASSERT_EQ(other.Acquire(data.Path(), 1), ExclusionFile::Result::kOwner);
  Harness refused(data.Path());
  test::RecordingStartupSubsystems none;
  refused.app.SetStartupSubsystems(&none);
  EXPECT_FALSE(refused.app.InitInstance(Options()));
  EXPECT_TRUE(refused.app.ExitInstance());
  // Neither the start that was refused nor its exit called a subsystem, so no watcher is stopped
  // that was never started.
  EXPECT_TRUE(none.calls.empty());
}

// Data written by an older version is converted once, and everything saved.
TEST(CTaruvoAppTest, ConversionsFollowTheLastRunVersion) {
  struct Case {
    const char* name;
    const char* settings;
    bool rebuildCompletes;
    std::vector<std::string> calls;
    int32_t pendingAfter;
  };
  // Data before 0.80 needs both conversions and data before 2.00 only the caches. The pending mark
  // asks for a rebuild even with the current version, and it is cleared when the rebuild
  // completes. In the fourth row the rebuild breaks off, so the mark is set to 1 for the next
  // start.
  const Case kCases[] = {
      {"before 0.80", "LastRunVersion=0.70\n", true, {"convert old logs", "rebuild unicode caches"}, 0},
      {"before 2.00", "LastRunVersion=1.99\n", true, {"rebuild unicode caches"}, 0},
      {"a rebuild left pending", "LastRunVersion=2.10\nUCacheInitializePending=1\n", true,
       {"rebuild unicode caches"}, 0},
      {"a rebuild that stops again", "LastRunVersion=1.50\n", false, {"rebuild unicode caches"}, 1},
      {"current data", "LastRunVersion=2.10\n", true, {}, 0},
  };
  test::TempDir top;
  int run = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path data = top / std::to_string(run++);
    fs::create_directories(data);
    // Written by hand instead of through SaveSettings, which would put the program's own version
    // in place of the old one.
    test::WriteFileBytes(GenerationPath(data / "SETTING.DAT", 0), BuildTextGeneration(GenerationHeader{}, c.settings));
    test::ScriptedPrompt prompt;
    Harness h(data);
    test::RecordingStartupSubsystems steps;
    steps.rebuildCompletes = c.rebuildCompletes;
    h.app.SetStartupSubsystems(&steps);
    ASSERT_TRUE(h.app.InitInstance(Options()));
    // The other steps of start-up are recorded too; only the two conversions matter here, in their
    // order.
    std::vector<std::string> conversions;
    for (const std::string& call : steps.calls) {
      if (call == "convert old logs" || call == "rebuild unicode caches") conversions.push_back(call);
    }
    EXPECT_EQ(conversions, c.calls);
    EXPECT_EQ(h.context.Settings().UCacheInitializePending, c.pendingAfter);
    // Everything is saved exactly when something was converted, even if the rebuild did not
    // finish.
    EXPECT_EQ(h.app.LastSaveOrder().empty(), c.calls.empty()) << "saved after a conversion";
    EXPECT_TRUE(h.app.ExitInstance());
  }
}

// The recorded steps, with a rebuild that looks at
// SETTING.DAT on disk while it runs.
class PendingOnDiskProbe final : public StartupSubsystems {
 public:
  explicit PendingOnDiskProbe(fs::path data) : m_data(std::move(data)) {}
  void ConvertOldLogs() override { inner.ConvertOldLogs(); }
  // Reads SETTING.DAT at the moment of the rebuild into settings of its own, so the app's settings
  // are not touched. Returning false reports the rebuild as broken off.
  bool RebuildUnicodeCaches() override {
    auto onDisk = std::make_unique<AppSettings>();
    (void)LoadSettings(*onDisk, m_data);
    markedOnDisk = onDisk->UCacheInitializePending != 0;
    return false;
  }
  void CreateControlCenterBar() override { inner.CreateControlCenterBar(); }
  void CreateStatusWindow() override { inner.CreateStatusWindow(); }
  const WorkspaceWindowLookup& WindowRecords() override { return inner.WindowRecords(); }
  bool OpenWindow(uint32_t id) override { return inner.OpenWindow(id); }
  void ResumeDraftsLeftOpen(bool external) override { inner.ResumeDraftsLeftOpen(external); }
  void StartUploadWatcher(IdleFlags& flags) override { inner.StartUploadWatcher(flags); }
  void StopUploadWatcher() override { inner.StopUploadWatcher(); }

  // Takes the other calls and supplies the window records, so apart from the rebuild the probe
  // behaves like the usual recording.
  test::RecordingStartupSubsystems inner;
  // Tells whether the file on disk already had the pending mark while the rebuild was running.
  bool markedOnDisk = false;

 private:
  fs::path m_data;
};

TEST(CTaruvoAppTest, OnlyABrokenOffCacheRebuildIsMarkedPending) {
  // SETTING.DAT is not written before the rebuild; its result alone sets
  // the mark (a rebuild broken off runs again at the next start).
  test::TempDir data;
  test::WriteFileBytes(GenerationPath(data / "SETTING.DAT", 0),
                       BuildTextGeneration(GenerationHeader{}, "LastRunVersion=1.50\n"));
  test::ScriptedPrompt prompt;
  Harness h(data.Path());
  PendingOnDiskProbe steps(data.Path());
  h.app.SetStartupSubsystems(&steps);
  ASSERT_TRUE(h.app.InitInstance(Options()));
  EXPECT_FALSE(steps.markedOnDisk);
  // The mark appears after the rebuild returned false, first in the settings in memory.
  EXPECT_EQ(h.context.Settings().UCacheInitializePending, 1);
  EXPECT_TRUE(h.app.ExitInstance());
}

TEST(CTaruvoAppTest, TheLastRunsWindowsReopenWithinTheLimitOrTheControlCenter) {
  struct Case {
    const char* name;
    int32_t restore;
    // Window ids as the user left them, the most recent first. 99 is known to no record, and
    // kControlCenterId stands for the control center.
    std::vector<uint32_t> recentFirst;
    std::vector<std::string> opened;
    std::set<uint32_t> unopened;  // rooms whose window does not open
  };
  // In the first row 99 is unknown and passed over, so the limit of 2 takes 7 and 6, and 5 is left
  // out. They open in reverse, 6 before 7, which leaves the most recent one last. The control
  // center is opened by itself only when no other window came up; one of two is enough to do
  // without it.
  const Case kCases[] = {
      {"two of four, the most recent last", 1, {7, 99, 6, 5}, {"open room 6", "open room 7"}, {}},
      {"the control center among them", 1, {kControlCenterId, 5}, {"open room 5", "open control center"}, {}},
      {"restoring switched off", 0, {7, 6}, {"open control center"}, {}},
      {"no known window", 1, {99}, {"open control center"}, {}},
      {"one of two opens", 1, {7, 6}, {"open room 6", "open room 7"}, {6}},
      {"none that would open", 1, {7, 6}, {"open room 6", "open room 7", "open control center"}, {6, 7}},
  };
  test::TempDir top;
  int run = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path data = top / std::to_string(run++);
    WriteEarlierRun(data, [&c](AppSettings& s) {
      s.RestoreWS = c.restore;
      s.MaxWindows = 2;
    });
    test::ScriptedPrompt prompt;
    Harness h(data);
    test::RecordingStartupSubsystems steps;
    // The only rooms with a stored window. An id missing here cannot be reopened.
    for (uint32_t room : {5u, 6u, 7u}) steps.records.known.emplace_back(room, WorkspaceWindowState{});
    steps.unopenedRooms = c.unopened;
    h.app.SetStartupSubsystems(&steps);
    h.frontEnd.steps = &steps.calls;
    // Each call puts its id in front of the earlier ones, so the list is walked from its end to
    // come out with the most recent first.
    for (auto it = c.recentFirst.rbegin(); it != c.recentFirst.rend(); ++it) h.context.Workspace().MoveToFront(*it);
    ASSERT_TRUE(h.app.InitInstance(Options()));
    // The windows reopen and the drafts are taken up while starting up.
    std::vector<std::string> opened;
    for (const std::string& call : steps.calls) {
      // Keeps the openings, the drafts and the three steps whose names begin with "start". The
      // default mailer, the bar and the status window come earlier and are left out.
      if (call.starts_with("open ") || call.starts_with("draft") || call.starts_with("start")) opened.push_back(call);
    }
    std::vector<std::string> expected = {"starting up"};
    expected.insert(expected.end(), c.opened.begin(), c.opened.end());
    expected.insert(expected.end(), {"drafts", "started up", "start upload watcher"});
    EXPECT_EQ(opened, expected);
    EXPECT_TRUE(h.app.ExitInstance());
  }
}

TEST(CTaruvoAppTest, StartUpDeletesOnlyRawLogsOlderThanTheKeptDays) {
  for (const bool autoDelete : {true, false}) {
    SCOPED_TRACE(autoDelete ? "expiry on" : "expiry off");
    test::TempDir data;
    WriteEarlierRun(data.Path(), [autoDelete](AppSettings& s) {
      // With expiry off, the same number of days must delete nothing.
      s.AutoDeleteRawLog = autoDelete ? 1 : 0;
      s.RawLogDuration = 14;
    });
    fs::create_directory(data / "RawLog");
    // The clock stands in mid June 2026.
    for (const char* name : {"20260520_0905.log", "20260610_2359.LOG", "20260520_0960.log", "notes.txt"}) {
      // Fourteen days before 16 June is 2 June, so the log of 20 May is too old and the one of 10
      // June is not. The name ending in 0960 has no valid minute and is not taken for a log,
      // however old its date; notes.txt does not look like one at all.
      test::WriteFileBytes(data / "RawLog" / name, "log");
    }
    test::ScriptedPrompt prompt;
    Harness h(data.Path());
    ASSERT_TRUE(h.app.InitInstance(Options()));
    std::vector<std::string> kept = {"20260520_0960.log", "20260610_2359.LOG", "notes.txt"};
    // It goes in front because the list is compared in sorted order and 0905 comes before 0960.
    if (!autoDelete) kept.insert(kept.begin(), "20260520_0905.log");
    EXPECT_EQ(FilesIn(data / "RawLog"), kept);
    EXPECT_TRUE(h.app.ExitInstance());
  }
}

// TIMER.DAT is read with the other data objects and written in its place.
TEST(CTaruvoAppTest, TheTimerScheduleIsLoadedAtStartUpAndSavedInOrder) {
  test::TempDir data;
  WriteEarlierRun(data.Path(), [](AppSettings&) {});
  CTimerData earlier;
  earlier.TimerAccess = 1;
  earlier.Type = 1;
  earlier.TimeList = u"7:30 21:45";
  ASSERT_TRUE(earlier.Save(data.Path()));
  test::ScriptedPrompt prompt;
  Harness h(data.Path());
  CTimerData schedule;
  // The app borrows the schedule: start-up fills it, and SaveAll writes what it holds at that
  // moment.
  h.app.SetTimerData(&schedule);
  ASSERT_TRUE(h.app.InitInstance(Options()));
  // 21:45 is the second time in the stored list, so the whole list was read.
  EXPECT_TRUE(schedule.IsDue(21, 45));
  const SubsystemCallLog& calls = h.app.SubsystemCalls();
  // The log names the steps that were only noted and not carried out. TIMER.DAT has real code
  // behind it and must not be among them.
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "load TIMER.DAT"), calls.end()) << "no stand-in for it";
  schedule.Type = 0;  // the timer dialog changed it
  schedule.Time = u"6:00";
  ASSERT_TRUE(h.app.SaveAll());
  const auto& order = h.app.LastSaveOrder();
  // Position 4 is the place TIMER.DAT has in the save order of the first run.
  EXPECT_EQ(std::find(order.begin(), order.end(), "TIMER.DAT") - order.begin(), 4);
  CTimerData reread;
  ASSERT_TRUE(reread.Load(data.Path()));
  EXPECT_TRUE(reread.IsDue(6, 0));
  EXPECT_TRUE(h.app.ExitInstance());
}

// A data folder whose earlier run left one account (with an alias) and one
// item on its server-mail list.
uint32_t WriteAccountAndServerItem(const fs::path& data) {
  CAccountArray accounts;
  auto account = std::make_unique<CAccountData>();
  account->Address = u"me@example.com";
  account->Aliases.push_back(u"old@example.com");
  // The id comes from the stored account, because the array owns the account after Add. The
  // server-mail list is kept under the same id.
  const uint32_t id = accounts.Add(std::move(account))->ID;
  MemorySecretStore secrets;
  EXPECT_TRUE(accounts.Save(data, secrets));
  CReceiveMailLists lists(data);
  // True creates the list when there is none, so the pointer can be used straight away.
  CReceiveMailList* list = lists.GetList(id, true);
  std::unique_ptr<CReceiveMailItem> item = list->NewItem();
  item->UIDL = "U1";
  item->MsgID = "<1@example.com>";
  // The lookup test asks for exactly this UIDL, Message-ID and time, so changes here have to be
  // made there as well.
  item->Time = 0x12345678;
  item->Flags = RMI_NEW;
  list->Insert(0, std::move(item));
  EXPECT_TRUE(lists.Save());
  return id;
}

// A queue file holding one piece of a split mail. The pieces share the id of the set and differ in
// number. The first carries the header of the whole mail and the first half of its text, the
// others only more text.
std::string QueuedPiece(int n, std::string_view account, std::string_view part) {
  return "Type: Received-Mail;New\r\nMy-Account: " + std::string(account) + "\r\nPOP3-UIDL: P" + std::to_string(n) +
         "\r\nTaruvo-Time: " + std::to_string(1'700'000'000 + n) +
         "\r\n\r\nFrom: sender@example.com\r\nMessage-ID: <p" + std::to_string(n) +
         "@example.com>\r\nContent-Type: message/partial; id=\"split@example.com\"; " + std::string(part) +
         "\r\n\r\n" + (n == 1 ? "Message-ID: <whole@example.com>\r\nSubject: whole\r\n\r\nfirst half\r\n"
                                 : "second half\r\n");
}

// The fragment manager of the run: the two pieces of a mail received under
// two addresses of one account (its address and an alias) join at the
// start-up import, and a piece refused for good goes to the error log.
TEST(CTaruvoAppTest, PiecesUnderTwoAddressesOfOneAccountJoinAndARefusedOneIsLogged) {
  test::TempDir data;
  WriteEarlierRun(data.Path(), [](AppSettings&) {});
  (void)WriteAccountAndServerItem(data.Path());
  fs::create_directory(data / "NEW");
  test::WriteFileBytes(data / "NEW" / "0000000001.ne$", QueuedPiece(1, "me@example.com", "number=1; total=2"));
  test::WriteFileBytes(data / "NEW" / "0000000002.ne$", QueuedPiece(2, "old@example.com", "number=2; total=2"));
  // Number and total agree with each other, but 5000 is refused. The piece names the same set as
  // the two good ones, so its refusal must not keep those from joining.
  test::WriteFileBytes(data / "NEW" / "0000000003.ne$", QueuedPiece(3, "me@example.com", "number=5000; total=5000"));
  test::ScriptedPrompt prompt;
  HarnessWith<StoreReceivedMailImport> h(data.Path());
  ASSERT_TRUE(h.app.InitInstance(Options()));
  EXPECT_EQ(h.import.LastResult(), 1);
  // Joined and filed: the set is gone once the mail is saved.
  std::vector<std::string> indexFiles;
  // The folder may be missing altogether, which also means that no set is left. Index files are
  // looked for by the end of their names, as the number in front is given out by the program.
  if (fs::is_directory(data / "Fragments")) {
    for (const std::string& name : FilesIn(data / "Fragments")) {
      if (name.ends_with("_INDEX.DAT")) indexFiles.push_back(name);
    }
  }
  EXPECT_TRUE(indexFiles.empty()) << indexFiles.size() << " sets left unjoined";
  EXPECT_NE(h.app.ErrorLog()->GetText().find(u"分割メールの番号か総数が正しくないため受け取りませんでした。"),
            std::u16string::npos);
  EXPECT_TRUE(h.app.ExitInstance());
}

// A set's index file that cannot be opened at start-up is told with its
// path, and start-up goes on without that set.
TEST(CTaruvoAppTest, AFragmentIndexFileThatCannotBeOpenedIsToldAtStartUp) {
  test::TempDir data;
  WriteEarlierRun(data.Path(), [](AppSettings&) {});
  fs::create_directory(data / "Fragments");
  const fs::path index = data / "Fragments" / "00000001_INDEX.DAT";
  // A FIFO has the right name but is no regular file. A plain open for reading would wait for a
  // writer that never comes, so this also shows that start-up does not hang on it.
  ASSERT_EQ(mkfifo(index.c_str(), 0600), 0);
  test::ScriptedPrompt prompt;
  Harness h(data.Path());
  ASSERT_TRUE(h.app.InitInstance(Options()));
  const auto& asked = prompt.History();
  EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&](const test::ScriptedPrompt::Asked& a) {
    return a.text == WideFromPath(index) + u" ファイルを開けません。";
  }));
  EXPECT_TRUE(h.app.ExitInstance());
}

// ACCOUNT.DAT and INSERVER.DAT are read at start-up and written in their
// places; the store sees them through the installed lookups until the
// globals are freed.
TEST(CTaruvoAppTest, AccountsAndServerListsLoadAtStartUpAndTheStoreSeesThem) {
  test::TempDir data;
  WriteEarlierRun(data.Path(), [](AppSettings&) {});
  const uint32_t id = WriteAccountAndServerItem(data.Path());
  test::ScriptedPrompt prompt;
  Harness h(data.Path());
  ASSERT_TRUE(h.app.InitInstance(Options()));
  const SubsystemCallLog& calls = h.app.SubsystemCalls();
  for (const char* name : {"load ACCOUNT.DAT", "load INSERVER.DAT"}) {
    // Neither name may appear among the steps that were only noted, as both files are really
    // loaded.
    EXPECT_EQ(std::find(calls.begin(), calls.end(), name), calls.end()) << name;
  }
  ASSERT_EQ(h.app.Accounts()->Accounts.size(), 1u);
  // Found under the alias, although the item was stored for the account: the address is first
  // traced to its account and then looked up in that account's list.
  EXPECT_EQ(CurrentServerMailLookup().FindServerMail(u"old@example.com", "U1", "<1@example.com>", 0x12345678),
            std::optional<uint32_t>(RMI_NEW));
  // Equal, because both addresses belong to the same account; the same comparison after the exit
  // tells them apart.
  EXPECT_EQ(CompareOwnAddresses(u"me@example.com", u"old@example.com"), 0);
  EXPECT_NE(dynamic_cast<ServerListsSortedNotes*>(&CurrentSortedMailServerNotes()), nullptr);

  // The lists change in memory (as an access would) and SaveAll writes both.
  {
    // The handle gives the list back at the end of the block, before SaveAll needs it.
    CReceiveMailListsHandle handle(*h.app.ServerMailLists());
    handle.Lock().GetList(id, false)->Items[0]->Flags = RMI_WHOLE;
  }
  h.app.Accounts()->Accounts[0]->Title = u"renamed";
  ASSERT_TRUE(h.app.SaveAll());
  const auto& order = h.app.LastSaveOrder();
  // Positions 0 and 2, with FOLDERS.DAB between them.
  EXPECT_EQ(std::find(order.begin(), order.end(), "ACCOUNT.DAT") - order.begin(), 0);
  EXPECT_EQ(std::find(order.begin(), order.end(), "INSERVER.DAT") - order.begin(), 2);
  ASSERT_TRUE(h.app.ExitInstance());

  // The installed lookups refer to lists that end with the app, so the exit must put others in
  // their place.
  EXPECT_EQ(dynamic_cast<ServerMailListsLookup*>(&CurrentServerMailLookup()), nullptr);
  EXPECT_NE(CompareOwnAddresses(u"me@example.com", u"old@example.com"), 0);
  EXPECT_EQ(dynamic_cast<ServerListsSortedNotes*>(&CurrentSortedMailServerNotes()), nullptr);
  // Read back into new objects, so the renamed account and the changed flags must have come from
  // the files.
  CAccountArray accounts;
  MemorySecretStore secrets;
  EXPECT_TRUE(accounts.Load(data.Path(), secrets));
  ASSERT_EQ(accounts.Accounts.size(), 1u);
  EXPECT_EQ(accounts.Accounts[0]->Title, u"renamed");
  CReceiveMailLists lists(data.Path());
  EXPECT_TRUE(lists.Load());
  ASSERT_NE(lists.GetList(id, false), nullptr);
  EXPECT_EQ(lists.GetList(id, false)->Items.at(0)->Flags, RMI_WHOLE);
  EXPECT_TRUE(prompt.History().empty());
}

// A damaged ACCOUNT.DAT or INSERVER.DAT is reported and copied aside before
// the next save writes over it; start-up goes on with what could be read.
TEST(CTaruvoAppTest, DamagedAccountAndServerListFilesAreReportedAndKeptAside) {
  for (const char* name : {"ACCOUNT.DAT", "INSERVER.DAT"}) {
    SCOPED_TRACE(name);
    test::TempDir data;
    WriteEarlierRun(data.Path(), [](AppSettings&) {});
    const std::string base = name;
    // Both generations are bad, so neither can replace the other, and the loader has to report the
    // file.
    test::WriteFileBytes(data / (base + "0"), "damaged 0");
    test::WriteFileBytes(data / (base + "1"), "damaged 1");
    test::ScriptedPrompt prompt;
    Harness h(data.Path());
    ASSERT_TRUE(h.app.InitInstance(Options()));
    // One message for the pair, naming the file without its generation number.
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_NE(prompt.History()[0].text.find(Utf8ToUtf16((data / base).string())), std::u16string::npos);
    // This save writes over the damaged names. The copies must already exist by then, each with
    // the bytes of its own generation.
    ASSERT_TRUE(h.app.SaveAll());
    EXPECT_EQ(test::ReadFileBytes(data / (base + "0.damaged")), "damaged 0");
    EXPECT_EQ(test::ReadFileBytes(data / (base + "1.damaged")), "damaged 1");
    EXPECT_TRUE(h.app.ExitInstance());
  }
}

// The to-do list at start-up and exit: its items are loaded, and at exit
// UPLOAD/ loses what no reservation refers to.
TEST(CTaruvoAppTest, ExitSweepsUploadAgainstTheLoadedReservations) {
  test::TempDir top;
  const fs::path data = top / "data";
  // Keeps drafts, so an unreserved .STX file must stay while its companion files still go.
  WriteEarlierRun(data, [](AppSettings& s) { s.DeleteStxFile = 0; });
  fs::create_directories(data / "UPLOAD");
  for (const char* name : {"25030709050000.STX", "25030709050000.SN$", "25030709050001.STX", "25030709050001.CC$"}) {
    test::WriteFileBytes(data / "UPLOAD" / name, "To: a@b\r\n\r\n");
  }
  test::WriteFileBytes(data / "UPLOAD" / "25030709050000.CC$", "x");
  {
    CToDoList list;
    auto item = std::make_unique<CSendMailToDoItem>();
    // Only the first mail is reserved. The second has the same kinds of files but no item that
    // refers to it.
    item->File = u"25030709050000.STX";
    list.AddItem(std::move(item));
    ASSERT_TRUE(SaveToDoList(list, data));
  }
  test::ScriptedPrompt prompt;
  Harness h(data);
  ASSERT_TRUE(h.app.InitInstance(Options()));
  {
    CToDoListHandle handle(h.app.ToDo()->Container());
    ASSERT_EQ(LockToDoList(handle).Size(), 1u);
  }
  // The sweep goes by the list loaded at start-up. Of the reserved mail, the .STX and .CC$ files
  // stay and the .SN$ file goes; of the other one, the .CC$ file goes.
  ASSERT_TRUE(h.app.ExitInstance());
  EXPECT_TRUE(fs::exists(data / "UPLOAD" / "25030709050000.STX"));
  EXPECT_TRUE(fs::exists(data / "UPLOAD" / "25030709050000.CC$"));
  EXPECT_TRUE(fs::exists(data / "UPLOAD" / "25030709050001.STX"));  // drafts stay: DeleteStxFile is off
  EXPECT_FALSE(fs::exists(data / "UPLOAD" / "25030709050000.SN$"));
  EXPECT_FALSE(fs::exists(data / "UPLOAD" / "25030709050001.CC$"));
  // The reservation itself is still in the file after the exit.
  CToDoList stored;
  EXPECT_TRUE(LoadToDoList(stored, data).fileRead);
  EXPECT_EQ(stored.Size(), 1u);
}

// WHOSWHO.DAB and TADDBOOK.DAT load at start-up: the store shows the
// names the user keeps, drafts expand the groups, and both files are
// written in their places when everything is saved.
TEST(CTaruvoAppTest, AddressBookLoadsAtStartUpAndServesNamesAndGroups) {
  test::TempDir data;
  WriteEarlierRun(data.Path(), [](AppSettings&) {});
  {
    CWhosWhoList people;
    people.AddEntry(std::make_unique<CWhosWhoData>(u"", u"山田", u"yamada@example.jp"));
    ASSERT_TRUE(people.Save(data.Path()));
    CTAddressBookIndex groups(data.Path());
    // The group belongs to the index. Its members are saved separately, before the index that
    // lists the group.
    const CABIItem* team = groups.AddGroup(u"team");
    ASSERT_TRUE(groups.SaveMembers(*team, {ADDRESS_NAME{u"", u"a@example.jp", ""}, ADDRESS_NAME{u"", u"b@example.jp", ""}}));
    ASSERT_TRUE(groups.Save());
  }
  test::ScriptedPrompt prompt;
  Harness h(data.Path());
  ASSERT_TRUE(h.app.InitInstance(Options()));
  const SubsystemCallLog& calls = h.app.SubsystemCalls();
  for (const char* name : {"load WHOSWHO.DAB", "load TADDBOOK.DAT"}) {
    EXPECT_EQ(std::find(calls.begin(), calls.end(), name), calls.end()) << name;
  }
  // Asked with a capital letter that the stored address does not have, so case is ignored in the
  // lookup.
  EXPECT_EQ(CurrentWhosWhoNames().LookupName(u"Yamada@example.jp"), u"山田");
  // The group name stands in the place of an address. Expanding replaces the one entry in the same
  // list by the two members, in their stored order.
  std::vector<ADDRESS_NAME> to = {ADDRESS_NAME{u"", u"team", ""}};
  ASSERT_NE(CurrentToDoEnvironment().groups, nullptr);
  ASSERT_TRUE(CurrentToDoEnvironment().groups->ExpandGroups(to));
  ASSERT_EQ(to.size(), 2u);
  EXPECT_EQ(to[1].address, u"b@example.jp");

  h.app.WhosWho()->AddEntry(std::make_unique<CWhosWhoData>(u"", u"Bob", u"bob@example.com"));
  ASSERT_TRUE(h.app.SaveAll());
  // The entry of the earlier run and the new one: the save writes the list as it is in memory, not
  // as it was loaded.
  EXPECT_EQ(CWhosWhoList::Load(data.Path())->GetCount(), 2u);
  EXPECT_TRUE(h.app.ExitInstance());
  EXPECT_EQ(CurrentWhosWhoNames().LookupName(u"yamada@example.jp"), u"") << "no names once the list is gone";
}

}  // namespace
}  // namespace taruvo
