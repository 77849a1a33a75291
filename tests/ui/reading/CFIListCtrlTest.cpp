// The file list control: names as shown, the pop-up menu, the open warning
// and what opens, renaming and the trash on real files (never through a
// link; the trash is the test's own under a temporary HOME), and the drag's
// text/uri-list.
#include "ui/reading/CFIListCtrl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "foundation/ui/ListSelection.h"
#include "foundation/ui/ShellOpen.h"
#include "platform/text/WideText.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "ui/attachments/FIListNames.h"
#include "ui/attachments/ListedFileMoves.h"
#include "ui/reading/NestMailOpener.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// A name is changed only if the whole of it fits the old pattern: up to eight characters, then
// optionally one dot and up to three more, with no lower-case letter, blank or other sign outside
// the allowed ones. Its first character then stays and the letters after it are lowered, the
// extension included. One character that does not fit leaves the whole name as it was.
TEST(FIListNames, NormalizeNameCaseLowersOnlyOldShortNames) {
  struct Row {
    const char* name;
    std::u16string_view in;
    std::u16string_view shown;
  };
  // "A1_B-2.X$Y" keeps its first A and lowers B, X and Y, giving "A1_b-2.x$y". "LONGNAME1.TXT" has
  // nine characters before the dot and "NAME.HTML" four after it, so both stay.
  const Row rows[] = {
      {"old short name", u"README.TXT", u"Readme.txt"},
      {"no extension", u"MAKEFILE", u"Makefile"},
      {"eight and three", u"ABCDEFGH.IJK", u"Abcdefgh.ijk"},
      {"digits and signs stay", u"A1_B-2.X$Y", u"A1_b-2.x$y"},
      {"a lower-case letter", u"readme.TXT", u"readme.TXT"},
      {"nine before the dot", u"LONGNAME1.TXT", u"LONGNAME1.TXT"},
      {"two dots", u"A.B.C", u"A.B.C"},
      {"four after the dot", u"NAME.HTML", u"NAME.HTML"},
      {"a blank", u"MY FILE.TXT", u"MY FILE.TXT"},
      {"a plus", u"C++.TXT", u"C++.TXT"},
      {"a bracket", u"A[1].TXT", u"A[1].TXT"},
      {"nine without a dot", u"ABCDEFGHI", u"ABCDEFGHI"},
      {"Japanese is no letter to lower", u"データ.TXT", u"データ.txt"},
      {"one character", u"A", u"A"},
      {"empty", u"", u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(NormalizeNameCase(row.in), row.shown);
  }
}

// The slash itself belongs to neither part, except for a file in the root, whose folder is "/".
// The separator flag tells a bare name from a path; "/tmp/" has a separator but an empty name.
TEST(FIListNames, SplitFIListPathAtTheLastSlash) {
  struct Row {
    const char* name;
    std::u16string_view path;
    std::u16string_view folder;
    std::u16string_view file;
    bool separator;
  };
  const Row rows[] = {
      {"folder and name", u"/home/u/a.txt", u"/home/u", u"a.txt", true},
      {"a file in the root", u"/a.txt", u"/", u"a.txt", true},
      {"no separator", u"a.txt", u"", u"a.txt", false},
      {"a trailing slash", u"/tmp/", u"/tmp", u"", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const FIListPathParts parts = SplitFIListPath(row.path);
    EXPECT_EQ(parts.folder, row.folder);
    EXPECT_EQ(parts.name, row.file);
    EXPECT_EQ(parts.separator, row.separator);
  }
}

// A list whose hooks are scripted and recorded.
class ScriptedFileList final : public CFIListCtrl {
 public:
  using CFIListCtrl::CFIListCtrl;
  std::map<int, bool> prepareAnswers;  // a row without an answer prepares
  std::vector<std::pair<int, fs::path>> prepared;
  std::vector<std::pair<int, fs::path>> renamed;
  int warnings = 0;
  bool openChosen = true;
  bool tickDontShow = false;

 protected:
  // Records the call before looking up the answer, so a row that is refused still appears in
  // prepared. It makes no file; a test that needs one on disk writes it itself.
  bool PrepareFile(int row, const fs::path& target, bool) override {
    prepared.emplace_back(row, target);
    const auto found = prepareAnswers.find(row);
    return found == prepareAnswers.end() || found->second;
  }
  void OnFileRenamed(int row, const fs::path& path) override { renamed.emplace_back(row, path); }
  // The tick is handed back even when the answer is to cancel, which lets a test show that the
  // list ignores it in that case.
  bool ConfirmOpen(bool& dontShowAgain) override {
    ++warnings;
    dontShowAgain = tickDontShow;
    return openChosen;
  }
};

// Installs itself as the opener for nested mails while it lives and puts the previous one back at
// the end. Such objects must therefore end in the reverse order of their making.
class RecordedNestOpener final : public NestMailOpener {
 public:
  RecordedNestOpener() : m_previous(SetNestMailOpener(this)) {}
  ~RecordedNestOpener() override { SetNestMailOpener(m_previous); }
  bool OpenNestedMail(const fs::path& part, int, const NestMailOrigin& origin) override {
    parts.push_back(part);
    origins.push_back(origin);
    return true;
  }
  std::vector<fs::path> parts;
  std::vector<NestMailOrigin> origins;

 private:
  NestMailOpener* m_previous;
};

// Records the URLs handed to the desktop instead of starting programs.
class RecordedDesktop {
 public:
  RecordedDesktop() {
    // The lambda holds this object's address, so the object has to stay in place until its
    // destructor has put the earlier opener back.
    m_previous = SetUrlOpener([this](const QUrl& url) {
      urls.push_back(url);
      return true;
    });
  }
  ~RecordedDesktop() { SetUrlOpener(std::move(m_previous)); }
  std::vector<QUrl> urls;

 private:
  UrlOpener m_previous;
};

// The installed mail-window settings for one test.
class FileListSettingsScope {
 public:
  // Saves the current settings first and changes only the open warning in a copy, so the other
  // settings keep their values during the test.
  explicit FileListSettingsScope(bool warn) : m_saved(CurrentMailWindowSettings()) {
    MailWindowSettings s = m_saved;
    s.fileOpenWarning = warn;
    SetMailWindowSettings(s);
  }
  // The sink is cleared as well, because a test's sink may refer to local variables that are gone
  // after the test.
  ~FileListSettingsScope() {
    SetMailWindowSettings(m_saved);
    SetFileOpenWarningSink({});
  }

 private:
  MailWindowSettings m_saved;
};

// Turns the menu into a map from label to enabled state, with the default action added under its
// own "default: " key. The maps are compared whole, so an unexpected entry fails a row just as a
// missing one does; the order of the entries is not checked.
std::map<std::string, bool> MenuEntries(CFIListCtrl& list) {
  QMenu menu;
  list.BuildContextMenu(menu);
  std::map<std::string, bool> entries;
  for (QAction* action : menu.actions()) entries[action->text().toStdString()] = action->isEnabled();
  if (menu.defaultAction()) entries["default: " + menu.defaultAction()->text().toStdString()] = true;
  return entries;
}

TEST(FileListControl, TheMenuFollowsTheModeAndTheSelection) {
  test::TempDir dir;
  struct Row {
    const char* name;
    uint32_t mode;
    std::vector<int> selected;
    std::map<std::string, bool> entries;
  };
  const Row rows[] = {
      {"attachments, a text line",
       CFIListCtrl::kModeOnDemand,
       {1},
       {{"開く", true},
        {"コード変換して開く", true},
        {"名前をつけて保存", true},
        {"コード変換して名前をつけて保存", true},
        {"default: コード変換して開く", true}}},
      {"attachments, nothing selected",
       CFIListCtrl::kModeOnDemand,
       {},
       {{"開く", false},
        {"コード変換して開く", false},
        {"名前をつけて保存", false},
        {"コード変換して名前をつけて保存", false},
        {"default: 開く", true}}},
      {"plain files: delete off",
       0,
       {0},
       {{"開く", true}, {"コード変換して開く", false}, {"削除", false}, {"名前の変更", false}, {"default: 開く", true}}},
      {"real files, two lines",
       CFIListCtrl::kModeRealFiles,
       {0, 1},
       {{"開く", true}, {"コード変換して開く", true}, {"削除", true}, {"名前の変更", false},
        {"default: コード変換して開く", true}}},
      {"real files, one line",
       CFIListCtrl::kModeRealFiles,
       {0},
       {{"開く", true}, {"コード変換して開く", false}, {"削除", true}, {"名前の変更", true}, {"default: 開く", true}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedFileList list;
    list.SetMode(row.mode);
    // Neither file exists on disk: the menu and the labels come from the path and the two flags
    // alone. The first flag marks a mail, the second a text file.
    list.AddFile(0, dir / "PICTURE.PNG", false, false);
    list.AddFile(1, dir / "notes.txt", false, true);
    for (int selected : row.selected) list.item(selected)->setSelected(true);
    EXPECT_EQ(MenuEntries(list), row.entries);
    // Only the label is changed to the friendlier case; the record keeps the folder as given.
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Picture.png"));
    EXPECT_EQ(list.RecordOf(0).folder, WideFromPath(dir.Path()));
  }
  // In full-path mode the label is the path as it stands, so README.TXT keeps its capitals.
  ScriptedFileList full;
  full.SetMode(CFIListCtrl::kModeFullPath);
  full.AddFile(0, dir / "README.TXT", false, false);
  EXPECT_EQ(full.item(0)->text(), QString::fromStdString((dir / "README.TXT").string()));
}

// Each row opens a selection and counts the three ways out: the warning, URLs for the desktop, and
// mails for the nested opener. Both the owner's flag and the setting have to be on for a warning
// to come.
TEST(FileListControl, TheWarningComesOnceBeforeFilesAndNeverForMailsAlone) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "a.txt", "a\n");
  test::WriteFileBytes(dir / "b.pdf", "%PDF-1.4\n");
  test::WriteFileBytes(dir / "c.eml", "From: x@example.com\r\n\r\nx\r\n");
  struct Row {
    const char* name;
    std::vector<int> selected;
    bool openChosen;
    bool tick;
    int warnings;
    std::size_t files;
    std::size_t mails;
    bool warningStaysOn;
  };
  // With all three lines selected one warning covers them, then two files go to the desktop and
  // one mail to the nested opener. A cancelled warning holds back the mail too. The tick turns the
  // setting off only together with a yes.
  const Row rows[] = {
      {"three lines, one a mail", {0, 1, 2}, true, false, 1, 2, 1, true},
      {"only the mail", {2}, true, false, 0, 0, 1, true},
      {"cancelled, the tick ignored", {0, 1, 2}, false, true, 1, 0, 0, true},
      {"opened with the tick", {0}, true, true, 1, 1, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Made anew for each row, so the row that turns the warning off cannot affect another.
    FileListSettingsScope settings(true);
    int sinkCalls = 0;
    // The sink is called once when the tick switches the setting off, and not at all otherwise.
    SetFileOpenWarningSink([&sinkCalls] { ++sinkCalls; });
    RecordedDesktop desktop;
    RecordedNestOpener nests;
    ScriptedFileList list;
    list.SetWarnBeforeOpen(true);
    list.SetOrigin({u"me@example.com", 3, 42});
    list.openChosen = row.openChosen;
    list.tickDontShow = row.tick;
    list.AddFile(0, dir / "a.txt", false, true);
    list.AddFile(1, dir / "b.pdf", false, false);
    list.AddFile(2, dir / "c.eml", true, false);
    for (int selected : row.selected) list.item(selected)->setSelected(true);
    list.Open(false);
    EXPECT_EQ(list.warnings, row.warnings);
    EXPECT_EQ(desktop.urls.size(), row.files);
    // This must stop the test on a mismatch, as the lines below index the first element.
    ASSERT_EQ(nests.parts.size(), row.mails);
    if (row.mails > 0) {
      EXPECT_EQ(nests.parts[0], dir / "c.eml");
      EXPECT_EQ(nests.origins[0].number, 42u);
    }
    EXPECT_EQ(CurrentMailWindowSettings().fileOpenWarning, row.warningStaysOn);
    EXPECT_EQ(sinkCalls, row.warningStaysOn ? 0 : 1);
  }
  // Return on a line the keyboard only made current opens that line.
  {
    FileListSettingsScope quiet(false);
    RecordedDesktop desktop;
    ScriptedFileList list;
    list.AddFile(0, dir / "a.txt", false, true);
    list.AddFile(1, dir / "b.pdf", false, false);
    // NoUpdate moves the current line without selecting it. That is the state under test: a plain
    // setCurrentRow would select the line, and the key would then just open the selection.
    list.setCurrentRow(1, QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(GetListSelection(list).empty());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key directly and returns when it has been handled, so neither focus
    // nor an event loop is needed before the URLs are checked.
    QApplication::sendEvent(&list, &press);
    ASSERT_EQ(desktop.urls.size(), 1u);
    EXPECT_EQ(desktop.urls[0].toLocalFile().toStdString(), (dir / "b.pdf").string());
  }
  // Without the owner's flag, or with the setting off, nothing warns.
  FileListSettingsScope off(false);
  RecordedDesktop desktop;
  ScriptedFileList list;
  list.SetWarnBeforeOpen(true);
  list.AddFile(0, dir / "a.txt", false, true);
  list.item(0)->setSelected(true);
  list.Open(false);
  EXPECT_EQ(list.warnings, 0);
  EXPECT_EQ(desktop.urls.size(), 1u);
}

TEST(FileListControl, OnDemandLinesArePreparedFirstAndProgramsAreRefused) {
  test::TempDir dir;
  // The literal is split after \x7f because E is a hex digit and would otherwise be read as part
  // of the escape. The name has no extension and the file gets no execute permission here, so only
  // its first bytes mark it as a program.
  test::WriteFileBytes(dir / "run", "\x7f" "ELF\x02\x01\x01");
  test::WriteFileBytes(dir / "notes.txt", "notes\n");
  FileListSettingsScope settings(false);
  test::ScriptedPrompt prompt;
  RecordedDesktop desktop;
  ScriptedFileList list;
  list.SetMode(CFIListCtrl::kModeOnDemand);
  list.AddFile(0, dir / "run", false, false);
  list.AddFile(1, dir / "notes.txt", false, true);
  list.AddFile(2, dir / "gone.txt", false, true);
  list.prepareAnswers[2] = false;
  list.selectAll();
  list.Open(true);
  // All three lines were asked for, including the refused gone.txt, because the scripted hook
  // records before it answers.
  ASSERT_EQ(list.prepared.size(), 3u);
  EXPECT_EQ(list.prepared[0].second, dir / "run");
  // The program is refused by content, with its kind named; the text opens;
  // the line that could not be prepared is skipped.
  ASSERT_EQ(desktop.urls.size(), 1u);
  EXPECT_EQ(desktop.urls[0].toLocalFile().toStdString(), (dir / "notes.txt").string());
  // Just one message is expected, for the program. The line whose preparation failed adds none.
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_NE(prompt.History()[0].text.find(u"実行できるプログラム"), std::u16string::npos);
}

// The file list's own trash: HOME and XDG_DATA_HOME in a temporary folder
// on the same file system as the files (Qt takes the home trash only for a
// file on the home folder's file system), restored afterwards.
class FileListTrashScope {
 public:
  explicit FileListTrashScope(const fs::path& home) {
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      const char* old = std::getenv(name);
      // The value is copied, since the pointer from getenv may not survive the setenv calls below.
      // A variable that was not set is kept as nullopt, so the destructor can unset it instead of
      // leaving it empty.
      m_old.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    fs::create_directories(home / ".local" / "share");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
  }
  ~FileListTrashScope() {
    for (const auto& [name, old] : m_old) {
      if (old) ::setenv(name, old->c_str(), 1);
      else ::unsetenv(name);
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> m_old;
};

// Types into the in-place editor of the current line and presses Return.
void TypeNewName(CFIListCtrl& list, const QString& text) {
  // The list has to be shown first, or the editor inside it could not be visible, which is checked
  // below.
  list.show();
  list.StartRename();
  QLineEdit* editor = list.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(text);
  ASSERT_TRUE(editor->isVisible());
  // QPointer turns null when the editor is deleted, so the loop can test it after the delegate has
  // disposed of it.
  QPointer<QLineEdit> open(editor);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &press);
  // The delegate commits and closes the editor through a queued call.
  const QDeadlineTimer deadline(10000);
  // Ends when the editor is deleted or hidden, or after ten seconds, so that a stuck editor fails
  // the test instead of hanging it.
  while (open && open->isVisible() && !deadline.hasExpired()) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  ASSERT_TRUE(!open || !open->isVisible()) << "the editor never closed";
}

TEST(FileListControl, RenamesRealFilesAndNeverThroughALink) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "a.txt", "a\n");
  test::WriteFileBytes(dir / "taken.txt", "taken\n");
  test::WriteFileBytes(dir / "target.txt", "target\n");
  fs::create_symlink(dir / "target.txt", dir / "link.txt");
  struct Row {
    const char* name;
    const char* line;
    QString typed;
    const char* pathAfter;
    bool told;
  };
  // The rows build on each other: the first really renames a.txt to b.txt on disk, and the next
  // three start from b.txt. Their order matters. The same name and an empty one are dropped
  // silently, while a taken name and a link bring a message.
  const Row rows[] = {
      {"a new name", "a.txt", QStringLiteral("b.txt"), "b.txt", false},
      {"the same name", "b.txt", QStringLiteral("b.txt"), "b.txt", false},
      {"an empty name", "b.txt", QString(), "b.txt", false},
      {"a name that is taken", "b.txt", QStringLiteral("taken.txt"), "b.txt", true},
      {"a link", "link.txt", QStringLiteral("moved.txt"), "link.txt", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new prompt for each row keeps the message count from including earlier rows.
    test::ScriptedPrompt prompt;
    ScriptedFileList list;
    list.SetMode(CFIListCtrl::kModeRealFiles);
    list.AddFile(0, dir / row.line, false, false);
    list.setCurrentRow(0);
    ASSERT_NO_FATAL_FAILURE(TypeNewName(list, row.typed));
    EXPECT_EQ(list.RecordOf(0).fullPath, dir / row.pathAfter);
    EXPECT_EQ(list.item(0)->text(), QString::fromUtf8(row.pathAfter)) << "the label shows the record";
    // symlink_status looks at the entry itself, so for link.txt this checks the link and not the
    // file it points to.
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir / row.pathAfter)));
    // The hook is expected only where the path really changed, which is the first row. The
    // string_view makes this a comparison of text and not of pointers.
    EXPECT_EQ(list.renamed.size(), std::string_view(row.line) != row.pathAfter ? 1u : 0u);
    EXPECT_EQ(prompt.History().size(), row.told ? 1u : 0u);
  }
  // A plain rename on POSIX replaces an existing target without a word, so the content is checked
  // and not just the presence of the file.
  EXPECT_EQ(test::ReadFileBytes(dir / "taken.txt"), "taken\n");
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_FALSE(fs::exists(dir / "moved.txt"));
  EXPECT_EQ(test::ReadFileBytes(dir / "target.txt"), "target\n");
  // Attachments are never renamed in place.
  ScriptedFileList attachments;
  attachments.SetMode(CFIListCtrl::kModeOnDemand);
  attachments.AddFile(0, dir / "b.txt", false, false);
  attachments.setCurrentRow(0);
  attachments.StartRename();
  EXPECT_EQ(attachments.viewport()->findChild<QLineEdit*>(), nullptr);
}

// Both lines go through one DeleteFiles call: the ordinary file is moved and the link is refused,
// which shows that one refusal does not hold up the rest.
TEST(FileListControl, MovesFilesToItsOwnTrashButNeverALink) {
  test::TempDir dir;
  const fs::path home = dir / "home";
  FileListTrashScope trashScope(home);
  // The trash lies under XDG_DATA_HOME, which the scope above has pointed into the temporary home.
  // It has to be set before anything is deleted.
  const fs::path trash = home / ".local" / "share" / "Trash";
  test::WriteFileBytes(dir / "old.txt", "old\n");
  test::WriteFileBytes(dir / "target.txt", "target\n");
  fs::create_symlink(dir / "target.txt", dir / "link.txt");
  test::ScriptedPrompt prompt;
  // Scripts a yes for the first deletion only. The second one below has no answer prepared and
  // counts as a no.
  prompt.Answer(true);
  ScriptedFileList list;
  list.SetMode(CFIListCtrl::kModeRealFiles);
  list.AddFile(0, dir / "old.txt", false, false);
  list.AddFile(1, dir / "link.txt", false, false);
  list.selectAll();
  list.DeleteFiles();
  EXPECT_FALSE(fs::exists(dir / "old.txt"));
  EXPECT_EQ(test::ReadFileBytes(trash / "files" / "old.txt"), "old\n");
  EXPECT_TRUE(fs::exists(trash / "info" / "old.txt.trashinfo"));
  ASSERT_EQ(list.count(), 1) << "the trashed file's line went";
  EXPECT_EQ(list.RecordOf(0).fullPath, dir / "link.txt");
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(test::ReadFileBytes(dir / "target.txt"), "target\n");
  // First the question, then the message about the link; the file that was moved adds no message.
  ASSERT_EQ(prompt.History().size(), 2u);
  EXPECT_EQ(prompt.History()[0].kind, "yesno");
  EXPECT_NE(prompt.History()[1].text.find(kListedFileIsLink), std::u16string::npos);

  // Saying no moves nothing.
  test::WriteFileBytes(dir / "kept.txt", "kept\n");
  ScriptedFileList second;
  second.SetMode(CFIListCtrl::kModeRealFiles);
  second.AddFile(0, dir / "kept.txt", false, false);
  second.selectAll();
  second.DeleteFiles();
  EXPECT_TRUE(fs::exists(dir / "kept.txt"));
  EXPECT_EQ(second.count(), 1);
}

TEST(FileListControl, DragGivesTheFilesAsAUriList) {
  test::TempDir dir;
  ScriptedFileList list;
  list.SetMode(CFIListCtrl::kModeOnDemand);
  // None of these files is written to disk, so what ends up in the drag depends on the answer of
  // PrepareFile and not on the file being there.
  list.AddFile(0, dir / "a b.txt", false, true);
  list.AddFile(1, dir / "データ.pdf", false, false);
  list.AddFile(2, dir / "refused.bin", false, false);
  list.prepareAnswers[2] = false;
  list.selectAll();
  // The caller owns the returned data, so the unique_ptr frees it.
  std::unique_ptr<QMimeData> data(list.FillDragData());
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat(QStringLiteral("text/uri-list")));
  const QList<QUrl> urls = data->urls();
  // Three lines are selected but two URLs result: the refused line is left out and the others keep
  // their order.
  ASSERT_EQ(urls.size(), 2);
  EXPECT_EQ(urls[0].toLocalFile().toStdString(), (dir / "a b.txt").string());
  EXPECT_EQ(urls[1].toLocalFile().toStdString(), (dir / "データ.pdf").string());
  const QByteArray uriList = data->data(QStringLiteral("text/uri-list"));
  // In the raw list the blank is percent-encoded, while toLocalFile above gives the decoded name
  // back.
  EXPECT_TRUE(uriList.contains("a%20b.txt")) << uriList.toStdString();
  EXPECT_EQ(list.prepared.size(), 3u) << "every line was produced before the drag";
  // Nothing produced: no drag data at all.
  list.prepareAnswers[0] = list.prepareAnswers[1] = false;
  EXPECT_EQ(list.FillDragData(), nullptr);
}

}  // namespace
}  // namespace taruvo
