// Writing the article property pages back into the selected records.
#include "store/room/ArticlePropertyEdit.h"
#include "store/room/ArticleProperties.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RecordChanges.h"

namespace taruvo {

namespace {

// Sets a timestamp (which 0: the receive time, 1: the display time) from the
// given parts; true when the records changed.
bool ApplyDateParts(CMailArticleData& store, std::span<MAILADDATA* const> selected, const DateParts& parts, int which) {
  return RecordChanges(store).SetRecordTimes(selected, parts[kYear], parts[kMonth], parts[kDay], parts[kHour],
                                             parts[kMinute], parts[kSecond], which);
}

}  // namespace

bool ArticlePropertyEdit::ApplyMarkPage(const ArticleMarkPageData& page, std::span<MAILADDATA* const> selected) {
  CMailArticleData& store = m_store;
  const MarkPageChanges changes = MarkChanges(page);
  RecordChanges(store).ChangeRecordFlags(selected, changes.set, changes.clear, 0, changes.makeNotNew);
  if (changes.makeNotNew) return true;
  // A date no record can take (out of range after a part was kept) changes
  // nothing at all.
  return changes.anyDatePart && ApplyDateParts(store, selected, changes.dateParts, 0);
}

bool ArticlePropertyEdit::ApplyOrderPage(const ArticleOrderPageData& page, std::span<MAILADDATA* const> selected) {
  CMailArticleData& store = m_store;
  bool mayReorder = false;
  bool anyDatePart = false;
  const DateParts parts = GivenDateParts(page.dateTexts, page.initialDateTexts, anyDatePart);
  if (anyDatePart) mayReorder = ApplyDateParts(store, selected, parts, 1);
  uint32_t ordinal = 0;
  if (GivenOrdinal(page, ordinal)) {
    for (MAILADDATA* record : selected) {
      if (record->number == ordinal) continue;
      record->number = ordinal;
      record->flags |= MailFlag::kChanged;
      store.SetChanged();
    }
    mayReorder = true;
  }
  if (!page.threadsValid) return mayReorder;
  return ApplyParentChoice(page, selected) || mayReorder;
}

bool ArticlePropertyEdit::ApplyParentChoice(const ArticleOrderPageData& page, std::span<MAILADDATA* const> selected) {
  CMailArticleData& store = m_store;
  bool changed = false;
  auto change = [&](MAILADDATA& record, uint16_t distance, uint32_t parent, uint32_t extraFlags) {
    record.referenceDistance = distance;
    record.parentId = parent;
    record.flags |= MailFlag::kChanged | extraFlags;
    store.SetChanged();
    changed = true;
  };
  if (page.autoParent) {
    // Only parents given by hand go back to being found by reference.
    for (MAILADDATA* record : selected) {
      if (record->referenceDistance == 0) change(*record, kUnresolvedReference, 0, MailFlag::kThreadWork);
    }
  }
  if (page.givenParent) {
    uint32_t parent = 0;
    if (!GivenParent(page, parent)) return changed;
    for (MAILADDATA* record : selected) {
      if (record->referenceDistance != 0 || record->parentId != parent) change(*record, 0, parent, 0);
    }
    return changed;
  }
  // The records handed back to the reference search find their parents.
  store.UpdateThreads(nullptr);
  return changed;
}

ArticlePropertySheetData ArticlePropertyEdit::PresetProperties() {
  const std::vector<MAILADDATA*> selected = m_store.SelectedRecords();
  const std::vector<const MAILADDATA*> records(selected.begin(), selected.end());
  ArticlePropertySheetData sheet;
  sheet.mark = FillMarkPage(records, [](const MAILADDATA& record) { return CTArticleData::IsArticleNew(record); });
  sheet.order = FillOrderPage(records, m_store.Threading());
  return sheet;
}

bool ArticlePropertyEdit::ApplyProperties(const ArticlePropertySheetData& sheet) {
  for (MAILADDATA& record : m_store.m_index.records) record.flags &= ~MailFlag::kThreadWork;
  const std::vector<MAILADDATA*> selected = m_store.SelectedRecords();
  if (selected.empty()) return false;
  const bool marks = ApplyMarkPage(sheet.mark, selected);
  const bool order = ApplyOrderPage(sheet.order, selected);
  if (!marks && !order) return false;
  m_store.ResortRecords();
  return true;
}

}  // namespace taruvo
