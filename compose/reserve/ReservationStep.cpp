// The reservation step.
#include "compose/reserve/ReservationStep.h"

#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoItem.h"
#include "compose/todo/ToDoListSaves.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {
namespace {

// The kind to apply: the common one, 0 when the items differ, or what the
// user chose; nullopt when the user cancelled.
std::optional<uint32_t> KindToApply(const std::vector<CToDoItem*>& items, bool cancelAllowed,
                                    const ReservationServices& services) {
  uint32_t kind = items.front()->Pend;
  for (const CToDoItem* item : items) {
    if (item->Pend != kind) kind = CToDoItem::kNextAccess;
  }
  if (!services.reservationMessage) return kind;
  return services.chooser.ChooseKind(kind > CToDoItem::kHeld ? CToDoItem::kNextAccess : kind, cancelAllowed);
}

// Under the lock: the kind, the new items into the list, the save.
void ApplyReservation(const std::vector<CToDoItem*>& items, std::vector<std::unique_ptr<CToDoItem>>* added,
                      uint32_t kind, const ReservationServices& services) {
  Outcome saved;
  {
    CToDoListHandle handle(services.container);
    CToDoList& list = LockToDoList(handle);
    for (CToDoItem* item : items) {
      // An access reads the items it took; they change only after it.
      if ((item->Stat & CToDoItem::kTaken) == 0) item->Pend = kind;
    }
    if (added != nullptr) {
      for (auto& item : *added) list.AddItem(std::move(item));
      added->clear();
    }
    if (services.listChanged) services.listChanged();
    saved = services.saves.Save(list);
  }
  if (!saved && !saved.Error().text.empty() && services.saveFailed) services.saveFailed(saved.Error());
}

// Why a given-up item is not sent, and how to send it. What gave it up is
// known only in the run that did; after a restart both causes are named.
std::u16string GivenUpReason(const CToDoItem& item) {
  const auto* mail = dynamic_cast<const CSendMailToDoItem*>(&item);
  static_assert(SendReservation::kMaxSendAttempts == 5, "the text names the count");
  std::u16string_view cause;
  if (mail != nullptr && mail->record.attempts >= SendReservation::kMaxSendAttempts) {
    cause = u"5回のアクセスで送信を完了できなかったため、送信を中止したメールです。";
  } else if (mail != nullptr && !mail->record.refused.empty()) {
    cause = u"すべての宛先が送信先のサーバーに拒否されたため、送信を中止したメールです。";
  } else {
    cause = u"すべての宛先が送信先のサーバーに拒否されたか、5回のアクセスで送信を完了できなかったため、送信を中止したメールです。";
  }
  return std::u16string(cause) +
         u"送信のときに表示されたエラーを確かめて、宛先（「テキスト修正」で直せます）やサーバーの設定を直してから、"
         u"予約項目を右クリックして、出てきたメニューから「再送信する」を選んでください。";
}

}  // namespace

bool ReserveToDoItems(const std::vector<CToDoItem*>& listed, bool cancelAllowed, const ReservationServices& services) {
  if (listed.empty()) return true;
  const std::optional<uint32_t> kind = KindToApply(listed, cancelAllowed, services);
  if (!kind) return false;
  ApplyReservation(listed, nullptr, *kind, services);
  return true;
}

bool ReserveNewToDoItems(std::vector<std::unique_ptr<CToDoItem>>& items, bool cancelAllowed,
                         const ReservationServices& services) {
  if (items.empty()) return true;
  std::vector<CToDoItem*> raw;
  for (const auto& item : items) raw.push_back(item.get());
  const std::optional<uint32_t> kind = KindToApply(raw, cancelAllowed, services);
  if (!kind) {
    // The items go; their drafts wait in UPLOAD/ for the clean-up at the
    // end, which keeps them when the user has said so.
    items.clear();
    return false;
  }
  ApplyReservation(raw, &items, *kind, services);
  return true;
}

bool AskReservationKind(int32_t& kind, bool cancelAllowed, const ReservationServices& services) {
  if (kind < 0) kind = 0;
  if (!services.reservationMessage) return true;
  const std::optional<uint32_t> chosen = services.chooser.ChooseKind(static_cast<uint32_t>(kind), cancelAllowed);
  if (!chosen) return false;
  kind = static_cast<int32_t>(*chosen);
  return true;
}

std::u16string NoDoReasonText(const NoDoReasonFacts& facts) {
  std::u16string text;
  auto add = [&](std::u16string_view reason) {
    text += reason;
    text += u"\r\n\r\n";
  };
  if (!facts.reservationsChecked) {
    add(u"アクセスのダイアログボックスの「予約」のチェックが外れています。予約実行するにはこの項目のチェックをつけてください。");
  }
  if (!facts.accountChosen) {
    add(u"この項目を実行するアカウントがアクセスのダイアログボックスで選ばれていません。アカウント欄でチェックをつけてください。");
  }
  const CToDoItem* item = facts.item;
  if (item == nullptr && facts.unread) {
    add(u"読み取りが完了していないため、今回のアクセスでは削除は行われません。この項目は、読み取りが完了したあと、その次の回のアクセスで実行されます。");
  }
  if (item != nullptr && (item->Stat & CToDoItem::kSent) != 0) {
    add(u"送信済みのメールです。再送信する場合は、予約項目を右クリックして、出てきたメニューから「再送信する」を選んでください。");
  } else if (item != nullptr && item->IsGivenUp()) {
    add(GivenUpReason(*item));
  } else if (item != nullptr) {
    if (item->Pend != CToDoItem::kNextAccess) {
      add(u"保留になっています。予約項目を右クリックして、出てきたメニューから「保留しない」を選んでください。");
    }
    if ((item->Stat & CToDoItem::kEditing) != 0) {
      add(u"テキスト編集中（内蔵エディタウィンドウが開いている）のため予約実行できません。内蔵エディタウィンドウで「予約」ボタンを押して予約を完了してください。");
    }
  }
  if (text.empty()) add(u"予約実行しない要因はみつかりませんでした。");
  return text;
}

}  // namespace taruvo
