// The external editor.
#include "compose/document/CEditingTextDataList.h"

#include <unistd.h>

#include <cerrno>

#include "compose/document/AutoSaveCopy.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoListSaves.h"
#include "editor/EditorFiles.h"
#include "foundation/text/NumberText.h"
#include "platform/text/Cp932.h"
#include "platform/outcome/Outcome.h"
#include "platform/process/ProgramLaunch.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// The message with the system's error number, as a failed start shows it.
void TellStartFailed(UserPrompt& prompt, int error) {
  prompt.Message(std::u16string(CEditingTextDataList::kStartFailedMessage) + u"(" + DecimalText(error) + u")",
                 UserPrompt::Kind::Error);
}

void PutUnits(std::string& out, std::u16string_view text, bool bigEndian) {
  for (char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
  }
}

}  // namespace

std::string EncodeDraftForEditor(std::u16string_view text, int32_t charset) {
  std::string bytes;
  switch (charset) {
    case 0:
      return Utf16ToCp932(text);
    case 1:
      return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
    case 3:
      bytes = "\xFE\xFF";
      PutUnits(bytes, text, true);
      return bytes;
    default:
      bytes = "\xFF\xFE";
      PutUnits(bytes, text, false);
      return bytes;
  }
}

CEditingTextDataList::CEditingTextDataList(const ReservationServices& reservation,
                                           std::function<ExternalEditorSettings()> settings, UserPrompt& prompt)
    : m_reservation(reservation), m_settings(std::move(settings)), m_prompt(prompt) {}

CEditingTextDataList::~CEditingTextDataList() = default;

bool CEditingTextDataList::CheckProgram(std::vector<std::string>& words) {
  words = SplitCommandWords(Utf16ToUtf8(m_settings().commandLine));
  // Without a program named, the draft itself is never started in its place.
  if (words.empty() || FindProgram(words[0]).empty()) {
    TellStartFailed(m_prompt, ENOENT);
    return false;
  }
  return true;
}

bool CEditingTextDataList::Launch(const std::filesystem::path& draft) {
  std::vector<std::string> words;
  if (!CheckProgram(words)) return false;
  // The draft is one argument of its own, whatever blanks or quotation
  // marks its path holds.
  words.push_back(draft.string());
  if (Outcome launched = LaunchProgram(words); !launched) {
    TellStartFailed(m_prompt, errno);
    return false;
  }
  return true;
}

bool CEditingTextDataList::StartEditingNew(std::u16string_view text, std::unique_ptr<CSendMailToDoItem> item) {
  const std::filesystem::path draft = item->GetFilePath();
  if (draft.empty()) return false;
  std::vector<std::string> words;
  bool started = CheckProgram(words);
  if (started && !ReplaceDraftFile(draft, EncodeDraftForEditor(text, m_settings().charset))) {
    ShowFailure(m_prompt, Failure{draft, u"ファイルを作成できません。"});
    started = false;
  }
  const DraftFileFacts facts = started ? ReadDraftFileFacts(draft) : DraftFileFacts{};
  if (!started || !facts.exists || !Launch(draft)) {
    // The mail goes with its item: neither its draft nor the empty file
    // that held its name is left for a later send to trip over.
    ::unlink(draft.c_str());
    return false;
  }
  m_entries.push_back(CEditingTextData{std::move(item), facts.nanos, facts.size});
  return true;
}

bool CEditingTextDataList::StartEditingListed(const CSendMailToDoItem& item) {
  const std::filesystem::path draft = item.GetFilePath();
  return !draft.empty() && Launch(draft);
}

void CEditingTextDataList::CheckEdited() {
  if (m_checking) return;
  m_checking = true;
  for (size_t i = 0; i < m_entries.size();) {
    const DraftFileFacts facts = ReadDraftFileFacts(m_entries[i].item->GetFilePath());
    if (!facts.exists || (facts.nanos == m_entries[i].modifiedNanos && facts.size == m_entries[i].size)) {
      ++i;
      continue;
    }
    // Out of the list before the step, which may let other work run: the
    // draft is reserved once.
    // Saved in the editor, the mail is written: the reservation may send it.
    m_entries[i].item->Stat &= ~CToDoItem::kEditing;
    std::vector<std::unique_ptr<CToDoItem>> items;
    items.push_back(std::move(m_entries[i].item));
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
    // The run kind may not be cancelled: the draft has left the editor's
    // list, so a cancel would drop a mail the user has saved to be sent.
    (void)ReserveNewToDoItems(items, false, m_reservation);
  }
  m_checking = false;
}

void CEditingTextDataList::RemoveAll() {
  CheckEdited();
  std::vector<CEditingTextData> left = std::move(m_entries);
  m_entries.clear();
  for (CEditingTextData& entry : left) {
    if (!m_prompt.YesNo(std::u16string(kUnsavedAtExitQuestion) + u"\r\n" +
                                   Utf8ToUtf16(entry.item->GetFilePath().string()),
                               true)) {
      continue;  // the item goes; the draft is the exit sweep's
    }
    entry.item->Pend = CToDoItem::kHeld;
    Outcome saved;
    {
      CToDoListHandle handle(m_reservation.container);
      CToDoList& list = LockToDoList(handle);
      list.AddItem(std::move(entry.item));
      if (m_reservation.listChanged) m_reservation.listChanged();
      saved = m_reservation.saves.Save(list);
    }
    if (!saved && !saved.Error().text.empty() && m_reservation.saveFailed) m_reservation.saveFailed(saved.Error());
  }
}

}  // namespace taruvo
