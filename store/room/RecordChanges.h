// Changes to many records of a store at once: their flags with the counters
// following, marks cleared across the room, the flags of a list of ids,
// and their times from date and time components.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "store/files/MAILADDATA.h"

namespace taruvo {

class CTArticleData;

class RecordChanges {
 public:
  // store: the records' store, held exclusively by the caller.
  explicit RecordChanges(CTArticleData& store) : m_store(store) {}

  // Each record's flags become ((old | set) & ~clear) ^ toggle. With
  // makeNotNew, a record stamped at or after the clear-new time is stamped
  // min(TimeClearNew() - 1, now). Every counter, the new counter included
  // (also when 0x80 changes), follows the change.
  void ChangeRecordFlags(std::span<MAILADDATA* const> records, uint32_t set, uint32_t clear, uint32_t toggle,
                         bool makeNotNew);
  // Clears the mask's bits on every record.
  void ClearMarks(uint32_t mask);
  // Makes every record deletable (no article stays save planned).
  void ClearSavePlanned();
  // Stamps every new article min(TimeClearNew() - 1, now).
  void MakeAllNotNew();
  // Sorts ids (in place) and gives the mask's bits to the records whose id
  // is listed, taking them from every other record. Neither changed bits
  // nor counters are touched: the caller recounts.
  void MarkRecordsInIdList(std::vector<uint32_t>& ids, uint32_t mask);
  // target with the kept marks of source: the selection (0x1000) and those
  // of check and the card marks that flagsToPreserve (the mail-window
  // customisation's FlagsToPreserve) holds.
  static uint32_t CopyKeptMarks(uint32_t target, uint32_t source, uint32_t flagsToPreserve);
  // Sets a timestamp of every record (which 0: timestamp, else timestamp 2)
  // from local-time components; a negative component keeps the record's
  // own. A date that does not exist (Gregorian calendar) becomes the first
  // day of the following month. All or nothing: false, with no record
  // changed, when any record's result is out of range or cannot be
  // converted. Recounts at the end.
  [[nodiscard]] bool SetRecordTimes(std::span<MAILADDATA* const> records, int year, int month, int day, int hour,
                                    int minute, int second, int which);

 private:
  CTArticleData& m_store;
};

}  // namespace taruvo
