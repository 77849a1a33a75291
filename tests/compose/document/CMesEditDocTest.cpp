// The compose window's document against a real to-do list: a new draft
// autosaved, saved and reserved; the copy a killed editor leaves; cancel
// edit; a save that fails or a reservation refused; the closing questions;
// a sent mail reserved again; drafts in other encodings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include "compose/document/AutoSaveCopy.h"
#include "compose/document/DraftResume.h"
#include "editor/DraftFiles.h"
#include "platform/text/WideText.h"
#include "store/files/KillPoints.h"
#include "tests/support/ComposeDocFixture.h"
#include "tests/support/KillInChild.h"
#include "tests/support/Unprivileged.h"

namespace taruvo::test {
namespace {

constexpr std::u16string_view kMail = u"To: 宛先 <to@example.jp>\r\nSubject: 件名です\r\n\r\n本文の一行目。\r\n";
constexpr std::u16string_view kEdited = u"To: 宛先 <to@example.jp>\r\nSubject: 直した件名\r\n\r\n書き直した本文。\r\n";

std::u16string TextOf(CTediEditor& editor) { return editor.Data().GetText(); }

// What a later opening of the draft shows.
std::u16string Reopened(ComposeDocFixture& f, const std::filesystem::path& draft, bool* onDisk = nullptr) {
  CTediEditor editor(f.settings, nullptr);
  CMesEditDoc doc(editor, f.services);
  if (!doc.OnOpenDocument(draft)) return u"(not opened)";
  if (onDisk != nullptr) *onDisk = doc.DraftOnDisk();
  return TextOf(editor);
}

// The text kMail would have in the editor.
std::u16string EditorForm(ComposeDocFixture& f, std::u16string_view text) {
  CTediEditor editor(f.settings, nullptr);
  (void)editor.SetText(text);
  return TextOf(editor);
}

TEST(CMesEditDocTest, ANewDraftIsAutosavedThenSavedAndReservedAndTheCopyGoes) {
  ComposeDocFixture f;
  CSendMailToDoItem* item = f.AddItem(u"26121510450001.STX");
  CTediEditor editor(f.settings, nullptr);
  CMesEditDoc doc(editor, f.services);
  doc.SetText(kMail);
  doc.SetToDoItem(item);
  EXPECT_EQ(doc.Title(), u"メール送信");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_FALSE(doc.CanCancelEdit());
  const auto draft = f.Upload("26121510450001.STX");
  ASSERT_TRUE(std::filesystem::exists(f.Upload("26121510450001.CC$")));
  EXPECT_FALSE(std::filesystem::exists(draft));

  ASSERT_TRUE(doc.OnReserve());
  EXPECT_EQ(ReadFileBytes(draft), Utf16Draft(TextOf(editor)));
  EXPECT_TRUE(std::filesystem::exists(f.Upload("26121510450001.ST$")));
  EXPECT_FALSE(std::filesystem::exists(f.Upload("26121510450001.CC$")));
  EXPECT_EQ(doc.Item(), nullptr);
  EXPECT_EQ(item->Stat & CToDoItem::kEditing, 0u);
  EXPECT_EQ(f.chooser.asked, 1);
  const CToDoList stored = f.Stored();
  ASSERT_EQ(stored.Size(), 1u);
  EXPECT_EQ(stored.At(0)->Stat & CToDoItem::kEditing, 0u);
  EXPECT_TRUE(f.prompt.History().empty());
}

TEST(CMesEditDocTest, AKilledEditorLeavesItsAutosaveCopyWhichTheNextOpeningLoads) {
  ComposeDocFixture f;
  CSendMailToDoItem* item = f.AddItem(u"26121510450002.STX");
  const auto draft = f.Upload("26121510450002.STX");
  WriteFileBytes(draft, Utf16Draft(kMail));
  const int status = RunInChild([&] {
    CTediEditor editor(f.settings, nullptr);
    CMesEditDoc doc(editor, f.services);
    if (!doc.OnOpenDocument(draft)) return 1;
    doc.SetToDoItem(item);
    doc.SetText(kEdited);
    doc.AutoSave();
    ::raise(SIGKILL);
    return 2;
  });
  ASSERT_EQ(status, -SIGKILL);
  bool onDisk = false;
  EXPECT_EQ(Reopened(f, draft, &onDisk), EditorForm(f, kEdited));
  EXPECT_TRUE(onDisk);
  EXPECT_EQ(ReadFileBytes(draft), Utf16Draft(kMail));
}

TEST(CMesEditDocTest, AReserveKilledAtAnyStepLosesNoText) {
  ComposeDocFixture f;
  CSendMailToDoItem* item = f.AddItem(u"26121510450003.STX");
  const auto draft = f.Upload("26121510450003.STX");
  const auto copy = f.Upload("26121510450003.CC$");
  WriteFileBytes(draft, Utf16Draft(kMail));
  CTediEditor editor(f.settings, nullptr);
  CMesEditDoc doc(editor, f.services);
  ASSERT_TRUE(doc.OnOpenDocument(draft));
  doc.SetToDoItem(item);
  doc.SetText(kEdited);
  doc.AutoSave();
  const std::string oldDraft = ReadFileBytes(draft), editedCopy = ReadFileBytes(copy);
  const std::u16string edited = EditorForm(f, kEdited);
  for (int step = 1;; ++step) {
    SCOPED_TRACE(step);
    const int status = RunInChild([&] {
      ChooseKillStep(step);
      SetStoreKillPointHook(KillAtChosenStep);
      return doc.OnReserve() ? 0 : 1;
    });
    EXPECT_EQ(Reopened(f, draft), edited);
    if (status == 0) break;
    ASSERT_EQ(status, -SIGKILL);
    WriteFileBytes(draft, oldDraft);
    WriteFileBytes(copy, editedCopy);
  }
}

TEST(CMesEditDocTest, CancelEditPutsTheReservedTextBack) {
  ComposeDocFixture f;
  CSendMailToDoItem* item = f.AddItem(u"26121510450004.STX");
  const auto draft = f.Upload("26121510450004.STX");
  WriteFileBytes(draft, Utf16Draft(kMail));
  CTediEditor editor(f.settings, nullptr);
  CMesEditDoc doc(editor, f.services);
  ASSERT_TRUE(doc.OnOpenDocument(draft));
  doc.SetToDoItem(item);
  doc.SetText(kEdited);
  doc.AutoSave();
  ASSERT_TRUE(std::filesystem::exists(f.Upload("26121510450004.CC$")));
  ASSERT_TRUE(doc.CanCancelEdit());

  f.prompt.Answer(false);
  EXPECT_FALSE(doc.OnCancelEdit());
  EXPECT_EQ(doc.Item(), item);
  f.prompt.Answer(true);
  EXPECT_TRUE(doc.OnCancelEdit());
  EXPECT_EQ(f.prompt.History().back().text, CMesEditDoc::kRevertQuestion);
  EXPECT_EQ(ReadFileBytes(draft), Utf16Draft(kMail));
  EXPECT_FALSE(std::filesystem::exists(f.Upload("26121510450004.CC$")));
  EXPECT_EQ(item->Stat & CToDoItem::kEditing, 0u);
  EXPECT_TRUE(item->rereadPending);
  EXPECT_EQ(Reopened(f, draft), EditorForm(f, kMail));
}

// The run kind is settled before the save; a save that fails keeps the
// window, the item (still open here, so it cannot go out) and the copy.
TEST(CMesEditDocTest, AFailedSaveKeepsTheItemOpenAndTheCopy) {
  ComposeDocFixture f;
  CSendMailToDoItem* item = f.AddItem(u"26121510450005.STX");
  item->Pend = CToDoItem::kHeld;
  CTediEditor editor(f.settings, nullptr);
  CMesEditDoc doc(editor, f.services);
  doc.SetText(kMail);
  doc.SetToDoItem(item);
  const auto copy = f.Upload("26121510450005.CC$");
  const std::string copyBytes = ReadFileBytes(copy);
  ASSERT_FALSE(copyBytes.empty());
  ::chmod(f.env.Upload().c_str(), 0500);
  // The trial build cannot write its copies either; the user reserves anyway.
  f.prompt.Answer(true);
  RunUnprivileged(f.env.Data(), [&] {
    EXPECT_FALSE(doc.OnReserve());
    EXPECT_EQ(doc.Item(), item);
    EXPECT_EQ(f.chooser.asked, 1);
    EXPECT_NE(item->Stat & CToDoItem::kEditing, 0u);
    EXPECT_FALSE(item->IsRunnable());
    EXPECT_FALSE(std::filesystem::exists(f.Upload("26121510450005.STX")));
    EXPECT_EQ(ReadFileBytes(copy), copyBytes);
    ASSERT_FALSE(f.prompt.History().empty());
    EXPECT_EQ(f.prompt.History().back().kind, "message");
  });
  ::chmod(f.env.Upload().c_str(), 0700);
}

// A refused or cancelled reservation changes nothing on disk: no draft is
// written, and the text stays in the window and its autosave copy.
TEST(CMesEditDocTest, ARefusedReservationWritesNothingAndKeepsTheItemUnreserved) {
  ComposeDocFixture f;
  CSendMailToDoItem* item = f.AddItem(u"26121510450006.STX");
  item->Pend = CToDoItem::kHeld;
  CTediEditor editor(f.settings, nullptr);
  CMesEditDoc doc(editor, f.services);
  doc.SetText(kMail);
  doc.SetToDoItem(item);
  f.chooser.refuse = true;
  EXPECT_FALSE(doc.OnReserve());
  EXPECT_EQ(doc.Item(), item);
  EXPECT_EQ(item->Pend, CToDoItem::kHeld);
  EXPECT_NE(item->Stat & CToDoItem::kEditing, 0u);
  EXPECT_FALSE(std::filesystem::exists(f.Upload("26121510450006.STX")));
  EXPECT_FALSE(std::filesystem::exists(f.Upload("26121510450006.ST$")));
  EXPECT_TRUE(std::filesystem::exists(f.Upload("26121510450006.CC$")));
  EXPECT_FALSE(doc.CanCancelEdit());
  // Reserving again once the user agrees saves the text and gives the item back.
  f.chooser.refuse = false;
  EXPECT_TRUE(doc.OnReserve());
  EXPECT_EQ(ReadFileBytes(f.Upload("26121510450006.STX")), Utf16Draft(TextOf(editor)));
  EXPECT_EQ(item->Stat & CToDoItem::kEditing, 0u);
}

TEST(CMesEditDocTest, ClosingAsksByWhetherTheDraftIsOnDisk) {
  struct Case {
    const char* name;
    bool existing;
    bool answer;
    bool closes;
    std::u16string_view question;
    size_t listed;
  };
  const Case cases[] = {
      {"new draft, yes discards the reservation", false, true, true, CMesEditDoc::kDiscardQuestion, 0},
      {"new draft, no keeps the window", false, false, false, CMesEditDoc::kDiscardQuestion, 1},
      {"existing draft, yes gives it back", true, true, true, CMesEditDoc::kRevertQuestion, 1},
      {"existing draft, no keeps the window", true, false, false, CMesEditDoc::kRevertQuestion, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComposeDocFixture f;
    CSendMailToDoItem* item = f.AddItem(u"26121510450007.STX");
    const auto draft = f.Upload("26121510450007.STX");
    CTediEditor editor(f.settings, nullptr);
    CMesEditDoc doc(editor, f.services);
    if (c.existing) {
      WriteFileBytes(draft, Utf16Draft(kMail));
      ASSERT_TRUE(doc.OnOpenDocument(draft));
    } else {
      doc.SetText(kMail);
    }
    doc.SetToDoItem(item);
    f.prompt.Answer(c.answer);
    EXPECT_EQ(doc.SaveModified(), c.closes);
    EXPECT_EQ(f.prompt.History().back().text, c.question);
    EXPECT_EQ(f.Listed(), c.listed);
    // A draft only opened has nothing to autosave until it is edited.
    EXPECT_EQ(std::filesystem::exists(f.Upload("26121510450007.CC$")), !c.closes && !c.existing);
    if (c.closes) {
      EXPECT_EQ(f.Stored().Size(), c.listed);
    }
    if (c.existing) {
      EXPECT_EQ(ReadFileBytes(draft), Utf16Draft(kMail));
    }
  }
}

TEST(CMesEditDocTest, CancelReservationDiscardsOnlyOnYes) {
  ComposeDocFixture f;
  CSendMailToDoItem* item = f.AddItem(u"26121510450008.STX");
  CTediEditor editor(f.settings, nullptr);
  CMesEditDoc doc(editor, f.services);
  doc.SetText(kMail);
  doc.SetToDoItem(item);
  EXPECT_FALSE(doc.OnCancelReservation());
  EXPECT_EQ(f.Listed(), 1u);
  f.prompt.Answer(true);
  EXPECT_TRUE(doc.OnCancelReservation());
  EXPECT_EQ(f.Listed(), 0u);
  EXPECT_EQ(f.Stored().Size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(f.Upload("26121510450008.CC$")));
  EXPECT_GE(f.changed, 1);
}

TEST(CMesEditDocTest, TheDocumentAsksThePromptItIsGivenNotTheInstalledOne) {
  ComposeDocFixture f;
  CSendMailToDoItem* item = f.AddItem(u"26121510450009.STX");
  CTediEditor editor(f.settings, nullptr);
  CMesEditDoc doc(editor, f.services);
  doc.SetText(kMail);
  doc.SetToDoItem(item);
  ScriptedPrompt installedLater;  // now the current prompt; it answers no
  f.prompt.Answer(true);
  EXPECT_TRUE(doc.OnCancelReservation());
  EXPECT_EQ(f.Listed(), 0u);
  EXPECT_TRUE(installedLater.History().empty());
  ASSERT_EQ(f.prompt.History().size(), 1u);
  EXPECT_EQ(f.prompt.History()[0].text, CMesEditDoc::kDiscardQuestion);
}

TEST(CMesEditDocTest, ASentMailIsReservedAgainOnlyOnYes) {
  struct Case {
    const char* name;
    ResendAnswer answer;
    bool closes;
    bool stillSent;
    bool saved;
  };
  const Case cases[] = {
      {"yes sends it again", ResendAnswer::Yes, true, false, true},
      {"no saves the text and keeps it sent", ResendAnswer::No, true, true, true},
      {"cancel keeps editing", ResendAnswer::Cancel, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComposeDocFixture f;
    CSendMailToDoItem* item = f.AddItem(u"26121510450009.STX", CToDoItem::kEditing | CToDoItem::kSent);
    CTediEditor editor(f.settings, nullptr);
    CMesEditDoc doc(editor, f.services);
    doc.SetText(kMail);
    doc.SetToDoItem(item);
    f.resendAnswers.push_back(c.answer);
    EXPECT_EQ(doc.OnReserve(), c.closes);
    EXPECT_EQ((item->Stat & CToDoItem::kSent) != 0, c.stillSent);
    EXPECT_EQ(std::filesystem::exists(f.Upload("26121510450009.STX")), c.saved);
    EXPECT_EQ(f.chooser.asked, c.answer == ResendAnswer::Yes ? 1 : 0);
  }
}

// Reserving a given-up mail again from the editor sends it at the next
// access: no resend question, and what gave it up is forgotten.
TEST(CMesEditDocTest, AGivenUpMailReservedAgainRunsAtTheNextAccess) {
  ComposeDocFixture f;
  CSendMailToDoItem* item = f.AddItem(u"26121510450009.STX", CToDoItem::kEditing | CToDoItem::kGivenUp);
  item->record.refused = {"nobody@example.net"};
  item->record.attempts = 1;
  CTediEditor editor(f.settings, nullptr);
  CMesEditDoc doc(editor, f.services);
  doc.SetText(kMail);
  doc.SetToDoItem(item);
  EXPECT_TRUE(doc.OnReserve());
  EXPECT_TRUE(item->IsRunnable());
  EXPECT_TRUE(item->record.refused.empty());
  EXPECT_EQ(f.chooser.asked, 1);
}

TEST(CMesEditDocTest, OpeningPrefersTheCopyAndIgnoresOlderLineFlags) {
  ComposeDocFixture f;
  const auto draft = f.Upload("26121510450010.STX");
  // A damaged draft with a newer autosave copy: the copy is shown.
  WriteFileBytes(draft, "\xFF\xFE\x00");
  {
    CTediEditor editor(f.settings, nullptr);
    (void)editor.SetText(kEdited);
    ASSERT_TRUE(editor.Data().SaveAutoBackup(f.Upload("26121510450010.CC$")));
  }
  bool onDisk = false;
  EXPECT_EQ(Reopened(f, draft, &onDisk), EditorForm(f, kEdited));
  EXPECT_TRUE(onDisk);
  std::filesystem::remove(f.Upload("26121510450010.CC$"));

  // Line flags older than the draft are not used.
  WriteFileBytes(f.Upload("26121510450010.ST$"), std::string("\x01\x01\x01\x01\x01", 5));
  WriteFileBytes(draft, Utf16Draft(kMail));
  const auto old = std::filesystem::last_write_time(draft) - std::chrono::seconds(10);
  std::filesystem::last_write_time(f.Upload("26121510450010.ST$"), old);
  CTediEditor editor(f.settings, nullptr);
  CMesEditDoc doc(editor, f.services);
  ASSERT_TRUE(doc.OnOpenDocument(draft));
  for (int32_t line = 0; line < editor.Data().LineCount(); ++line) EXPECT_EQ(editor.Data().GetLineFlag(line), 0);
}

TEST(CMesEditDocTest, DraftsInOtherEncodingsOpenAndUnknownBytesAreKept) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string shown;  // empty: not compared
    bool kept;
  };
  const Case cases[] = {
      {"UTF-8 without a mark", "Subject: \xE6\x97\xA5\xE6\x9C\xAC\r\n", u"Subject: 日本\r\n", false},
      {"Shift_JIS", "Subject: \x93\xfa\x96\x7b\r\n", u"Subject: 日本\r\n", false},
      {"neither", std::string("Subject: \x81\x0a\xff\x00\x01", 14), u"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComposeDocFixture f;
    const auto draft = f.Upload("26121510450011.STX");
    WriteFileBytes(draft, c.bytes);
    CTediEditor editor(f.settings, nullptr);
    CMesEditDoc doc(editor, f.services);
    ASSERT_TRUE(doc.OnOpenDocument(draft));
    if (!c.shown.empty()) {
      EXPECT_EQ(TextOf(editor), c.shown);
    }
    EXPECT_EQ(std::filesystem::exists(f.Upload("26121510450011.STX.ORG")), c.kept);
    if (c.kept) {
      EXPECT_EQ(ReadFileBytes(f.Upload("26121510450011.STX.ORG")), c.bytes);
      ASSERT_EQ(f.prompt.History().size(), 1u);
      EXPECT_EQ(f.prompt.History()[0].kind, "message");
    } else {
      EXPECT_TRUE(f.prompt.History().empty());
    }
    EXPECT_EQ(ReadFileBytes(draft), c.bytes);
  }
}

TEST(CMesEditDocTest, AutosaveFollowsTheSettingAndTheItem) {
  ComposeDocFixture f;
  CSendMailToDoItem* item = f.AddItem(u"26121510450012.STX");
  CTediEditor editor(f.settings, nullptr);
  CMesEditDoc doc(editor, f.services);
  doc.SetText(kMail);
  doc.AutoSave();  // no item bound
  EXPECT_FALSE(std::filesystem::exists(f.Upload("26121510450012.CC$")));
  f.autoSave = false;
  doc.SetToDoItem(item);
  EXPECT_FALSE(std::filesystem::exists(f.Upload("26121510450012.CC$")));
  f.autoSave = true;
  doc.AutoSave();
  EXPECT_TRUE(std::filesystem::exists(f.Upload("26121510450012.CC$")));
}

TEST(CMesEditDocTest, AnEndWithNobodyToAskKeepsTheTextForTheNextStart) {
  struct Case {
    const char* name;
    bool existing;  // opened from its reserved draft, else a new one
    bool autoSave;
    bool edited;
  };
  const Case cases[] = {
      {"new draft, autosave off", false, false, true},
      {"existing draft edited", true, true, true},
      {"existing draft unchanged", true, true, false},
  };
  int n = 13;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComposeDocFixture f;
    f.autoSave = c.autoSave;
    const std::string base = "261215104500" + std::to_string(n++);
    CSendMailToDoItem* item = f.AddItem(Utf8ToUtf16(base + ".STX"));
    item->Pend = CToDoItem::kHeld;
    const auto draft = f.Upload((base + ".STX").c_str());
    if (c.existing) WriteFileBytes(draft, Utf16Draft(kMail));
    CTediEditor editor(f.settings, nullptr);
    CMesEditDoc doc(editor, f.services);
    if (c.existing) {
      ASSERT_TRUE(doc.OnOpenDocument(draft));
    } else {
      doc.SetText(kMail);
    }
    doc.SetToDoItem(item);
    if (c.edited) doc.SetText(kEdited);
    const std::u16string shown = TextOf(editor);

    ASSERT_TRUE(doc.KeepForNextRun());
    EXPECT_EQ(doc.Item(), nullptr);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(f.prompt.History().empty()) << "nothing is asked";
    // The reservation is as it was, and only the window let it go.
    EXPECT_EQ(f.Listed(), 1u);
    EXPECT_EQ(item->Pend, CToDoItem::kHeld);
    EXPECT_EQ(item->Stat & CToDoItem::kEditing, 0u);
    if (c.existing) {
      EXPECT_EQ(ReadFileBytes(draft), Utf16Draft(kMail)) << "the reserved text is untouched";
    }
    // The next start offers it, and the window opens on the text it showed.
    EXPECT_EQ(FindDraftsLeftOpen(f.container, f.env.Upload()), std::vector<CSendMailToDoItem*>{item});
    EXPECT_EQ(Reopened(f, draft), shown);
  }
}

TEST(CMesEditDocTest, AnEndWithNobodyToAskThatCannotKeepTheTextLeavesEverything) {
  ComposeDocFixture f;
  CSendMailToDoItem* item = f.AddItem(u"26121510450020.STX");
  f.autoSave = false;
  CTediEditor editor(f.settings, nullptr);
  CMesEditDoc doc(editor, f.services);
  doc.SetText(kMail);
  doc.SetToDoItem(item);
  ::chmod(f.env.Upload().c_str(), 0500);
  RunUnprivileged(f.env.Data(), [&] {
    const Outcome kept = doc.KeepForNextRun();
    EXPECT_FALSE(kept);
    EXPECT_EQ(doc.Item(), item);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_NE(item->Stat & CToDoItem::kEditing, 0u);
    EXPECT_FALSE(std::filesystem::exists(f.Upload("26121510450020.CC$")));
  });
  ::chmod(f.env.Upload().c_str(), 0700);
}

}  // namespace
}  // namespace taruvo::test
