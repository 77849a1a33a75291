// A room taking articles of another room (or, from the sort, its own): new
// ids, thread parents translated, texts and Unicode-cache records copied, and
// the index saved at once.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "store/room/MAILACCDATA.h"

namespace taruvo {

class CArticleNumberConverter;
class CMailArticleData;
class CXXFile;
struct MoveJournal;
struct SortedOutNotes;

class ArticleAccept {
 public:
  // target: the taking store, which the caller holds exclusively.
  explicit ArticleAccept(CMailArticleData& target) : m_store(target) {}

  // Takes the articles at the end of the room: they get ids of their own
  // (an article handed back to its own room replaces its record and keeps
  // its id), thread parents are translated through converter (old id to
  // new), their texts and valid cache records are copied, and the index is
  // saved at once. afterImport: the sort after an import (the save rule
  // applies, joined fragment sets go and the server-mail lists hear of each
  // moved mail). beforeSave, when given, is called with the journal of what
  // was taken once texts and caches are written (their write-back started;
  // they are synced after it returns); false from it stops the hand-over. 0
  // when nothing was taken (no articles, the log cannot be opened, a short
  // copy, a failed save): the room is then as it was, and the failure is
  // kept as a report (TakeReports). With deferred, the fragment sets and
  // server-list notes of afterImport are left in it for the caller to apply
  // (ApplySortedOutNotes) on the thread that owns those services.
  int AcceptArticles(std::vector<MAILACCDATA>& incoming, CXXFile& sourceLog, bool afterImport,
                     CArticleNumberConverter& converter, CXXFile* sourceCache,
                     const std::function<bool(MoveJournal&)>& beforeSave = {}, SortedOutNotes* deferred = nullptr);
  // The appending work of AcceptArticles on open files; 0 for no articles,
  // else 1. File errors and a short copy raise CFileException. beforeCopy,
  // when given, is called with each item's index just before its text is
  // read from sourceLog.
  int OrganiseImported(std::vector<MAILACCDATA>& incoming, CXXFile& sourceLog, CXXFile& log, bool applySaveRule,
                       CArticleNumberConverter& converter, CXXFile* sourceCache, CXXFile* cache,
                       const std::function<void(size_t)>& beforeCopy = {});

 private:
  CMailArticleData& m_store;
};

}  // namespace taruvo
