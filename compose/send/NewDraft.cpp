// The send dialog's reservations: a new draft entered in the list, and the
// drafts of a ready text file's pieces.
#include "compose/send/NewDraft.h"

#include <filesystem>
#include <system_error>

#include "compose/todo/CToDoList.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoItem.h"
#include "compose/todo/ToDoListSaves.h"
#include "compose/upload/UploadNames.h"
#include "editor/EditorFiles.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {

namespace {

std::string NewDraftBytes(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + text.size() * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

void RemoveReadyTextDrafts(std::vector<std::unique_ptr<CToDoItem>>& items) {
  for (const auto& item : items) {
    std::error_code ignored;
    std::filesystem::remove(item->GetFilePath(), ignored);
  }
  items.clear();
}

}  // namespace

Outcome PlaceNewDraft(std::unique_ptr<CSendMailToDoItem>& item, std::u16string_view text,
                      CToDoListContainer& container, ToDoListSaves& saves, CSendMailToDoItem*& placed) {
  placed = nullptr;
  if (!ReplaceDraftFile(item->fullPath, NewDraftBytes(text))) {
    return Failure{item->fullPath, u"ファイルを作成できません。"};
  }
  (void)item->ReadDraftHeader(0);
  // The editing mark keeps it from going out until the compose window
  // reserves it; the run kind stays the next access, which that reservation
  // proposes. A draft left open by a crash is asked about at the next start.
  item->Stat |= CToDoItem::kEditing;
  item->Pend = CToDoItem::kNextAccess;
  CToDoListHandle handle(container);
  CToDoList& list = LockToDoList(handle);
  placed = item.get();
  list.AddItem(std::move(item));
  return saves.Save(list);
}

Outcome MakeReadyTextItems(const std::vector<std::u16string>& pieces, const ReadyTextFields& fields,
                           CToDoListContainer& container, std::vector<std::unique_ptr<CToDoItem>>& items) {
  items.clear();
  CToDoListHandle handle(container);
  CToDoList& list = LockToDoList(handle);
  for (const std::u16string& piece : pieces) {
    auto item = std::make_unique<CSendMailToDoItem>();
    item->Acnt = fields.accountId;
    item->Attach = fields.attachments;
    item->Encd = fields.encoding;
    item->Frgsz = fields.fragmentSize;
    // Each name is held by its file at once, so the next piece gets the next.
    if (Outcome named = MakeUploadFileName(list, *item); !named) {
      RemoveReadyTextDrafts(items);
      return named;
    }
    bool written = false;
    try {
      CXXFile file(64 * 1024);
      if (file.Open(item->fullPath, CFileMode::modeCreate | CFileMode::modeWrite)) {
        BomTextWriter writer(file, fields.fileEncoding, fields.fileEncoding != kTextShiftJis);
        writer.Write(piece);
        file.Close();
        written = true;
      }
    } catch (const CFileException&) {
      written = false;
    }
    if (!written) {
      const std::filesystem::path path = item->fullPath;
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
      RemoveReadyTextDrafts(items);
      return Failure{path, u" ファイルを作成できません。"};
    }
    (void)item->ReadDraftHeader(0);
    items.push_back(std::move(item));
  }
  return {};
}

}  // namespace taruvo
