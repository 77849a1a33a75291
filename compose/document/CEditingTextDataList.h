// Drafts of new mails written in an external editor: the draft is written,
// the editor (EditorCommandLine, split into words, never through a shell)
// is started on its path, and the idle pass reserves each draft once its
// file has changed. At exit the check runs once more and what is still
// unsaved is discarded only when the user agrees.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compose/reserve/ReservationStep.h"

namespace taruvo {

class CSendMailToDoItem;
class UserPrompt;

// What the external editor reads of the settings, at each start.
struct ExternalEditorSettings {
  std::u16string commandLine;  // EditorCommandLine
  int32_t charset = 2;         // StxFileCharSet: 0 Shift_JIS, 1 UTF-8, 2 UTF-16LE, 3 UTF-16BE
};

// The bytes of a draft in a StxFileCharSet encoding (a byte-order mark for
// all but Shift_JIS); the text is written unchanged.
std::string EncodeDraftForEditor(std::u16string_view text, int32_t charset);

// One new mail's draft waiting for its first save.
struct CEditingTextData {
  std::unique_ptr<CSendMailToDoItem> item;
  int64_t modifiedNanos = 0;  // the draft's modification time after it was written
  int64_t size = 0;           // and its size
};

class CEditingTextDataList {
 public:
  static constexpr std::u16string_view kStartFailedMessage = u"エディタの起動に失敗しました。";
  static constexpr std::u16string_view kUnsavedAtExitQuestion =
      u"外部エディタで書いている新しいメールが、まだ保存されていません。保留の予約として予約リストに残しますか？"
      u"（「いいえ」でこのメールを破棄します）";

  // The list's messages and its exit question go to prompt.
  CEditingTextDataList(const ReservationServices& reservation, std::function<ExternalEditorSettings()> settings,
                       UserPrompt& prompt);
  ~CEditingTextDataList();
  CEditingTextDataList(const CEditingTextDataList&) = delete;
  CEditingTextDataList& operator=(const CEditingTextDataList&) = delete;

  // A new mail: its program is checked first, then its draft written and
  // the editor started; the list keeps the item until the draft's first
  // save, when the reservation step takes it into the to-do list. False
  // (told) when the program is missing, the draft cannot be written or the
  // editor does not start: the item is deleted and its draft removed.
  [[nodiscard]] bool StartEditingNew(std::u16string_view text, std::unique_ptr<CSendMailToDoItem> item);
  // A listed reservation's draft as it is on disk; its changes are the
  // to-do list's own check. False (told) when the editor does not start.
  [[nodiscard]] bool StartEditingListed(const CSendMailToDoItem& item);

  // The idle pass: each draft whose modification time (in nanoseconds) or
  // size changed leaves the list and goes through the reservation step, in
  // the order the editors were started. A call made while one runs (the
  // step may show a dialog) returns at once.
  void CheckEdited();
  // The exit: CheckEdited, then each draft still unsaved is asked about:
  // kept as a held reservation, or discarded.
  void RemoveAll();

  size_t Size() const { return m_entries.size(); }

 private:
  [[nodiscard]] bool Launch(const std::filesystem::path& draft);
  // The words of the command line when its program exists; else told.
  [[nodiscard]] bool CheckProgram(std::vector<std::string>& words);

  const ReservationServices& m_reservation;
  std::function<ExternalEditorSettings()> m_settings;
  UserPrompt& m_prompt;
  std::vector<CEditingTextData> m_entries;
  bool m_checking = false;
};

}  // namespace taruvo
