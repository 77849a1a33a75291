// The compose window's document: the draft of exactly one send reservation
// in the editor, its autosave copy, and the commands that give the item back
// to the to-do list (reserve, cancel the reservation, cancel the edit).
// Widget-free; the window shows the editor and closes when a command says so.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "compose/document/ComposeServices.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {

class CTediEditor;
class CSendMailToDoItem;

class CMesEditDoc {
 public:
  static constexpr std::u16string_view kTitle = u"メール送信";
  static constexpr std::u16string_view kReserveAnywayQuestion = u"このまま予約しますか？";
  static constexpr std::u16string_view kResendQuestion = u"このメールを再送しますか？";
  static constexpr std::u16string_view kDiscardQuestion =
      u"予約をリストから削除し、テキストを廃棄します。よろしいですか？";
  static constexpr std::u16string_view kRevertQuestion =
      u"変更を取り消し、元の内容で予約リストに戻します。よろしいですか？";

  // editor and services outlive the document.
  CMesEditDoc(CTediEditor& editor, const ComposeServices& services);
  ~CMesEditDoc();
  CMesEditDoc(const CMesEditDoc&) = delete;
  CMesEditDoc& operator=(const CMesEditDoc&) = delete;

  // Fills the editor from a draft: its autosave copy when one loads, else
  // the .STX with its line flags when they are not older. False when
  // nothing loaded (the reason is shown).
  [[nodiscard]] bool OnOpenDocument(const std::filesystem::path& draft);
  // Writes the text and its line flags (each replaced through a synced
  // sibling); on success the modified flag is cleared and the autosave copy
  // goes. A failure is returned, and the autosave copy stays.
  [[nodiscard]] Outcome OnSaveDocument(const std::filesystem::path& draft);

  // Binds the document to its reservation and writes a first autosave copy.
  void SetToDoItem(CSendMailToDoItem* item);
  CSendMailToDoItem* Item() const { return m_item; }
  // Tells the control center the bound reservation (when it follows the
  // windows); nothing without one.
  void NotifySelectItem();
  void SetText(std::u16string_view text);
  // The timer: writes the autosave copy when autosave is on, an item is
  // bound and the text changed since the last copy.
  void AutoSave();
  void DropAutoSave();
  std::filesystem::path AutoSavePath() const;

  // The commands; each returns true when the window is to close.
  [[nodiscard]] bool OnReserve();
  [[nodiscard]] bool OnCancelReservation();
  [[nodiscard]] bool OnCancelEdit();
  void OnAttachFiles();
  void OnShowOrigin();
  void OnEditReservationInfo();
  // Saves the draft without closing (the application's "save everything").
  void SaveDraft();
  // The window is about to close: asks, and true when it may.
  [[nodiscard]] bool SaveModified();
  // The two halves of SaveModified, for a close that asks every window
  // before any acts (quitting the program): the question alone, true when
  // the window may close (always without a bound item) ...
  [[nodiscard]] bool AskToClose();
  // ... and what a yes does: the item goes back to the list, or the
  // reservation is discarded, and the modified flag is cleared.
  void CloseAsAnswered();
  // The program ends without anyone to ask (a termination signal): the
  // text goes to the autosave copy, whatever the autosave setting or the
  // last copy, and the item is let go unchanged, so that the next start-up
  // offers the draft again. When the copy cannot be written, its failure
  // is returned and everything stays as it was.
  [[nodiscard]] Outcome KeepForNextRun();

  bool CanCancelEdit() const { return m_draftOnDisk; }
  bool CanAttachFiles() const;
  bool CanShowOrigin() const;
  bool DraftOnDisk() const { return m_draftOnDisk; }
  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }
  const std::u16string& Title() const { return m_title; }

 private:
  void ReturnItemToList();
  void RemoveItemAndDiscard();
  // Saves TODOLIST.DAT under the lock; a failure is told once the lock is
  // released (TellPendingSaveFailure).
  void SaveToDoListLocked();
  void TellPendingSaveFailure();
  // Clears bits of the bound item and lets the list check its drafts.
  void ClearItemBitsAndCheck(uint32_t bits);
  // The bound item is to be sent again; the list checks its drafts.
  void ReopenItemAndCheck();

  CTediEditor& m_editor;
  const ComposeServices& m_services;
  CSendMailToDoItem* m_item = nullptr;
  bool m_draftOnDisk = false;
  bool m_modified = false;
  bool m_autoSaveFailed = false;
  std::u16string m_title;
  std::optional<Failure> m_pendingSaveFailure;
};

}  // namespace taruvo
