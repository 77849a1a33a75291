// Drafts an earlier run left open, as the next start finds them: the look
// at every unsent reservation's autosave copy (.CC$) against its draft
// (.STX), and the opening of the draft in the compose window, which reads
// the draft's text and, when it is not older than the text, its line-flag
// file (.ST$); the editor then formats, types and undoes over what it read.
// The input: a shape byte, then the draft's bytes and the line flags' bytes
// (each behind a 16-bit little-endian length), and the autosave copy's
// bytes as the rest. The shape byte chooses which of the three files exist,
// whether the flags and the copy are older than the draft, whether the
// reservation was sent already, the extension's case, and a link out of
// the data folder in place of the copy. Promises: nothing outside the data
// folder changes; the draft and its flags are never written; a draft is
// offered for resuming when its copy holds text and is not older than the
// draft's text, and the copy goes only when it is older than a non-empty
// draft; a draft that opens from its text shows each line with the flag
// the file gives it.
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "compose/document/CMesEditDoc.h"
#include "compose/document/ComposeServices.h"
#include "compose/document/DraftResume.h"
#include "compose/reserve/ReservationStep.h"
#include "compose/todo/CToDoList.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoEnvironment.h"
#include "compose/todo/ToDoItem.h"
#include "compose/todo/ToDoListSaves.h"
#include "editor/CTediEditor.h"
#include "editor/DraftFiles.h"
#include "editor/EditorSettings.h"
#include "platform/services/UserPrompt.h"
#include "tests/fuzz/FolderSnapshot.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchFolder.h"

// Named for this harness: the harnesses share unity batches.
namespace drafts_left_open_fuzz {

using namespace taruvo;
namespace fs = std::filesystem;

class QuietPrompt final : public UserPrompt {
 public:
  void Message(std::u16string_view, Kind) override {}
  bool YesNo(std::u16string_view, bool) override { return false; }
  bool OkCancel(std::u16string_view) override { return false; }
  bool SharingViolation(std::u16string_view, std::u16string_view) override { return false; }
};

class KindAsAsked final : public ReservationKindChooser {
 public:
  std::optional<uint32_t> ChooseKind(uint32_t kind, bool) override { return kind; }
};

class NoActions final : public ComposeItemActions {
 public:
  void AttachFiles(CSendMailToDoItem&) override {}
  void ShowOrigin(CSendMailToDoItem&) override {}
  void EditReservationInfo(CSendMailToDoItem&) override {}
};

// The next piece behind its 16-bit length (what is there when it is short).
std::string_view TakePiece(std::string_view& rest) {
  if (rest.size() < 2) {
    rest = {};
    return {};
  }
  const size_t length = static_cast<uint8_t>(rest[0]) | size_t{static_cast<uint8_t>(rest[1])} << 8;
  rest.remove_prefix(2);
  const std::string_view piece = rest.substr(0, length);
  rest.remove_prefix(piece.size());
  return piece;
}

void PutFile(const fs::path& path, std::string_view bytes, int64_t seconds) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const struct timeval times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  (void)lutimes(path.c_str(), times);
}

// What the editor does with a draft it opened, each edit one undo step as
// the view makes it: its paragraphs formatted, a line typed at the end, a
// character deleted at the start; then every step undone.
void EditOpened(CTediEditor& editor) {
  const auto step = [&editor](const auto& edit) {
    editor.BeginUndoAction();
    edit();
    editor.EndUndoAction();
  };
  editor.SelectAll();
  step([&] { editor.FormatParagraphs(); });
  editor.SetCaret(editor.Data().LineCount(), 0, false);
  step([&] { editor.TypeText(u"added line\r\n"); });
  editor.SetCaret(0, 0, false);
  step([&] { editor.DeleteAtCaret(); });
  while (editor.UndoAction()) {
  }
  (void)editor.Data().GetText();
}

int Run(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t shape = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string_view draftBytes = TakePiece(rest);
  const std::string_view flagBytes = TakePiece(rest);
  const std::string_view copyBytes = rest;

  const fs::path base = fuzz::FreshScratchFolder("drafts-left-open");
  const fs::path folder = base / "data";
  const fs::path upload = folder / "UPLOAD";
  const fs::path outside = base / "elsewhere";
  std::error_code ignored;
  fs::create_directories(upload, ignored);
  fs::create_directories(outside, ignored);
  ToDoEnvironment environment;
  environment.dataFolder = folder;
  environment.accountAddress = [](uint32_t) { return std::u16string(u"me@example.jp"); };
  environment.accountExists = [](uint32_t id) { return id == 1; };
  const ToDoEnvironment* previous = SetToDoEnvironment(&environment);

  const std::u16string name = (shape & 64) != 0 ? u"26121510450001.stx" : u"26121510450001.STX";
  const fs::path draft = upload / fs::path(name);
  const fs::path flags = LineFlagPath(draft);
  const fs::path copy = AutoBackupPath(draft);
  constexpr int64_t kDraftTime = 1700000000;
  if (shape & 1) PutFile(draft, draftBytes, kDraftTime);
  if (shape & 2) PutFile(flags, flagBytes, (shape & 8) != 0 ? kDraftTime - 60 : kDraftTime);
  const int64_t copyTime = (shape & 16) != 0 ? kDraftTime - 60 : kDraftTime + 60;
  if (shape & 128) {
    PutFile(outside / "copy", copyBytes, copyTime);
    fs::create_symlink(outside / "copy", copy, ignored);
  } else if (shape & 4) {
    PutFile(copy, copyBytes, copyTime);
  }

  CToDoListContainer container;
  {
    auto item = std::make_unique<CSendMailToDoItem>();
    item->Acnt = 1;
    item->Stat = CToDoItem::kEditing | ((shape & 32) != 0 ? CToDoItem::kSent : 0);
    item->SetFile(name);
    CToDoListHandle handle(container);
    LockToDoList(handle).AddItem(std::move(item));
  }
  const auto outsideBefore = fuzz::FolderSnapshot(outside);
  const auto folderBefore = fuzz::FolderSnapshot(folder);

  const std::vector<CSendMailToDoItem*> found = FindDraftsLeftOpen(container, upload);
  if ((shape & 128) == 0) {
    // Offered: an unsent draft whose copy holds text and is not older than
    // a draft with text.
    const bool draftNewer = (shape & 1) != 0 && !draftBytes.empty() && copyTime < kDraftTime;
    const bool offered = (shape & 32) == 0 && (shape & 4) != 0 && !copyBytes.empty() && !draftNewer;
    fuzz::Check(found.size() == (offered ? 1u : 0u));
  }
  const auto afterLook = fuzz::FolderSnapshot(folder);
  const std::string copyKey = copy.lexically_relative(folder).string();
  const auto copyNow = afterLook.find(copyKey);
  if (folderBefore.contains(copyKey) && (copyNow == afterLook.end() || copyNow->second != folderBefore.at(copyKey))) {
    // The copy went (or was emptied): only for a non-empty draft newer than it.
    fuzz::Check((shape & 1) != 0 && !draftBytes.empty() && copyTime < kDraftTime && found.empty());
  }

  ToDoListSaves saves(folder);
  KindAsAsked chooser;
  ReservationServices reservation{container, saves, chooser, true, {}, {}};
  NoActions actions;
  QuietPrompt prompt;
  ComposeServices services{container, saves, reservation, actions, upload, [] { return false; }, [] {}, {}, [] {
                             return ResendAnswer::Cancel;
                           },
                           {}, prompt};
  static const EditorSettings settings = EditorSettings::Defaults();
  CTediEditor editor(settings, nullptr);
  {
    CMesEditDoc document(editor, services);
    if (document.OnOpenDocument(draft)) {
      const CTediData& text = editor.Data();
      // Without a copy the draft opens from its text, and its flags are
      // read when they are not older.
      const bool flagsRead = (shape & 3) == 3 && (shape & (8 | 4 | 128)) == 0 && !text.IsTruncated();
      if (flagsRead) {
        const size_t count = std::min(flagBytes.size(), static_cast<size_t>(text.LineCount()));
        for (size_t i = 0; i < count; ++i) {
          fuzz::Check(text.Line(static_cast<int32_t>(i)).Flag() == static_cast<uint8_t>(flagBytes[i]));
        }
      }
      EditOpened(editor);
    }
  }
  fuzz::Check(fuzz::FolderSnapshot(outside) == outsideBefore);
  const auto after = fuzz::FolderSnapshot(folder);
  for (const fs::path& kept : {draft, flags}) {
    const std::string key = kept.lexically_relative(folder).string();
    fuzz::Check(folderBefore.contains(key) == after.contains(key));
    if (after.contains(key)) fuzz::Check(after.at(key) == folderBefore.at(key));
  }
  for (const auto& [entry, what] : after) {
    // Nothing new but the draft's bytes kept beside it.
    fuzz::Check(folderBefore.contains(entry) || entry.ends_with(".ORG"));
  }
  SetToDoEnvironment(previous);
  fs::remove_all(base, ignored);
  return 0;
}

}  // namespace drafts_left_open_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return drafts_left_open_fuzz::Run(data, size); }
